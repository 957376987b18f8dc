// A program that needs only the package's core, the control and the platform layer: it
// draws a small surface without a window and checks that the copy shows it.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/Headless.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

int main()
{
    graph3d::THeadlessSession session;
    graph3d::TGraph3D graph(nullptr);
    std::vector<float> samples;
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = 0; i < 5; ++i)
            samples.push_back(static_cast<float>(k * i));
    graph.SetData(4, 5, samples);
    graph.SetDataColor(graph3d::clRed);
    graph.SetSize(120, 90);

    const std::unique_ptr<graph3d::TBitmap> copy = graph.CopyToBitmap(true);
    int32_t red = 0;
    for (int32_t y = 0; y < copy->Height(); ++y)
        for (int32_t x = 0; x < copy->Width(); ++x)
            red += copy->Pixel(x, y) == graph3d::clRed;
    std::printf("%d lines, %d red pixels\n", graph.LineCount(), red);
    return graph.LineCount() == 4 && red > 0 ? 0 : 1;
}
