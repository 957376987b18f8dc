// Height colouring: the data and axes colours, the ten colour bands, and each cell's colour
// from the band its (water-clamped) centroid height falls in.

#include "State.h"
#include "Workers.h"

namespace graph3d
{

namespace
{
constexpr int LastIsodose = 9;
}  // namespace

void TGraph3D::SetIsodose(int Index, TColor Color, float Percentage)
{
    static_assert(LastIsodose + 1 == std::tuple_size_v<decltype(TState::FIsodoses)>);
    if (Index < 0 || Index > LastIsodose)
        throw Exception("Isodose-index must be between 0 and " + IntToStr(LastIsodose));
    // Written so that NaN fails the test too.
    if (!(Percentage >= 0 && Percentage <= 100))
        throw Exception("Isodose-percentage must be betwenn 0 and 100");
    TIsodose& Band = d->FIsodoses[static_cast<size_t>(Index)];
    Band.Percentage = Percentage;
    if (Color != clNone)
        Band.Color = Color;
    d->FColorsChanged = true;
}

const TIsodose& TGraph3D::GetIsodose(int32_t Index) const
{
    if (Index < 0 || Index > LastIsodose)
        throw Exception("Index out of bounds: " + IntToStr(Index));
    return d->FIsodoses[static_cast<size_t>(Index)];
}

TColor TGraph3D::GetDataColor() const
{
    return d->FDataColor;
}

void TGraph3D::SetDataColor(TColor Value)
{
    if (Value == d->FDataColor)
        return;
    d->FDataColor = Value;
    d->FColorsChanged = true;
}

TColor TGraph3D::GetAxesColor() const
{
    return d->FAxesColor;
}

void TGraph3D::SetAxesColor(TColor Value)
{
    if (Value == d->FAxesColor)
        return;
    d->FAxesColor = Value;
    d->FColorsChanged = true;
}

bool TGraph3D::GetUseColors() const
{
    return d->FUseColors;
}

TWaterMode TGraph3D::GetWaterMode() const
{
    return d->FWaterMode;
}

float TGraph3D::GetWaterLevel() const
{
    return d->FWaterLevel;
}

TColor TGraph3D::TState::CellColor(const TTrapeze& Cell) const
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

void TGraph3D::TState::AssignColors()
{
    auto& Cells = FTrapezes.FCells;
    FWorkers->For(Cells.size(), PassGrain, [this, &Cells](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c)
            Cells[c].Color = CellColor(Cells[c]);
    });
}

}  // namespace graph3d
