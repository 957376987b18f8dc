// Mouse interaction: dragging with the left button pans, rotates or zooms the view, with an
// axes-only preview until the button is released or the mouse leaves the control. None of
// the handlers passes its message on, so the control never captures the mouse.

#include "State.h"

namespace graph3d
{

namespace
{

TPoint MousePos(const TMessage& Message)
{
    return Point(LParamX(Message.LParam), LParamY(Message.LParam));
}

// The view one drag move asks for. It is worked out before the move changes anything, so
// that on a control without width or height the move fails with the division error and
// leaves the drag and the picture as they were.
struct TDragView {
    TPoint Pan;
    int32_t Theta = 0;
    int32_t Phi = 0;
    float ZoomX = 0;
    float ZoomY = 0;
};

// A pan dragged beyond the 32-bit range is an error, never a wrap-around.
int32_t PannedBy(int32_t Pan, int32_t Delta)
{
    return CheckedInt32(int64_t{Pan} + Delta);
}

TDragView DragView(const TGraph3D& Graph, int32_t dx, int32_t dy)
{
    TDragView View;
    switch (Graph.GetMouseControl()) {
    case mcMove:
        View.Pan = Point(PannedBy(Graph.GetPan().x, dx), PannedBy(Graph.GetPan().y, dy));
        break;
    case mcRotate: {
        // Each move is rounded to whole degrees on its own; the remainder is dropped.
        const Extended T = Graph.GetTheta();
        const Extended P = Graph.GetPhi();
        View.Theta = RoundToInt32(T - Divide(static_cast<Extended>(dx) * 180, Graph.Width()));
        View.Phi = RoundToInt32(Divide(static_cast<Extended>(dy) * 180, Graph.Height()) + P);
        break;
    }
    case mcZoom:
        View.ZoomX = ToSingle(Graph.GetZoomX() + Divide(dx, Graph.Width()));
        View.ZoomY = ToSingle(Graph.GetZoomY() - Divide(dy, Graph.Height()));
        break;
    default:
        break;
    }
    return View;
}

}  // namespace

TMouseControl TGraph3D::GetMouseControl() const
{
    return d->FMouseControl;
}

void TGraph3D::SetMouseControl(TMouseControl Value)
{
    d->FMouseControl = Value;
}

void TGraph3D::TState::WMLButtonDown(TMessage& Message)
{
    if (Control.Designing() || FMouseControl == mcNone)
        return;
    FLastMouse = MousePos(Message);
    FMouseDown = true;
    FPreviewShown = false;
}

void TGraph3D::TState::WMMouseMove(TMessage& Message)
{
    if (Control.Designing() || FMouseControl == mcNone || !FMouseDown)
        return;
    const TPoint At = MousePos(Message);
    const int32_t dx = At.x - FLastMouse.x;
    const int32_t dy = At.y - FLastMouse.y;
    const TDragView View = DragView(Control, dx, dy);

    // Ends a running scrolling loop after its current step.
    FScrollInterrupted = true;
    FLastMouse = At;
    if (!FPreviewShown) {
        ClearCanvas(Control.Canvas());
        FPreviewShown = true;
    } else {
        DrawAllAxes(false);
    }
    switch (FMouseControl) {
    case mcMove:
        Control.SetPan(View.Pan);
        break;
    case mcRotate:
        Control.SetTheta(View.Theta);
        Control.SetPhi(View.Phi);
        Control.Centre();
        break;
    case mcZoom:
        Control.SetZoomX(View.ZoomX);
        Control.SetZoomY(View.ZoomY);
        CalcScale();
        Control.Centre();
        break;
    default:
        break;
    }
    DrawAllAxes(true);
}

void TGraph3D::TState::WMLButtonUp(TMessage&)
{
    if (Control.Designing() || FMouseControl == mcNone || !FMouseDown)
        return;
    FMouseDown = false;
    FScrollInterrupted = false;
    if (FScrolling)
        Control.StartScrolling();
    else
        DrawGraph(Control.Canvas(), true);
}

}  // namespace graph3d
