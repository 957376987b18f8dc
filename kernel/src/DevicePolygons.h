#pragma once
// Polygons in device pixels: a bitmap with a pixel ratio above 1 draws every shape scaled to
// its finer pixels, and the banded drawing reads the scaled points as it reads any list.

#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/Types.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace graph3d::platform
{

class TWorkers;

// The device pixel where the coordinate v begins at the given ratio, kept within the integers.
inline int32_t ToDevicePixel(int32_t v, double ratio)
{
    constexpr int64_t Lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t Highest = std::numeric_limits<int32_t>::max();
    if (ratio == 1)
        return v;
    // Whole ratios, the usual ones, in integers: this runs for every point drawn.
    if (const auto whole = static_cast<int64_t>(ratio); whole == ratio)
        return static_cast<int32_t>(std::clamp(v * whole, Lowest, Highest));
    const double device = std::floor(v * ratio + 0.5);
    return static_cast<int32_t>(std::clamp<double>(device, Lowest, Highest));
}

// The points of another list scaled up front, piece by piece shared between the workers.
class TDevicePolygons final : public TPolygonList
{
  public:
    TDevicePolygons(const TPolygonList& List, double Ratio, const TWorkers& Workers);

    size_t Count() const override { return FCount; }
    bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
              TPolygonRoom& Room) const override;
    bool OwnFills() const override { return FOwnFills; }
    void Prefetch(size_t I) const override;

  private:
    size_t FCount;
    bool FOwnFills;
    // Where each polygon's points begin in its piece's.
    std::vector<size_t> FOffsets;
    std::vector<TPolygonColors> FColors;
    std::vector<uint8_t> FDrawn;
    std::vector<std::vector<TPoint>> FPieces;
};

}  // namespace graph3d::platform
