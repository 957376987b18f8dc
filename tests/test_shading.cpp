// Shading: a cell's Lambert factor from its corners and a light fixed relative to the viewer,
// the light's default from the upper left behind the eye, and the colour scaled by it.

#include "support/MessageOf.h"

#include "Shading.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace graph3d;

namespace
{

struct V3 {
    long double x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(long double s, V3 a)
{
    return {s * a.x, s * a.y, s * a.z};
}
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
long double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Unit(V3 a)
{
    return (1 / std::sqrt(Dot(a, a))) * a;
}

// The view as the control holds it: each angle stored in single from degrees × 0.017453,
// its sine and cosine from the stored single.
struct TAngles {
    float CosTheta, SinTheta, CosPhi, SinPhi;

    TAngles(int Theta, int Phi)
    {
        const float t = static_cast<float>(Theta * 0.017453L);
        const float p = static_cast<float>(Phi * 0.017453L);
        CosTheta = static_cast<float>(std::cos(static_cast<long double>(t)));
        SinTheta = static_cast<float>(std::sin(static_cast<long double>(t)));
        CosPhi = static_cast<float>(std::cos(static_cast<long double>(p)));
        SinPhi = static_cast<float>(std::sin(static_cast<long double>(p)));
    }

    // The screen's right and up in the cube, read off the projection: screen x grows with
    // x sinθ - y cosθ, screen up with x cosθ sinφ + y sinθ sinφ + z cosφ.
    V3 Right() const { return Unit({SinTheta, -CosTheta, 0}); }
    V3 Up() const { return Unit({CosTheta * SinPhi, SinTheta * SinPhi, CosPhi}); }
    // Towards the eye point, which lies 10000 units from the centre at
    // (cosφ cosθ, cosφ sinθ, -sinφ) times 10000.
    V3 Eye() const { return Unit({CosPhi * CosTheta, CosPhi * SinTheta, -SinPhi}); }

    TLight Light(float Azimuth, float Elevation) const
    {
        return LightFor(CosTheta, SinTheta, CosPhi, SinPhi, Azimuth, Elevation);
    }
};

// A square cell of side 40 around (50, 50, 50) with the given normal, corners in mesh order
// (counter-clockwise seen from the normal's side).
struct TCell {
    TPoint3D Corners[4];

    explicit TCell(V3 Normal)
    {
        const V3 n = Unit(Normal);
        const V3 Other = std::fabs(n.x) < 0.9L ? V3{1, 0, 0} : V3{0, 1, 0};
        const V3 a = Unit(Cross(n, Other));
        const V3 b = Cross(n, a);
        const V3 c{50, 50, 50};
        const V3 At[4] = {c + (-20) * a + (-20) * b, c + 20 * a + (-20) * b, c + 20 * a + 20 * b,
                          c + (-20) * a + 20 * b};
        for (int k = 0; k < 4; ++k)
            Corners[k] = Point3D(static_cast<float>(At[k].x), static_cast<float>(At[k].y),
                                 static_cast<float>(At[k].z));
    }

