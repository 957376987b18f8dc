#pragma once
// Shading: a cell's colour scaled by an ambient part plus a Lambert part, from the cell's
// normal in the normalised cube and a light fixed relative to the viewer.
//
// The light is given as the sun is on a map seen on the screen: the azimuth in degrees
// clockwise from the screen's up (0 above, 90 right, 270 left), the elevation in degrees out
// of the screen towards the viewer (90 straight from the eye, negative from behind the
// surface). The default, 315 and 45, lights the surface from the upper left, from behind the
// eye.

#include <graph3d/Graph3D.h>

#include "FastRound.h"
#include "PlatformNames.h"

#include <cmath>
#include <cstdint>

namespace graph3d
{

constexpr float DefaultLightAzimuth = 315;
constexpr float DefaultLightElevation = 45;

// A cell facing the light fully keeps its colour; one lit edge-on or from behind keeps the
// ambient share of it.
constexpr Extended AmbientLight = 0.3L;
constexpr Extended DiffuseLight = 0.7L;

// Raises "Light azimuth must be between 0 and 360" or "Light elevation must be between -90
// and 90" (NaN fails both).
void CheckLight(float Azimuth, float Elevation);

// The unit directions, in the cube, towards the light and towards the viewer.
struct TLight {
    Extended Lx, Ly, Lz;
    Extended Ex, Ey, Ez;
};

// The light for a view, from the view's cached sines and cosines (those the projection
// uses) and the light's angles in degrees (π ÷ 180 per degree).
TLight LightFor(float CosTheta, float SinTheta, float CosPhi, float SinPhi, float Azimuth,
                float Elevation);

// The unit normal of a cell: the cross product of its diagonals (corner 2 - corner 0) ×
// (corner 3 - corner 1), normalised and stored single; (0, 0, 0) for a cell without area.
// It does not depend on the view, so a mesh keeps its cells' normals from turn to turn.
// Inline for the pass that colours every cell.
inline TPoint3D UnitNormal(const TPoint3D (&Corners)[4])
{
    const Extended ax = static_cast<Extended>(Corners[2].x) - Corners[0].x,
                   ay = static_cast<Extended>(Corners[2].y) - Corners[0].y,
                   az = static_cast<Extended>(Corners[2].z) - Corners[0].z;
    const Extended bx = static_cast<Extended>(Corners[3].x) - Corners[1].x,
                   by = static_cast<Extended>(Corners[3].y) - Corners[1].y,
                   bz = static_cast<Extended>(Corners[3].z) - Corners[1].z;
    const Extended nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const Extended Length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (Length == 0)
        return Point3D(0, 0, 0);
    return Point3D(static_cast<float>(nx / Length), static_cast<float>(ny / Length),
                   static_cast<float>(nz / Length));
}

// AmbientLight + DiffuseLight × max(0, n·L) for the unit normal n of a cell turned towards
// the viewer, since the side drawn is the side seen. A cell without area (a zero normal) gets
// the ambient share. Inline, with ShadePlainColor, for the pass that colours every cell.
inline Extended ShadeFactor(const TLight& Light, const TPoint3D& Normal)
{
    const Extended x = Normal.x, y = Normal.y, z = Normal.z;
    Extended Lit = x * Light.Lx + y * Light.Ly + z * Light.Lz;
    if (x * Light.Ex + y * Light.Ey + z * Light.Ez < 0)
        Lit = -Lit;
    return AmbientLight + DiffuseLight * (Lit > 0 ? Lit : 0);
}
inline Extended ShadeFactor(const TLight& Light, const TPoint3D (&Corners)[4])
{
    return ShadeFactor(Light, UnitNormal(Corners));
}

// Each channel of a plain colour times Factor, kept within 0..255, Round halves to even. A
// NaN factor raises EInvalidOp.
inline TColor ShadePlainColor(TColor Color, Extended Factor)
{
    if (std::isnan(Factor)) [[unlikely]]
        throw EInvalidOp();
    auto Scaled = [Factor](uint32_t Channel) {
        const Extended v = static_cast<Extended>(Channel) * Factor;
        return static_cast<uint32_t>(RoundInRange(v < 0 ? 0 : v > 255 ? 255 : v));
    };
    return RGB(Scaled(Color & 0xFF), Scaled((Color >> 8) & 0xFF), Scaled((Color >> 16) & 0xFF));
}

// Each channel times Factor, Round halves to even, kept within 0..255. A system colour is
// resolved through the platform's palette first.
TColor ShadeColor(TColor Color, Extended Factor);

}  // namespace graph3d
