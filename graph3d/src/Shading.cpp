// The light relative to the viewer, each cell's Lambert factor and the shaded colour.

#include "Shading.h"

#include "FastRound.h"

#include <cmath>

namespace graph3d
{

namespace
{

// The light is an addition of its own, so its angles convert exactly: 90 degrees is straight
// from the eye, not a few hundred-thousandths beside it as with the view's 0.017453.
constexpr Extended DegToRad = 3.141592653589793238462643383279502884L / 180;

struct TVector {
    Extended x, y, z;
};

Extended Dot(const TVector& A, const TVector& B)
{
    return A.x * B.x + A.y * B.y + A.z * B.z;
}

TVector Unit(const TVector& V)
{
    const Extended Length = std::sqrt(Dot(V, V));
    return TVector{V.x / Length, V.y / Length, V.z / Length};
}

}  // namespace

void CheckLight(float Azimuth, float Elevation)
{
    if (!(Azimuth >= 0 && Azimuth <= 360))
        throw Exception("Light azimuth must be between 0 and 360");
    if (!(Elevation >= -90 && Elevation <= 90))
        throw Exception("Light elevation must be between -90 and 90");
}

TLight LightFor(float CosTheta, float SinTheta, float CosPhi, float SinPhi, float Azimuth,
                float Elevation)
{
    // The screen's right and up in the cube, as the projection maps them, and the eye's
    // side, as the eye point lies from the centre.
    const Extended ct = CosTheta, st = SinTheta, cp = CosPhi, sp = SinPhi;
    const TVector Right = Unit(TVector{st, -ct, 0});
    const TVector Up = Unit(TVector{ct * sp, st * sp, cp});
    const TVector Eye = Unit(TVector{cp * ct, cp * st, -sp});
    const Extended a = Azimuth * DegToRad, e = Elevation * DegToRad;
    const Extended Across = std::cos(e) * std::sin(a), Upward = std::cos(e) * std::cos(a);
    const Extended Towards = std::sin(e);
    const TVector L = Unit(TVector{Across * Right.x + Upward * Up.x + Towards * Eye.x,
                                   Across * Right.y + Upward * Up.y + Towards * Eye.y,
                                   Across * Right.z + Upward * Up.z + Towards * Eye.z});
    return TLight{L.x, L.y, L.z, Eye.x, Eye.y, Eye.z};
}

TColor ShadeColor(TColor Color, Extended Factor)
{
    return ShadePlainColor(ColorToRGB(Color), Factor);
}

}  // namespace graph3d
