#pragma once
// The data's measure when missing samples are allowed: the range on each axis and the
// running sums for the centre, over the samples whose height is a number, and which cells
// of a mesh are whole (no missing corner).

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace graph3d
{

// A range the first sample taken opens; afterwards a value replaces the maximum only if it
// is strictly greater, the minimum only if it is strictly smaller.
struct TFiniteRange {
    float Min = 0, Max = 0;
    bool Open = false;

    void Take(float v)
    {
        if (!Open) {
            Min = Max = v;
            Open = true;
            return;
        }
        if (v > Max)
            Max = v;
        if (v < Min)
            Min = v;
    }
    // No range: nothing taken, or a single value.
    bool Empty() const { return !Open || Max == Min; }
};

// The range and single-precision running sums (rounded after every addition, in the order
// taken) of the samples that are present, and how many there are.
struct TFiniteMeasure {
    TFiniteRange X, Y, Z;
    float SumX = 0, SumY = 0, SumZ = 0;
    int64_t Count = 0;

    // One line's samples: ground positions Xs, Ys and heights Vs, Length of each. A sample
    // whose height is NaN is missing and left out; an infinity, or a sum that overflows,
    // raises the platform's error as the build's own sums do.
    void TakeLine(const float* Xs, const float* Ys, const float* Vs, size_t Length);

    // Raises "Graph3D.BuildTrapezes: Bad values: no range" when an axis has no range (which
    // includes no sample present, or a single one).
    void CheckRange() const;

    // The mean of the samples present, not yet normalised: each sum ÷ Count, rounded to
    // single. CheckRange first.
    TPoint3D Mean() const;
};

inline bool Missing(float Height)
{
    return std::isnan(Height);
}

// Whether a cell's four corners are all present.
inline bool WholeCell(const TPoint3D& c0, const TPoint3D& c1, const TPoint3D& c2,
                      const TPoint3D& c3)
{
    return !Missing(c0.z) && !Missing(c1.z) && !Missing(c2.z) && !Missing(c3.z);
}

// The whole cells between a line's normalised samples Row and the next line's Next (Length
// samples each): those a mesh with holes makes for this line.
size_t WholeCellsBetween(const TPoint3D* Row, const TPoint3D* Next, size_t Length);

}  // namespace graph3d
