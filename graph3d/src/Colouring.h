#pragma once
// The colouring as a value: the data colour, the ten colour bands or a continuous colour
// map, the water level that flattens the surface, and the shading, with the free functions
// that colour a cell and clamp a height.

#include <graph3d/Graph3D.h>

#include "ColorMaps.h"
#include "FastShading.h"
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
inline TColor BaseColor(const TColouring& Colouring, float CentroidZ)
{
    if (!Colouring.UseColors)
        return Colouring.DataColor;
    const float z = ClampToWater(Colouring.Water, CentroidZ);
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
inline TColor BaseColor(const TColouring& Colouring, const TTrapeze& Cell)
{
    return BaseColor(Colouring, Cell.Centroid.z);
}

// The cell's corners as it is drawn: clamped to the water, so that flattened parts are lit
// as the flat surface they show.
inline void DrawnCorners(const TWater& Water, const TPoint3D (&Given)[4], TPoint3D (&Corners)[4])
{
    for (int k = 0; k < 4; ++k) {
        Corners[k] = Given[k];
        Corners[k].z = ClampToWater(Water, Corners[k].z);
    }
}

// The unit normal of the cell as it is drawn.
inline TPoint3D ShadingNormal(const TWater& Water, const TPoint3D (&Given)[4])
{
    TPoint3D Corners[4];
    DrawnCorners(Water, Given, Corners);
    return UnitNormal(Corners);
}
inline TPoint3D ShadingNormal(const TWater& Water, const TTrapeze& Cell)
{
    return ShadingNormal(Water, Cell.Corners);
}

// What shading a cell needs that does not change with the view: its normal and its base
// colour. A mesh keeps them from turn to turn.
struct TShadingCell {
    TPoint3D Normal;
    TColor Base;
};

inline TColor ShadedColor(const TLight& Light, const TShadingCell& Cell)
{
    return ShadePlainColor(Cell.Base, ShadeFactor(Light, Cell.Normal));
}

// The same colour, through the double computation where it is proven (Fast is Light in
// double): for the pass that colours every cell.
inline TColor ShadedColor(const TLight& Light, const TLightD& Fast, const TShadingCell& Cell)
{
    const TColor Color = FastShadedColor(Fast, Cell.Base, Cell.Normal);
    if (Color != Unproven) [[likely]]
        return Color;
    return fastshade_detail::Reference(Light, Cell.Base, Cell.Normal);
}

// Two cells' colours the same way, their light found together.
inline TColorPair ShadedColors(const TLight& Light, const TLightD& Fast, const TShadingCell& A,
                               const TShadingCell& B)
{
    TColorPair Colors = FastShadedColors(Fast, A.Base, B.Base, A.Normal, B.Normal);
    if (Colors[0] == Unproven) [[unlikely]]
        Colors[0] = fastshade_detail::Reference(Light, A.Base, A.Normal);
    if (Colors[1] == Unproven) [[unlikely]]
        Colors[1] = fastshade_detail::Reference(Light, B.Base, B.Normal);
    return Colors;
}

// The base colour, shaded when the colouring says so.
inline TColor CellColor(const TColouring& Colouring, const TPoint3D (&Corners)[4], float CentroidZ)
{
    const TColor Base = BaseColor(Colouring, CentroidZ);
    if (!Colouring.Shaded)
        return Base;
    return ShadedColor(Colouring.Light,
                       TShadingCell{ShadingNormal(Colouring.Water, Corners), Base});
}
inline TColor CellColor(const TColouring& Colouring, const TTrapeze& Cell)
{
    return CellColor(Colouring, Cell.Corners, Cell.Centroid.z);
}

// The same colour, through the double computation where it is proven (Fast is the
// colouring's light in double).
inline TColor CellColor(const TColouring& Colouring, const TLightD& Fast,
                        const TPoint3D (&Given)[4], float CentroidZ)
{
    const TColor Base = BaseColor(Colouring, CentroidZ);
    if (!Colouring.Shaded)
        return Base;
    TPoint3D Corners[4];
    DrawnCorners(Colouring.Water, Given, Corners);
    const TColor Color = FastShadedColor(Fast, Base, Corners);
    if (Color != Unproven) [[likely]]
        return Color;
    return fastshade_detail::Reference(Colouring.Light, Base, Corners);
}
inline TColor CellColor(const TColouring& Colouring, const TLightD& Fast, const TTrapeze& Cell)
{
    return CellColor(Colouring, Fast, Cell.Corners, Cell.Centroid.z);
}

// Two cells' colours the same way, their light found together; the colouring is shaded.
inline TColorPair ShadedCellColors(const TColouring& Colouring, const TLightD& Fast,
                                   const TPoint3D (&GivenA)[4], float CentroidA,
                                   const TPoint3D (&GivenB)[4], float CentroidB)
{
    const TColor BaseA = BaseColor(Colouring, CentroidA), BaseB = BaseColor(Colouring, CentroidB);
    TPoint3D A[4], B[4];
    DrawnCorners(Colouring.Water, GivenA, A);
    DrawnCorners(Colouring.Water, GivenB, B);
    TColorPair Colors = FastShadedColors(Fast, BaseA, BaseB, A, B);
    if (Colors[0] == Unproven) [[unlikely]]
        Colors[0] = fastshade_detail::Reference(Colouring.Light, BaseA, A);
    if (Colors[1] == Unproven) [[unlikely]]
        Colors[1] = fastshade_detail::Reference(Colouring.Light, BaseB, B);
    return Colors;
}

// Whether two colourings give every cell the same base colour.
inline bool SameBase(const TColouring& A, const TColouring& B)
{
    if (A.UseColors != B.UseColors || A.DataColor != B.DataColor || A.Map != B.Map ||
        A.Water.Mode != B.Water.Mode || A.Water.Level != B.Water.Level)
        return false;
    for (size_t k = 0; k < A.Isodoses.size(); ++k)
        if (A.Isodoses[k].Percentage != B.Isodoses[k].Percentage ||
            A.Isodoses[k].Color != B.Isodoses[k].Color)
            return false;
    return true;
}

}  // namespace graph3d
