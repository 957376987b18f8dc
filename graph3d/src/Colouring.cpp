// Height colouring: the data and axes colours, the ten colour bands, and each cell's colour
// from the band its (water-clamped) centroid height falls in.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "Workers.h"

namespace graph3d
{

namespace
{
constexpr uint8_t LastIsodose = 9;
}  // namespace

void TGraph3D::SetIsodose(uint8_t Index, TColor Color, float Percentage)
{
    static_assert(LastIsodose + 1 == std::tuple_size_v<decltype(FIsodoses)>);
    if (Index > LastIsodose)
        throw Exception("Isodose-index must be between 0 and " + IntToStr(LastIsodose));
    // Written so that NaN fails the test too.
    if (!(Percentage >= 0 && Percentage <= 100))
        throw Exception("Isodose-percentage must be betwenn 0 and 100");
    FIsodoses[Index].Percentage = Percentage;
    if (Color != clNone)
        FIsodoses[Index].Color = Color;
    FColorsChanged = true;
}

const TIsodose& TGraph3D::GetIsodose(int32_t Index) const
{
    if (Index < 0 || Index > LastIsodose)
        throw Exception("Index out of bounds: " + IntToStr(Index));
    return FIsodoses[static_cast<size_t>(Index)];
}

void TGraph3D::SetDataColor(TColor Value)
{
    if (Value == FDataColor)
        return;
    FDataColor = Value;
    FColorsChanged = true;
}

void TGraph3D::SetAxesColor(TColor Value)
{
    if (Value == FAxesColor)
        return;
    FAxesColor = Value;
    FColorsChanged = true;
}

TColor TGraph3D::CellColor(const TTrapeze& Cell) const
{
    if (!FUseColors)
        return FDataColor;
    const float z = ClampToWater(Cell.Centroid.z);
    // The first band whose percentage is not exceeded; above every band, the last one.
    size_t k = 0;
    while (k < FIsodoses.size() && z > FIsodoses[k].Percentage)
        ++k;
    if (k == FIsodoses.size())
        k = LastIsodose;
    return FIsodoses[k].Color;
}

void TGraph3D::AssignColors()
{
    auto& Cells = FTrapezes->FCells;
    FWorkers->For(Cells.size(), PassGrain, [this, &Cells](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c)
            Cells[c].Color = CellColor(Cells[c]);
    });
}

}  // namespace graph3d
