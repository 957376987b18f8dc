// The look's properties: the cell style, the shading and its light, the colour map, missing
// samples, the ticks and the colour bar. Each records what became stale and draws nothing.

#include "ColorMaps.h"
#include "Shading.h"
#include "State.h"

namespace graph3d
{

TCellStyle TGraph3D::GetCellStyle() const
{
    return d->FCellStyle;
}

void TGraph3D::SetCellStyle(TCellStyle Value)
{
    // An enum variable can hold a number that names no style, so the value is tested before it is
    // stored; after a throw the old style is still set.
    if (Value != csOutline && Value != csFilled && Value != csFilledOutlined)
        throw Exception("Unknown cell style " + IntToStr(static_cast<int64_t>(Value)));
    // Neither the colours nor the mesh are marked stale, since the style is recorded apart from
    // both.
    d->FCellStyle = Value;
}

bool TGraph3D::GetShading() const
{
    return d->FShading;
}

void TGraph3D::SetShading(bool Value)
{
    if (StoreChanged(d->FShading, Value))
        d->FColorsChanged = true;
}

float TGraph3D::GetLightAzimuth() const
{
    return d->FLightAzimuth;
}

float TGraph3D::GetLightElevation() const
{
    return d->FLightElevation;
}

void TGraph3D::SetLight(float Azimuth, float Elevation)
{
    // Runs before either angle is written, so a throw from it leaves the old pair whole.
    CheckLight(Azimuth, Elevation);
    if (Azimuth == d->FLightAzimuth && Elevation == d->FLightElevation)
        return;
    d->FLightAzimuth = Azimuth;
    d->FLightElevation = Elevation;
    // With shading off, a new light leaves the colours current. The angles are kept all the same,
    // and SetShading marks the colours stale when shading is switched on, which brings them in.
    if (d->FShading)
        d->FColorsChanged = true;
}

const std::string& TGraph3D::GetColorMap() const
{
    return d->FColorMapName;
}

void TGraph3D::SetColorMap(const std::string& Name)
{
    const TColorMap Map = FindColorMap(Name);
    if (Map.Name == d->FColorMap.Name)
        return;
    // Copying the name may run out of memory, so it is done before any member changes; the later
    // move needs no new memory, and FColorMap and FColorMapName stay in step.
    std::string Stored(Map.Name);
    d->FColorMap = Map;
    d->FColorMapName = std::move(Stored);
    d->FColorsChanged = true;
}

std::vector<std::string> TGraph3D::ColorMapNames()
{
    // The bands map is not taken from ColorMapTables, so its name is added separately, ahead of
    // the tables' names.
    std::vector<std::string> Names{std::string(BandsColorMap)};
    for (const TColorMapTable& Table : ColorMapTables)
        Names.emplace_back(Table.Name);
    return Names;
}

void TGraph3D::SetIsodosesFromColorMap(const std::string& Name)
{
    // Replaces the isodoses but leaves the selected colour map as it is; the colours are marked
    // stale without comparing old and new.
    d->FIsodoses = IsodosesFromColorMap(FindColorMap(Name));
    d->FColorsChanged = true;
}

bool TGraph3D::GetMissingValues() const
{
    return d->FMissingValues;
}

// The cells depend on which samples count, so the mesh is built again.
void TGraph3D::SetMissingValues(bool Value)
{
    if (StoreChanged(d->FMissingValues, Value))
        d->FMeshBuilt = false;
}

bool TGraph3D::GetShowTicks() const
{
    return d->FShowTicks;
}

void TGraph3D::SetShowTicks(bool Value)
{
    d->FShowTicks = Value;
}

bool TGraph3D::GetShowColorBar() const
{
    return d->FShowColorBar;
}

void TGraph3D::SetShowColorBar(bool Value)
{
    d->FShowColorBar = Value;
}

}  // namespace graph3d
