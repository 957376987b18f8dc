// The data line: a row of height samples at evenly spaced ground positions.

#include <graph3d/Graph3D.h>

#include "Memory.h"
#include "PlatformNames.h"

namespace graph3d
{

TGraphLine::TGraphLine(int32_t N) : Count(N)
{
    // GetX and GetY divide by Count - 1, so a single sample would mean dividing by zero; negative
    // counts stop here too, before they are cast to size_t.
    if (N < 2)
        throw Exception("Cannot create a TGraphLine with " + IntToStr(N) + " value(s)");
    // Zeroed, so that a sample never written reads as 0 rather than garbage.
    FValues = graph3d::OrNotEnoughMemory(
        [N] { return std::make_unique<float[]>(static_cast<size_t>(N)); },
        [N] {
            return "Cannot create a TGraphLine with " + IntToStr(N) +
                   " value(s): not enough memory";
        });
    StartPoint = Point3D(0, 0, 0);
    // The default ends put the samples one unit apart along x: with N = 5 the end is x = 4, and
    // GetX(3) gives 4 * 3 / 4 + 0 = 3.
    EndPoint = Point3D(static_cast<float>(N - 1), 0, 0);
}

TGraphLine::~TGraphLine() = default;

void TGraphLine::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index > Count - 1)
        throw Exception("Index out of bounds: " + IntToStr(Index));
}

float TGraphLine::GetValue(int32_t Index) const
{
    CheckIndex(Index);
    return FValues[static_cast<size_t>(Index)];
}

void TGraphLine::SetValue(int32_t Index, float Value)
{
    CheckIndex(Index);
    FValues[static_cast<size_t>(Index)] = Value;
}

float TGraphLine::GetX(int32_t Index) const
{
    CheckIndex(Index);
    const Extended span = static_cast<Extended>(EndPoint.x) - StartPoint.x;
    // Multiplied before dividing and rounded to single only at the end. The mesh build's
    // TAxisSpacing repeats this expression to get identical positions, so a change here or in GetY
    // must be made there too.
    return ToSingle(span * Index / (Count - 1) + StartPoint.x);
}

float TGraphLine::GetY(int32_t Index) const
{
    CheckIndex(Index);
    const Extended span = static_cast<Extended>(EndPoint.y) - StartPoint.y;
    return ToSingle(span * Index / (Count - 1) + StartPoint.y);
}

}  // namespace graph3d
