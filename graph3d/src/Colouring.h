#pragma once
// The colouring as a value: the data colour or the ten colour bands, and the water level
// that flattens the surface, with the free functions that colour a cell and clamp a height.

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include <array>
#include <cstddef>

namespace graph3d
{

// Heights beyond the level, above or below it by the mode, are drawn at the level.
struct TWater {
    TWaterMode Mode = wmNone;
    float Level = 0;
};

inline float ClampToWater(const TWater& Water, float z)
{
    switch (Water.Mode) {
    case wmAbove:
        return z >= Water.Level ? z : Water.Level;
    case wmBelow:
        return z > Water.Level ? Water.Level : z;
    default:
        return z;
    }
}

struct TColouring {
    bool UseColors = false;
    TColor DataColor = clBlack;
    std::array<TIsodose, 10> Isodoses{};
    TWater Water;
};

// The data colour, or with bands the first band the (water-clamped) centroid height does not
// exceed; above every band, the last one.
inline TColor CellColor(const TColouring& Colouring, const TTrapeze& Cell)
{
    if (!Colouring.UseColors)
        return Colouring.DataColor;
    const auto& Bands = Colouring.Isodoses;
    const float z = ClampToWater(Colouring.Water, Cell.Centroid.z);
    size_t k = 0;
    while (k < Bands.size() && z > Bands[k].Percentage)
        ++k;
    if (k == Bands.size())
        k = Bands.size() - 1;
    return Bands[k].Color;
}

}  // namespace graph3d
