// The rules of the view's values; see View.h.

#include "View.h"

#include <cmath>

namespace graph3d
{

namespace
{
// Degrees to radians and back with the control's own constants, not π ÷ 180.
constexpr Extended DegToRad = 0.017453L;
constexpr Extended RadToDeg = 57.296L;
}  // namespace

int32_t NormaliseDegrees(int32_t Value)
{
    if (Value > 360)
        return (Value - 1) % 360 + 1;
    if (Value < 0)
        return (Value % 360 + 360) % 360;
    return Value;
}

int32_t Degrees(float Radians)
{
    return static_cast<int32_t>(Round(Radians * RadToDeg));
}

// The sine and cosine are taken from the stored single, not from the exact angle.
TAngle AngleOf(int32_t Degrees)
{
    TAngle Angle;
    Angle.Radians = ToSingle(Degrees * DegToRad);
    Angle.Sin = ToSingle(std::sin(static_cast<Extended>(Angle.Radians)));
    Angle.Cos = ToSingle(std::cos(static_cast<Extended>(Angle.Radians)));
    return Angle;
}

float LimitZoom(float Value)
{
    if (std::isnan(Value))
        throw EInvalidOp();
    if (Value < 0.1L)
        return ToSingle(0.1L);
    if (Value > 3.0L)
        return ToSingle(3.0L);
    return Value;
}

float ScaleOf(int32_t Extent, float Zoom)
{
    return ToSingle(static_cast<Extended>(Extent) * Zoom / 100);
}

TPoint PannedOrigin(TPoint Origin, TPoint From, TPoint To)
{
    return Point(CheckedInt32(static_cast<int64_t>(Origin.x) + To.x - From.x),
                 CheckedInt32(static_cast<int64_t>(Origin.y) + To.y - From.y));
}

// The centre is projected against a zero origin, then moved to the middle.
TPoint CentredOrigin(TView View, const TPoint3D& Centre, int32_t Width, int32_t Height)
{
    View.Origin = Point(0, 0);
    const TPoint C = ScreenPoint(View, Centre);
    return Point(CheckedInt32(static_cast<int64_t>(Width / 2) - C.x),
                 CheckedInt32(static_cast<int64_t>(Height / 2) - C.y));
}

}  // namespace graph3d
