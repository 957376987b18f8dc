// The control's view: its angles, zoom and pan, and the steps that bring the view's derived
// data up to date (the scale, the eye, the depth order and the cells' screen outlines).

#include "State.h"
#include "View.h"

namespace graph3d
{

namespace
{
// Stores an angle given in degrees, with its sine and cosine; false, storing nothing, when the
// angle already shows those whole degrees once normalised.
bool StoreAngle(int32_t Value, float& Radians, float& Sin, float& Cos)
{
    Value = NormaliseDegrees(Value);
    if (Value == Degrees(Radians))
        return false;
    const TAngle Angle = AngleOf(Value);
    Radians = Angle.Radians;
    Sin = Angle.Sin;
    Cos = Angle.Cos;
    return true;
}
}  // namespace

int32_t TGraph3D::GetTheta() const
{
    return Degrees(d->FTheta);
}

void TGraph3D::SetTheta(int32_t Value)
{
    if (StoreAngle(Value, d->FTheta, d->FSinTheta, d->FCosTheta))
        d->FAngleChanged = true;
}

int32_t TGraph3D::GetPhi() const
{
    return Degrees(d->FPhi);
}

void TGraph3D::SetPhi(int32_t Value)
{
    if (StoreAngle(Value, d->FPhi, d->FSinPhi, d->FCosPhi))
        d->FAngleChanged = true;
}

float TGraph3D::GetZoomX() const
{
    return d->FZoomX;
}

float TGraph3D::GetZoomY() const
{
    return d->FZoomY;
}

// The comparison is made before the limit, so asking again for a value beyond a limit
// stores the limit again and marks the size as changed.
void TGraph3D::SetZoomX(float Value)
{
    if (Value == d->FZoomX)
        return;
    d->FZoomX = LimitZoom(Value);
    d->FSizeChanged = true;
}

void TGraph3D::SetZoomY(float Value)
{
    if (Value == d->FZoomY)
        return;
    d->FZoomY = LimitZoom(Value);
    d->FSizeChanged = true;
}

TPoint TGraph3D::GetPan() const
{
    return d->FPan;
}

void TGraph3D::SetPan(TPoint P)
{
    if (P == d->FPan)
        return;
    d->FOrigin = PannedOrigin(d->FOrigin, d->FPan, P);
    d->FPan = P;
    d->FPanChanged = true;
}

TPoint TGraph3D::GetOrigin() const
{
    return d->FOrigin;
}

TPoint3D TGraph3D::GetEye() const
{
    return d->FEye;
}

float TGraph3D::GetScaleX() const
{
    return d->FScaleX;
}

float TGraph3D::GetScaleY() const
{
    return d->FScaleY;
}

void TGraph3D::TState::CalcScale()
{
    FScaleX = ScaleOf(Control.Width(), FZoomX);
    FScaleY = ScaleOf(Control.Height(), FZoomY);
}

void TGraph3D::Centre()
{
    if (Designing())
        return;
    // Worked out before anything changes, so that a failure changes nothing.
    // Left of the colour bar when it is shown.
    const TPoint Middle = CentredOrigin(d->View(), d->FCentre, d->PlotWidth(), Height());
    const TPoint Origin = d->FOrigin;
    SetPan(Point(0, 0));
    d->FOrigin = Middle;
    // With the pan already at zero, the origin can still move (after a zoom, for instance):
    // the cells must then be projected again, as for a pan.
    if (Middle != Origin)
        d->FPanChanged = true;
}

TView TGraph3D::TState::View() const
{
    return TView{FCosTheta, FSinTheta, FCosPhi, FSinPhi, FScaleX, FScaleY, FOrigin};
}

TPoint TGraph3D::TState::Project(const TPoint3D& P) const
{
    return ScreenPoint(View(), P);
}

void TGraph3D::TState::CalcEyePoint()
{
    FEye = EyePoint(View(), FCentre);
}

void TGraph3D::TState::SortTrapezes()
{
    FTrapezes.SortFrom(FEye, *FWorkers);
}

void TGraph3D::TState::SetCellDistances()
{
    FTrapezes.SetDistances(FEye);
}

TWater TGraph3D::TState::Water() const
{
    return TWater{FWaterMode, FWaterLevel};
}

void TGraph3D::TState::ProjectTrapezes(const TCellStore::TAlso& Also)
{
    FTrapezes.Place(View(), Water(), Also, *FWorkers);
}

}  // namespace graph3d
