// The control's colouring: the data and axes colours and the ten colour bands, the water
// level's mode and height, and the step that colours the cells.

#include "Colouring.h"
#include "State.h"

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
    if (StoreChanged(d->FDataColor, Value))
        d->FColorsChanged = true;
}

TColor TGraph3D::GetAxesColor() const
{
    return d->FAxesColor;
}

void TGraph3D::SetAxesColor(TColor Value)
{
    if (StoreChanged(d->FAxesColor, Value))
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

TColouring TGraph3D::TState::Colouring() const
{
    TColouring Colours{FUseColors, FDataColor, FIsodoses, Water()};
    Colours.Map = FColorMap.Table;
    if (FShading) {
        // Resolved here, on the caller's thread: the pass that shades them runs on workers.
        Colours.DataColor = ColorToRGB(Colours.DataColor);
        for (TIsodose& Band : Colours.Isodoses)
            Band.Color = ColorToRGB(Band.Color);
        Colours.Shaded = true;
        Colours.Light =
            LightFor(FCosTheta, FSinTheta, FCosPhi, FSinPhi, FLightAzimuth, FLightElevation);
    }
    return Colours;
}

void TGraph3D::TState::AssignColors()
{
    FTrapezes.Colour(Colouring(), *FWorkers);
}

}  // namespace graph3d
