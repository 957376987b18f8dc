#pragma once
// The view as a value: what the parallel projection of the normalised cube onto pixels reads,
// and the pure functions of it (the screen point, the far-away eye, the ground distance the
// depth order compares), with the rules for the angles, the zoom, the pan and the centring.

#include <graph3d/Graph3D.h>

#include "FastRound.h"
#include "PlatformNames.h"

#include <cstdint>

namespace graph3d
{

// The cached sines and cosines of the two angles, the pixels per unit across and up, and the
// screen point of the normalised origin.
struct TView {
    float CosTheta, SinTheta, CosPhi, SinPhi;
    float ScaleX, ScaleY;
    TPoint Origin;
};

// Screen y first, then x, each rounded halves to even.
inline TPoint ScreenPoint(const TView& View, const TPoint3D& P)
{
    const Extended x = P.x, y = P.y, z = P.z;
    TPoint Screen;
    const int64_t Up = FastRound(
        (x * View.CosTheta * View.SinPhi + y * View.SinTheta * View.SinPhi + z * View.CosPhi) *
        View.ScaleY);
    Screen.y = FastRoundToInt32(View.Origin.y - static_cast<Extended>(Up));
    const int64_t Right = FastRound((x * View.SinTheta - y * View.CosTheta) * View.ScaleX);
    Screen.x = FastRoundToInt32(static_cast<Extended>(Right) + View.Origin.x);
    return Screen;
}

// The eye, 10000 units from the centre in the direction the view looks from.
inline TPoint3D EyePoint(const TView& View, const TPoint3D& Centre)
{
    const Extended d = static_cast<Extended>(View.CosPhi) * 10000;
    return Point3D(ToSingle(d * View.CosTheta + Centre.x), ToSingle(d * View.SinTheta + Centre.y),
                   ToSingle(Centre.z - static_cast<Extended>(View.SinPhi) * 10000));
}

// The squared distance of two points on the ground (z left out), stored single.
inline float Distance2D(const TPoint3D& A, const TPoint3D& B)
{
    const Extended dx = static_cast<Extended>(A.x) - B.x;
    const Extended dy = static_cast<Extended>(A.y) - B.y;
    return ToSingle(dx * dx + dy * dy);
}

// An angle as stored: the radians in single, and the sine and cosine of that single.
struct TAngle {
    float Radians, Sin, Cos;
};

// The result of "while above 360 subtract 360, then while below 0 add 360": 0..360 is kept,
// so 360 stays 360 and 720 becomes 360.
int32_t NormaliseDegrees(int32_t Value);
// Whole degrees, with the control's own constant rather than 180 ÷ π.
int32_t Degrees(float Radians);
TAngle AngleOf(int32_t Degrees);
// A zoom held within 0.1..3; NaN raises the invalid operation.
float LimitZoom(float Value);
// Pixels per unit along a side of Extent pixels at the zoom.
float ScaleOf(int32_t Extent, float Zoom);
// The origin moved along with a pan from one offset to another; beyond the integers it raises
// the integer overflow, never wraps around.
TPoint PannedOrigin(TPoint Origin, TPoint From, TPoint To);
// The origin at which the view shows Centre in the middle of a Width × Height area.
TPoint CentredOrigin(TView View, const TPoint3D& Centre, int32_t Width, int32_t Height);

}  // namespace graph3d
