// The largest zoom that fits, searched on the projection itself (its rounding included),
// then the nearest pair of zooms whose scales are equal, and the centring origin.

#include "Fit.h"

#include "FastRound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph3d
{

namespace
{

// Halving the interval this often leaves it far below a single's precision.
constexpr int Halvings = 64;
// How many singles below (or above) the zoom searched the equal scales are looked for.
constexpr int ScaleSteps = 4096;

struct TBox {
    int64_t Left = std::numeric_limits<int64_t>::max();
    int64_t Top = std::numeric_limits<int64_t>::max();
    int64_t Right = std::numeric_limits<int64_t>::min();
    int64_t Bottom = std::numeric_limits<int64_t>::min();
    int64_t Width() const { return Right - Left; }
    int64_t Height() const { return Bottom - Top; }
};

TBox BoundsAt(const TScaledProjection& Projection, std::span<const TFitElement> Elements,
              float ScaleX, float ScaleY)
{
    TBox Box;
    for (const TFitElement& e : Elements) {
        const TPoint p = Projection.Project(e.Anchor, ScaleX, ScaleY);
        Box.Left = std::min(Box.Left, int64_t{p.x} + e.Extent.left);
        Box.Top = std::min(Box.Top, int64_t{p.y} + e.Extent.top);
        Box.Right = std::max(Box.Right, int64_t{p.x} + e.Extent.right);
        Box.Bottom = std::max(Box.Bottom, int64_t{p.y} + e.Extent.bottom);
    }
    return Box;
}

// The single zoom whose scale on a side of Size pixels is exactly Scale, if there is one.
std::optional<float> ZoomGiving(int32_t Size, float Scale)
{
    const float Nearest = ToSingle(static_cast<Extended>(Scale) * 100 / Size);
    for (const float z : {Nearest, std::nextafter(Nearest, 0.0f),
                          std::nextafter(Nearest, std::numeric_limits<float>::max())})
        if (z >= SmallestZoom() && z <= LargestZoom() && ScaleFor(Size, z) == Scale)
            return z;
    return std::nullopt;
}

float ZoomNearest(int32_t Size, Extended Scale)
{
    return std::clamp(ToSingle(Scale * 100 / Size), SmallestZoom(), LargestZoom());
}

}  // namespace

float ScaleFor(int32_t Size, float Zoom)
{
    return ToSingle(static_cast<Extended>(Size) * Zoom / 100);
}

float SmallestZoom()
{
    return ToSingle(0.1L);
}

float LargestZoom()
{
    return ToSingle(3.0L);
}

int32_t FitMargin(int32_t Length)
{
    return static_cast<int32_t>((int64_t{Length} * 4 + 99) / 100);
}

std::optional<TFit> FitView(const TScaledProjection& Projection,
                            std::span<const TFitElement> Elements, int32_t Width, int32_t Height,
                            const TRect& Area)
{
    const int32_t mx = FitMargin(Area.Width()), my = FitMargin(Area.Height());
    const TBox Inner{int64_t{Area.left} + mx, int64_t{Area.top} + my, int64_t{Area.right} - mx,
                     int64_t{Area.bottom} - my};
    if (Elements.empty() || Width < 1 || Height < 1 || Inner.Width() < 1 || Inner.Height() < 1)
        return std::nullopt;

    // Each scale stays within what the zoom's range gives on its side; where the two ranges
    // overlap, the search stays inside the overlap, so both scales are the one searched.
    const float MinX = ScaleFor(Width, SmallestZoom()), MaxX = ScaleFor(Width, LargestZoom());
    const float MinY = ScaleFor(Height, SmallestZoom()), MaxY = ScaleFor(Height, LargestZoom());
    const bool Overlap = std::max(MinX, MinY) <= std::min(MaxX, MaxY);
    const Extended Lowest = Overlap ? std::max(MinX, MinY) : std::min(MaxX, MaxY);
    const Extended Highest = Overlap ? std::min(MaxX, MaxY) : std::max(MinX, MinY);
    auto BoundsFor = [&](float ScaleX, float ScaleY) {
        return BoundsAt(Projection, Elements, ScaleX, ScaleY);
    };
    auto FitsAt = [&](float ScaleX, float ScaleY) {
        const TBox Box = BoundsFor(ScaleX, ScaleY);
        return Box.Width() <= Inner.Width() && Box.Height() <= Inner.Height();
    };
    auto FitsScale = [&](Extended s) {
        return FitsAt(std::clamp(ToSingle(s), MinX, MaxX), std::clamp(ToSingle(s), MinY, MaxY));
    };

    Extended s = Highest;
    const bool Fits = FitsScale(Lowest);
    if (!Fits) {
        s = Lowest;
    } else if (!FitsScale(Highest)) {
        Extended Low = Lowest, High = Highest;  // fits at Low, not at High
        for (int i = 0; i < Halvings; ++i) {
            const Extended Mid = (Low + High) / 2;
            (FitsScale(Mid) ? Low : High) = Mid;
        }
        s = Low;
    }

    TFit Result{};
    Result.Fits = Fits;
    Result.ZoomX = ZoomNearest(Width, s);
    Result.ZoomY = ZoomNearest(Height, s);
    if (Overlap) {
        // The nearest scale both sides reach exactly, below the one found (which still fits)
        // or, when nothing fits, above the smallest.
        float Scale = ToSingle(s);
        const float Toward = Fits ? 0.0f : std::numeric_limits<float>::max();
        for (int k = 0; k < ScaleSteps; ++k, Scale = std::nextafter(Scale, Toward)) {
            const std::optional<float> zx = ZoomGiving(Width, Scale);
            const std::optional<float> zy = ZoomGiving(Height, Scale);
            if (zx && zy && (!Fits || FitsAt(Scale, Scale))) {
                Result.ZoomX = *zx;
                Result.ZoomY = *zy;
                break;
            }
        }
    }
    Result.ScaleX = ScaleFor(Width, Result.ZoomX);
    Result.ScaleY = ScaleFor(Height, Result.ZoomY);

    const TBox Box = BoundsFor(Result.ScaleX, Result.ScaleY);
    const int64_t ox =
        FastRound((static_cast<Extended>(Inner.Left) + Inner.Right - Box.Left - Box.Right) / 2);
    const int64_t oy =
        FastRound((static_cast<Extended>(Inner.Top) + Inner.Bottom - Box.Top - Box.Bottom) / 2);
    Result.Origin = Point(CheckedInt32(ox), CheckedInt32(oy));
    Result.Bounds = Rect(CheckedInt32(Box.Left + ox), CheckedInt32(Box.Top + oy),
                         CheckedInt32(Box.Right + ox), CheckedInt32(Box.Bottom + oy));
    return Result;
}

}  // namespace graph3d
