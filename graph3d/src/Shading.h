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

#include "PlatformNames.h"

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

// AmbientLight + DiffuseLight × max(0, n·L) for the unit normal n of the cell: the cross
// product of its diagonals (corner 2 - corner 0) × (corner 3 - corner 1), turned towards the
// viewer, since the side drawn is the side seen. A cell without area gets the ambient share.
Extended ShadeFactor(const TLight& Light, const TPoint3D (&Corners)[4]);

// Each channel times Factor, Round halves to even, kept within 0..255. A system colour is
// resolved through the platform's palette first.
TColor ShadeColor(TColor Color, Extended Factor);

}  // namespace graph3d
