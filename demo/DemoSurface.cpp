/*
 * Computes the demonstration surface in layers: a height formula for one sample, a line filled
 * from it, and the list of lines, whose position in the vector is also their y coordinate.
 */
#include "DemoSurface.h"

namespace graph3d
{
using namespace platform;

float DemoHeight(int32_t i, int32_t j)
{
    const Extended dj = j - 44;
    const Extended di = i - 44;
    float height = ToSingle(4259.2L - dj * dj - di * di);
    const Extended bj = j - 22;
    const Extended bi = i - 66;
    const float d = ToSingle(bj * bj + bi * bi);
    // The bump's rim (d = 968 = 22² + 22²) meets the dome without a step.
    if (d <= 968)
        height = ToSingle(height + (968 - static_cast<Extended>(d)) * 5);
    return height;
}

std::unique_ptr<TGraphLine> MakeDemoLine(int32_t i)
{
    auto line = std::make_unique<TGraphLine>(DemoSampleCount);
    line->StartPoint = Point3D(0, static_cast<float>(i), 0);
    line->EndPoint = Point3D(88, static_cast<float>(i), 0);
    for (int32_t j = 0; j < DemoSampleCount; ++j)
        line->SetValue(j, DemoHeight(i, j));
    return line;
}

std::vector<std::unique_ptr<TGraphLine>> MakeDemoSurface()
{
    std::vector<std::unique_ptr<TGraphLine>> lines;
    lines.reserve(DemoLineCount);
    for (int32_t i = 0; i < DemoLineCount; ++i)
        lines.push_back(MakeDemoLine(i));
    return lines;
}

}  // namespace graph3d