    // The same cell with its corners in the opposite order, so its normal is reversed.
    TCell Reversed() const
    {
        TCell r = *this;
        r.Corners[1] = Corners[3];
        r.Corners[3] = Corners[1];
        return r;
    }
};

constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr long double Tolerance = 1e-6L;

long double Deg(long double d)
{
    return d * Pi / 180;
}

}  // namespace

// With the light straight from the eye, a cell's factor is 0.3 + 0.7 cos α for a cell turned
// α away from the viewer, whichever way it is turned and in whichever order its corners go.
TEST(Shading, LightFromTheEyeFollowsTheCellsTurnFromTheViewer)
{
    for (const TAngles View : {TAngles(60, 330), TAngles(40, 330), TAngles(200, 20)}) {
        const TLight Light = View.Light(0, 90);
        const V3 E = View.Eye(), R = View.Right(), U = View.Up();
        const struct {
            long double Turn;  // degrees away from the viewer
            V3 Towards;        // the way it is turned
        } cases[] = {{0, R}, {30, R}, {60, U}, {60, -1 * R}, {89, U}, {90, R}};
        for (const auto& c : cases) {
            const V3 Normal = std::cos(Deg(c.Turn)) * E + std::sin(Deg(c.Turn)) * c.Towards;
            const long double Expected = 0.3L + 0.7L * std::cos(Deg(c.Turn));
            const TCell Cell(Normal);
            EXPECT_NEAR(ShadeFactor(Light, Cell.Corners), Expected, Tolerance) << c.Turn;
            EXPECT_NEAR(ShadeFactor(Light, Cell.Reversed().Corners), Expected, Tolerance) << c.Turn;
        }
    }
}

// The default light comes from the upper left of the screen, 45 degrees out of it towards the
// viewer: L = cos 45 (sin 315 right + cos 315 up) + sin 45 towards the eye. A cell facing the
// viewer but turned 30 degrees to the upper left is brighter than one turned to the lower
// right, by the ratio the light's direction gives.
TEST(Shading, DefaultLightIsFromTheUpperLeftBehindTheEye)
{
    EXPECT_EQ(DefaultLightAzimuth, 315);
    EXPECT_EQ(DefaultLightElevation, 45);
    const TAngles View(60, 330);
    const V3 E = View.Eye(), R = View.Right(), U = View.Up();
    const V3 L = std::cos(Deg(45)) * (std::sin(Deg(315)) * R + std::cos(Deg(315)) * U) +
                 std::sin(Deg(45)) * E;
    const TLight Light = View.Light(DefaultLightAzimuth, DefaultLightElevation);

    const V3 UpperLeft = Unit(-1 * R + U), LowerRight = Unit(R + (-1) * U);
    const V3 ToLight = Unit(std::cos(Deg(30)) * E + std::sin(Deg(30)) * UpperLeft);
    const V3 Away = Unit(std::cos(Deg(30)) * E + std::sin(Deg(30)) * LowerRight);
    const long double Bright = 0.3L + 0.7L * Dot(ToLight, L);
    const long double Dim = 0.3L + 0.7L * Dot(Away, L);
    EXPECT_NEAR(Bright, 0.97615L, 1e-5L);  // 0.3 + 0.7 (cos 30 sin 45 + sin 30)
    EXPECT_NEAR(Dim, 0.48117L, 1e-5L);     // 0.3 + 0.7 (cos 30 sin 45 - sin 30)

    const long double Lit = ShadeFactor(Light, TCell(ToLight).Corners);
    const long double Unlit = ShadeFactor(Light, TCell(Away).Corners);
    EXPECT_NEAR(Lit, Bright, Tolerance);
    EXPECT_NEAR(Unlit, Dim, Tolerance);
    EXPECT_NEAR(Lit / Unlit, Bright / Dim, Tolerance);
    // The cell lit straight on by the default light keeps its colour.
    EXPECT_NEAR(ShadeFactor(Light, TCell(L).Corners), 1.0L, Tolerance);
}

// A cell turned away from the light, or a light behind the surface, leaves only the ambient
// share; so does a cell without area.
TEST(Shading, CellsFacingAwayFromTheLightKeepTheAmbientShare)
{
    const TAngles View(60, 330);
    const V3 E = View.Eye(), R = View.Right();
    const TCell Facing(E);
    EXPECT_NEAR(ShadeFactor(View.Light(0, -30), Facing.Corners), 0.3L, Tolerance);
    EXPECT_NEAR(ShadeFactor(View.Light(0, -90), Facing.Corners), 0.3L, Tolerance);
    // Light from the right, in the screen's plane; the cell turned 60 degrees to the left.
    const TCell TurnedLeft(std::cos(Deg(60)) * E + std::sin(Deg(60)) * (-1 * R));
    EXPECT_NEAR(ShadeFactor(View.Light(90, 0), TurnedLeft.Corners), 0.3L, Tolerance);
    EXPECT_NEAR(ShadeFactor(View.Light(270, 0), TurnedLeft.Corners),
                0.3L + 0.7L * std::sin(Deg(60)), Tolerance);

    TPoint3D Flat[4];
    for (TPoint3D& c : Flat)
        c = Point3D(10, 20, 30);
    EXPECT_EQ(ShadeFactor(View.Light(315, 45), Flat), AmbientLight);
    const TPoint3D Line[4] = {Point3D(0, 0, 0), Point3D(1, 1, 1), Point3D(2, 2, 2),
                              Point3D(3, 3, 3)};
    EXPECT_EQ(ShadeFactor(View.Light(315, 45), Line), AmbientLight);
}

// The same cell from the same view gives the same factor whichever corner the mesh starts with.
TEST(Shading, FactorDoesNotDependOnTheFirstCorner)
{
    const TAngles View(60, 330);
    const TLight Light = View.Light(315, 45);
    const TPoint3D c[4] = {Point3D(0, 0, 10), Point3D(10, 0, 30), Point3D(10, 10, 25),
                           Point3D(0, 10, 0)};
    const TPoint3D Turned[4] = {c[1], c[2], c[3], c[0]};
    EXPECT_EQ(ShadeFactor(Light, c), ShadeFactor(Light, Turned));
}

TEST(Shading, ColourChannelsAreScaledAndRoundedHalvesToEven)
{
    const struct {
        TColor Colour;
        long double Factor;
        TColor Shaded;
    } cases[] = {
        {RGB(200, 100, 51), 0.5L, RGB(100, 50, 26)},  // 25.5 to 26
        {RGB(53, 1, 3), 0.5L, RGB(26, 0, 2)},         // 26.5 to 26, 0.5 to 0, 1.5 to 2
        {clWhite, 0.3L, RGB(76, 76, 76)},             // 76.5 to 76
        {clWhite, 1, clWhite},
        {RGB(12, 34, 56), 1, RGB(12, 34, 56)},
        {clYellow, AmbientLight, RGB(76, 76, 0)},
        {clBlack, 0.9L, clBlack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadeColor(c.Colour, c.Factor), c.Shaded) << std::hex << c.Colour;
    // A system colour is shaded as the palette shows it.
    EXPECT_EQ(ShadeColor(clBtnFace, 1), ColorToRGB(clBtnFace));
    const TColor Face = ColorToRGB(clBtnFace);
    EXPECT_EQ(ShadeColor(clBtnFace, 0.5L), ShadeColor(Face, 0.5L));
}

TEST(Shading, LightAnglesOutsideTheirRangesAreRefused)
{
    const std::string Azimuth = "Light azimuth must be between 0 and 360";
    const std::string Elevation = "Light elevation must be between -90 and 90";
    const struct {
        float Azimuth, Elevation;
        std::string Message;
    } cases[] = {
        {0, 0, "no exception"},    {360, 90, "no exception"},
        {315, 45, "no exception"}, {180, -90, "no exception"},
        {-0.5f, 0, Azimuth},       {360.5f, 0, Azimuth},
        {NAN, 0, Azimuth},         {INFINITY, 0, Azimuth},
        {0, 90.5f, Elevation},     {0, -91, Elevation},
        {0, NAN, Elevation},       {-1, 100, Azimuth},  // the azimuth is checked first
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&c] { CheckLight(c.Azimuth, c.Elevation); }), c.Message)
            << c.Azimuth << ", " << c.Elevation;
}
