// Bringing the derived data up to date: the change flags decide which steps run, here
// and nowhere else.

#include "State.h"

namespace graph3d
{

void TGraph3D::TState::Recalculate()
{
    // Decided once, before the build: a build that leaves no mesh (fewer than two lines)
    // still takes the rebuild path below, and the next call rebuilds again.
    const bool Rebuild = !FMeshBuilt;
    if (Rebuild)
        BuildTrapezes();  // a failure leaves here with every flag as it was

    // The light turns with the viewer, so shaded cells change colour with the angles.
    const bool Colour = Rebuild || FColorsChanged || FWaterChanged || (FShading && FAngleChanged);
    const bool Sort = Rebuild || FAngleChanged;
    const bool Place = Rebuild || FSizeChanged || FAngleChanged || FPanChanged || FWaterChanged;
    // When the cells are placed, the same pass over them writes their colours and their
    // distances: each pass over a large mesh costs as much as the memory it moves. A step
    // that fails first still leaves what the steps before it wrote.
    const TColouring Colours = Colouring();
    TCellStore::TAlso Also;
    if (Colour)
        Also.Colours = &Colours;
    bool Placing = false;
    try {
        if (Colour && !Place)
            AssignColors();
        if (Rebuild || FSizeChanged)
            CalcScale();
        if (Rebuild)
            Control.Centre();
        if (Sort) {
            CalcEyePoint();
            SortTrapezes();
            Also.Eye = &FEye;
            if (!Place)
                SetCellDistances();
        }
        if (Place) {
            Placing = true;
            ProjectTrapezes(Also);
        }
    } catch (...) {
        if (Place && !Placing)
            FTrapezes.WriteAlone(Also, *FWorkers);
        // The new mesh was never placed: the next call must build and place it again,
        // not take it as done.
        if (Rebuild)
            FMeshBuilt = false;
        throw;
    }

    FSizeChanged = false;
    FPanChanged = false;
    FAngleChanged = false;
    FWaterChanged = false;
    FColorsChanged = false;
}

void TGraph3D::TState::WMSize(TMessage& Message)
{
    // A size the surface cannot take is undone by the caller; the view is put back with it.
    const float ScaleX = FScaleX, ScaleY = FScaleY;
    const TPoint Origin = FOrigin, Pan = FPan;
    const bool SizeChanged = FSizeChanged, PanChanged = FPanChanged;
    try {
        // Re-centred at once so that a drag preview or a direct drawing before the next
        // Recalculate already sees the new size.
        if (FTrapezes.size() > 1) {
            CalcScale();
            Control.Centre();
        }
        FSizeChanged = true;
        Control.TCustomControl::WndProc(Message);
    } catch (...) {
        FScaleX = ScaleX;
        FScaleY = ScaleY;
        FOrigin = Origin;
        FPan = Pan;
        FSizeChanged = SizeChanged;
        FPanChanged = PanChanged;
        throw;
    }
}

}  // namespace graph3d
