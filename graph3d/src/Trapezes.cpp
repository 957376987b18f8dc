// The control's mesh: BuildTrapezes commits what the mesh build returns; the fixed height
// range; the cells as hosts see them.

#include "Mesh.h"
#include "State.h"

namespace graph3d
{

bool TGraph3D::GetMeshBuilt() const
{
    return d->FMeshBuilt;
}

TPoint3D TGraph3D::GetCentre() const
{
    return d->FCentre;
}

bool TGraph3D::GetFixedScale() const
{
    return d->FFixedScale;
}

void TGraph3D::SetFixedScale(bool Value)
{
    d->FFixedScale = Value;
}

float TGraph3D::GetFixedZMin() const
{
    return d->FFixedZMin;
}

void TGraph3D::SetFixedZMin(float Value)
{
    d->FFixedZMin = Value;
}

float TGraph3D::GetFixedZMax() const
{
    return d->FFixedZMax;
}

void TGraph3D::SetFixedZMax(float Value)
{
    d->FFixedZMax = Value;
}

TTrapezeRange TGraph3D::GetTrapezes() const
{
    return d->FTrapezes.DepthView();
}

void TGraph3D::TState::BuildTrapezes()
{
    if (Control.Designing())
        return;
    // The stale mesh is let go first, so that the new one never shares the memory with it. A
    // build that fails therefore leaves the mesh empty and unbuilt (the next drawing builds
    // it again), with the lines, the view and everything else as they were, apart from what
    // the measure committed below.
    FreeTrapezes();
    if (Control.LineCount() < 2)
        return;

    TMeshBuild Build(FLines, *FWorkers, FMissingValues);
    TMeshRange Range = Build.Measure({FFixedScale, FFixedZMin, FFixedZMax}, FLabelZBase);
    // The label and the heights' range are taken on before the cells are made: a fixed range
    // the heights cannot be scaled by still shows in the label.
    if (!FFixedScale) {
        FFixedZMin = Range.DataZMin;
        FFixedZMax = Range.DataZMax;
    }
    FLabelZ = std::move(Range.LabelZ);

    TMesh Mesh = Build.Make();
    FMeshBox = Range.Box;
    FCentre = Mesh.Centre;
    FTrapezes.Assign(std::move(Mesh));
    Control.SetLastLine(Control.LineCount() - 1);
    FMeshBuilt = true;
}

void TGraph3D::TState::FreeTrapezes()
{
    FTrapezes.Clear();
}

}  // namespace graph3d
