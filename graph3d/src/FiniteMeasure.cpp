// The measure of the samples present and the count of whole cells between two lines.

#include "FiniteMeasure.h"

namespace graph3d
{

namespace
{

void Accumulate(float& Sum, float Value)
{
    // The total is rounded to single after each addition, so it depends on the samples' order: at
    // 16777216, adding 1 changes nothing.
    Sum = ToSingle(static_cast<Extended>(Sum) + Value);
}

}  // namespace

void TFiniteMeasure::TakeLine(const float* Xs, const float* Ys, const float* Vs, size_t Length)
{
    for (size_t i = 0; i < Length; ++i) {
        // Skipped before any update, so sums, ranges and Count cover the same samples.
        if (Missing(Vs[i]))
            continue;
        Accumulate(SumX, Xs[i]);
        Accumulate(SumY, Ys[i]);
        Accumulate(SumZ, Vs[i]);
        X.Take(Xs[i]);
        Y.Take(Ys[i]);
        Z.Take(Vs[i]);
        ++Count;
    }
}

void TFiniteMeasure::CheckRange() const
{
    // One flat axis is enough to throw: heights all 5 give Max == Min.
    if (X.Empty() || Y.Empty() || Z.Empty())
        throw Exception("Graph3D.BuildTrapezes: Bad values: no range");
}

TPoint3D TFiniteMeasure::Mean() const
{
    // Zero when nothing was taken, hence CheckRange first.
    const auto N = static_cast<Extended>(Count);
    return Point3D(ToSingle(SumX / N), ToSingle(SumY / N), ToSingle(SumZ / N));
}

size_t WholeCellsBetween(const TPoint3D* Row, const TPoint3D* Next, size_t Length)
{
    size_t Whole = 0;
    // Written i + 1 < Length because Length - 1 would wrap at zero; 4 samples give 3 cells.
    for (size_t i = 0; i + 1 < Length; ++i)
        Whole += WholeCell(Row[i], Row[i + 1], Next[i + 1], Next[i]) ? 1 : 0;
    return Whole;
}

}  // namespace graph3d
