#pragma once
// A host for the fuzzer's control, standing in for the Qt host widget: it has a screen
// position and a background colour, and repaints the control when the event loop comes
// round (a pump of the scripted services), if it was asked to.

#include <graph3d/platform/Controls.h>

namespace graph3d
{

class TScriptedHost final : public IControlHost
{
  public:
    TPoint Origin;
    TColor Background = clBtnFace;

    // There is no screen to copy the surface to.
    void SurfaceChanged() override {}
    void PaintRequested() override { FPaintRequested = true; }
    TPoint ClientOrigin() const override { return Origin; }
    TColor ParentBackground() const override { return Background; }

    // What the event loop does for the host between events: the full repaint asked for.
    void Repaint(TCustomControl& control);

  private:
    bool FPaintRequested = false;
};

}  // namespace graph3d
