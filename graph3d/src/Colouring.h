#pragma once
// The colouring as a value: the data colour, the ten colour bands or a continuous colour
// map, the water level that flattens the surface, and the shading, with the free functions
// that colour a cell and clamp a height.

#include <graph3d/Graph3D.h>

#include "ColorMaps.h"
#include "PlatformNames.h"
#include "Shading.h"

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
    // A continuous map in place of the bands.
    const TColorTable* Map = nullptr;
    // With Shaded, each colour is scaled by the cell's light. The colours above are then
    // plain ones: the pass that colours the cells runs on worker threads, which must not
    // read the application's palette.
    bool Shaded = false;
    TLight Light{};
};

// The data colour, or by the (water-clamped) centroid height: with bands the first band the
// height does not exceed, above every band the last one; with a map, the map's entry.
inline TColor BaseColor(const TColouring& Colouring, const TTrapeze& Cell)
{
    if (!Colouring.UseColors)
        return Colouring.DataColor;
    const float z = ClampToWater(Colouring.Water, Cell.Centroid.z);
    if (Colouring.Map)
        return MapColor(*Colouring.Map, z);
    const auto& Bands = Colouring.Isodoses;
    size_t k = 0;
    while (k < Bands.size() && z > Bands[k].Percentage)
        ++k;
    if (k == Bands.size())
        k = Bands.size() - 1;
    return Bands[k].Color;
}

// The base colour, shaded by the cell as it is drawn: its corners clamped to the water, so
// that flattened parts are lit as the flat surface they show.
inline TColor CellColor(const TColouring& Colouring, const TTrapeze& Cell)
{
    const TColor Base = BaseColor(Colouring, Cell);
    if (!Colouring.Shaded)
        return Base;
    TPoint3D Corners[4] = {Cell.Corners[0], Cell.Corners[1], Cell.Corners[2], Cell.Corners[3]};
    for (TPoint3D& c : Corners)
        c.z = ClampToWater(Colouring.Water, c.z);
    return ShadeColor(Base, ShadeFactor(Colouring.Light, Corners));
}

}  // namespace graph3d
