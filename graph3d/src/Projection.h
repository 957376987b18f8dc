#pragma once
// The parallel projection of the normalised cube onto pixels and the far-away eye point,
// as plain functions of the view they are seen in.

#include <graph3d/Graph3D.h>

#include "FastRound.h"
#include "PlatformNames.h"

namespace graph3d
{

// What the projection reads: the cached sines and cosines of the two angles, the pixels per
// unit across and up, and the screen point of the normalised origin.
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

}  // namespace graph3d
