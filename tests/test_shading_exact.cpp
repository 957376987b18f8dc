// The shaded colour in double precision: on every kind of cell and light it gives the colour
// of the extended precision computation or gives up (Unproven), and it gives up on the ties
// and the cells without a well-defined normal, where only the reference decides.

#include "Colouring.h"
#include "FastShading.h"
#include "Shading.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

#ifdef NDEBUG
constexpr int CellsPerKind = 2000000;
#else
constexpr int CellsPerKind = 250000;
#endif

// xorshift64*: the same cells on every run.
struct TRandom {
    uint64_t State = 0x9E3779B97F4A7C15ull;
    uint64_t Next()
    {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return State * 0x2545F4914F6CDD1Dull;
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
    float In(double Low, double High) { return static_cast<float>(Low + (High - Low) * Unit()); }
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    // Any finite single, from its bits: huge, tiny and subnormal alike.
    float AnyFinite()
    {
        for (;;) {
            const uint32_t Bits = static_cast<uint32_t>(Next());
            float f;
            std::memcpy(&f, &Bits, sizeof f);
            if (std::isfinite(f))
                return f;
        }
    }
};

// A view's cached sines and cosines as the control keeps them, and a light for it.
TLight ViewLight(double Theta, double Phi, float Azimuth, float Elevation)
{
    const float t = static_cast<float>(Theta), p = static_cast<float>(Phi);
    return graph3d::LightFor(static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)),
                             static_cast<float>(std::cos(p)), static_cast<float>(std::sin(p)),
                             Azimuth, Elevation);
}

TLight RandomLight(TRandom& r)
{
    static const float Elevations[] = {90, -90, 0, 45, 30, -30};
    const float Elevation = r.Below(2) ? r.In(-90, 90) : Elevations[r.Below(6)];
    const float Azimuth = r.Below(4) ? r.In(0, 360) : static_cast<float>(90 * r.Below(5));
    return ViewLight(r.Unit() * 6.3, r.Unit() * 6.3 - 3.15, Azimuth, Elevation);
}

// Channels 0 and 255, those whose ambient share is a tie in decimal (5, 15, ...), those whose
// half is (10, 30, ...), and any.
TColor RandomBase(TRandom& r)
{
    static const uint32_t Chosen[] = {0, 255, 5, 15, 125, 10, 30, 250, 1, 254};
    auto Channel = [&r] { return r.Below(2) ? r.Below(256) : Chosen[r.Below(10)]; };
    return RGB(Channel(), Channel(), Channel());
}

// A cell's corners in mesh order, as the shading takes them.
struct TCorners {
    TPoint3D p[4];
};

struct TKind {
    const char* Name;
    std::function<TCorners(TRandom&)> Cell;
    // Whether a kind must meet both paths: the fast one proves some cells, not all.
    bool BothPaths;
};

TCorners RandomCorners(TRandom& r, double Low, double High)
{
    TCorners c;
    for (TPoint3D& p : c.p)
        p = Point3D(r.In(Low, High), r.In(Low, High), r.In(Low, High));
    return c;
}

const std::vector<TKind>& Kinds()
{
    static const std::vector<TKind> Table = {
        {"random", [](TRandom& r) { return RandomCorners(r, 0, 100); }, false},
        // A grid's cell: a small step in x and y, a smooth height.
        {"grid cell",
         [](TRandom& r) {
             const float x = r.In(0, 100), y = r.In(0, 100), h = 0.1f;
             auto z = [&r] { return r.In(49.9, 50.1); };
             return TCorners{{Point3D(x, y, z()), Point3D(x + h, y, z()),
                              Point3D(x + h, y + h, z()), Point3D(x, y + h, z())}};
         },
         false},
        {"flat",
         [](TRandom& r) {
             TCorners c = RandomCorners(r, 0, 100);
             const float z = r.In(0, 100);
             for (TPoint3D& p : c.p)
                 p.z = z;
             return c;
         },
         false},
        // Some corners flattened to a water level, some not.
        {"partly under water",
         [](TRandom& r) {
             TCorners c = RandomCorners(r, 0, 100);
             const float Level = r.In(0, 100);
             for (TPoint3D& p : c.p)
                 if (r.Below(2))
                     p.z = Level;
             return c;
         },
         false},
        // Differences near 1e-30 beside coordinates of 1: most cells are lines or points.
        {"tiny differences",
         [](TRandom& r) {
             TCorners c;
             for (TPoint3D& p : c.p)
                 p = Point3D(1e-30f * static_cast<float>(r.Below(5)), r.In(0, 1),
                             r.Below(2) ? 1e-30f * static_cast<float>(r.Below(5)) : r.In(0, 1));
             return c;
         },
         false},
        {"tiny cell",
         [](TRandom& r) {
             TCorners c;
             for (TPoint3D& p : c.p)
                 p = Point3D(1e-30f * r.In(0, 1), 1e-30f * r.In(0, 1), 1e-30f * r.In(0, 1));
             return c;
         },
         false},
        {"heights from any bits",
         [](TRandom& r) {
             TCorners c = RandomCorners(r, 0, 100);
             for (TPoint3D& p : c.p)
                 p.z = r.AnyFinite();
             return c;
         },
         false},
        {"any bits",
         [](TRandom& r) {
             TCorners c;
             for (TPoint3D& p : c.p)
                 p = Point3D(r.AnyFinite(), r.AnyFinite(), r.AnyFinite());
             return c;
         },
         false},
        // Corners 1 and 3 on corners 0 and 2, or diagonals nearly parallel.
        {"degenerate diagonals",
         [](TRandom& r) {
             TCorners Cell = RandomCorners(r, 0, 100);
             TPoint3D(&c)[4] = Cell.p;
             switch (r.Below(3)) {
             case 0:
                 c[1] = c[0], c[3] = c[2];
                 break;
             case 1:
                 c[3] = c[1];
                 break;
             default: {
                 const float s = r.In(-2, 2), e = r.In(-1e-5, 1e-5);
                 c[3] = Point3D(c[1].x + s * (c[2].x - c[0].x), c[1].y + s * (c[2].y - c[0].y),
                                c[1].z + s * (c[2].z - c[0].z) + e);
             }
             }
             return Cell;
         },
         true},
        // Quarters: normals along the axes and the diagonals, exact in single.
        {"dyadic",
         [](TRandom& r) {
             TCorners c;
             for (TPoint3D& p : c.p)
                 p = Point3D(0.25f * static_cast<float>(r.Below(5)),
                             0.25f * static_cast<float>(r.Below(5)),
                             0.25f * static_cast<float>(r.Below(5)));
             return c;
         },
         true},
    };
    return Table;
}

struct TCount {
    long Proven = 0, Unproven = 0, Mismatches = 0;
};

std::string Describe(const TCorners& Cell, TColor Base, const TLight& Light)
{
    const TPoint3D(&c)[4] = Cell.p;
    char Text[512];
    std::snprintf(Text, sizeof Text,
                  "corners (%a %a %a) (%a %a %a) (%a %a %a) (%a %a %a) base %06x light %La %La "
                  "%La eye %La %La %La",
                  c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[3].x,
                  c[3].y, c[3].z, Base, Light.Lx, Light.Ly, Light.Lz, Light.Ex, Light.Ey, Light.Ez);
    return Text;
}

}  // namespace

// The fast path's colour is the reference's wherever it gives one, from corners and from the
// normal the reference keeps; each kind with ties or degenerate cells meets both paths.
TEST(FastShading, GivesTheReferenceColourOrGivesUp)
{
    if (!HasFastShading)
        GTEST_SKIP() << "no double computation on this processor";
    TRandom r;
    for (const TKind& Kind : Kinds()) {
        TCount FromCorners, FromNormal;
        TLight Light{};
        TLightD Fast;
        for (int n = 0; n < CellsPerKind; ++n) {
            if (n % 64 == 0) {
                Light = RandomLight(r);
                Fast = TLightD(Light);
            }
            const TCorners Corners = Kind.Cell(r);
            const TPoint3D(&c)[4] = Corners.p;
            const TColor Base = RandomBase(r);
            const TPoint3D Normal = UnitNormal(c);
            const TColor Expected = ShadePlainColor(Base, ShadeFactor(Light, Normal));
            auto Count = [&](TCount& Into, TColor Got) {
                if (Got == Unproven) {
                    ++Into.Unproven;
                    return;
                }
                ++Into.Proven;
                if (Got != Expected && ++Into.Mismatches <= 3)
                    ADD_FAILURE() << Kind.Name << ": " << std::hex << Got << " for " << Expected
                                  << ", " << Describe(Corners, Base, Light);
            };
            Count(FromCorners, FastShadedColor(Fast, Base, c));
            Count(FromNormal, FastShadedColor(Fast, Base, Normal));
        }
        SCOPED_TRACE(Kind.Name);
        EXPECT_EQ(FromCorners.Mismatches, 0);
        EXPECT_EQ(FromNormal.Mismatches, 0);
        EXPECT_GT(FromCorners.Proven, 0);
        EXPECT_GT(FromNormal.Proven, 0);
        if (Kind.BothPaths) {
            EXPECT_GT(FromCorners.Unproven, 0);
            EXPECT_GT(FromNormal.Unproven, 0);
        }
        // Ordinary cells almost never need the reference.
        if (std::string(Kind.Name) == "grid cell") {
            EXPECT_LT(FromCorners.Unproven, CellsPerKind / 1000);
            EXPECT_LT(FromNormal.Unproven, CellsPerKind / 1000);
        }
    }
}

// The two-cell path gives each lane the one-cell path's result, Unproven included, whatever
// the other lane holds: each kind is paired with every kind, in both lanes, so proven lanes
// meet unproven ones; and each proven lane is the reference's colour.
TEST(FastShading, TwoCellsGiveEachTheOneCellResult)
{
    if (!HasFastShading)
        GTEST_SKIP() << "no double computation on this processor";
    const auto& Table = Kinds();
    TRandom r;
    long Mixed = 0;
    for (const TKind& Kind : Table) {
        SCOPED_TRACE(Kind.Name);
        long Mismatches = 0;
        TLight Light{};
        TLightD Fast;
        for (int n = 0; n < CellsPerKind / 4; ++n) {
            if (n % 64 == 0) {
                Light = RandomLight(r);
                Fast = TLightD(Light);
            }
            const TCorners A = Kind.Cell(r), B = Table[n % Table.size()].Cell(r);
            const TColor BaseA = RandomBase(r), BaseB = RandomBase(r);
            const TPoint3D NormalA = UnitNormal(A.p), NormalB = UnitNormal(B.p);
            const TColor Expected[2] = {ShadePlainColor(BaseA, ShadeFactor(Light, NormalA)),
                                        ShadePlainColor(BaseB, ShadeFactor(Light, NormalB))};
            auto Check = [&](const char* Path, TColorPair Got, TColorPair Single, bool Swapped) {
                Mixed += (Got[0] == Unproven) != (Got[1] == Unproven);
                for (int Lane = 0; Lane < 2; ++Lane) {
                    const int Cell = Swapped ? 1 - Lane : Lane;
                    const bool Wrong = Got[Lane] != Single[Lane] ||
                                       (Got[Lane] != Unproven && Got[Lane] != Expected[Cell]);
                    if (Wrong && ++Mismatches <= 3)
                        ADD_FAILURE()
                            << Path << " lane " << Lane << ": " << std::hex << Got[Lane]
                            << ", one cell " << Single[Lane] << ", reference " << Expected[Cell]
                            << ", " << Describe(Cell ? B : A, Cell ? BaseB : BaseA, Light);
                }
            };
            const TColor CornersA = FastShadedColor(Fast, BaseA, A.p),
                         CornersB = FastShadedColor(Fast, BaseB, B.p);
            Check("corners", FastShadedColors(Fast, BaseA, BaseB, A.p, B.p), {CornersA, CornersB},
                  false);
            Check("corners", FastShadedColors(Fast, BaseB, BaseA, B.p, A.p), {CornersB, CornersA},
                  true);
            const TColor KeptA = FastShadedColor(Fast, BaseA, NormalA),
                         KeptB = FastShadedColor(Fast, BaseB, NormalB);
            Check("normals", FastShadedColors(Fast, BaseA, BaseB, NormalA, NormalB), {KeptA, KeptB},
                  false);
            Check("normals", FastShadedColors(Fast, BaseB, BaseA, NormalB, NormalA), {KeptB, KeptA},
                  true);
        }
        EXPECT_EQ(Mismatches, 0);
    }
    EXPECT_GT(Mixed, 0);
}

// Where the reference's result hangs on its last bits, the fast path gives up: a channel of 10
// lit at half strength (0.3 + 0.7 × 0.5 = 0.65, 6.5), a channel of 5 lit edge-on (0.3, 1.5),
// a cell without area (its side undecided). In shadow the factor is exactly the ambient
// share, so every channel, ties in decimal included, is proven and is the reference's.
TEST(FastShading, LeavesTiesAndShapelessCellsToTheReference)
{
    if (!HasFastShading)
        GTEST_SKIP() << "no double computation on this processor";
    // The view from the x axis: the screen's right is -y, its up z, the eye's side +x.
    // The light 30 degrees out of the screen from its up: (sin 30°, 0, cos 30°).
    const TLight Light = ViewLight(0, 0, 0, 30);
    const TLightD Fast(Light);
    ASSERT_NEAR(static_cast<double>(Light.Ex), 1, 1e-15);
    ASSERT_NEAR(static_cast<double>(Light.Lx), 0.5, 1e-15);
    auto Cell = [](TPoint3D a, TPoint3D b, TPoint3D c, TPoint3D d) {
        return TCorners{{a, b, c, d}};
    };
    // Facing the eye (normal +x): lit by sin 30° = 0.5. Facing +z, upwards: seen edge-on.
    const auto FacingEye =
        Cell(Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(0, 1, 1), Point3D(0, 0, 1));
    const auto Shapeless =
        Cell(Point3D(1, 1, 1), Point3D(1, 1, 1), Point3D(2, 2, 2), Point3D(2, 2, 2));
    const auto Edgewise =
        Cell(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0));
    struct TCase {
        const char* Name;
        TCorners Corners;
        TColor Base;
        bool Proven;
    } Cases[] = {
        {"a channel of 10 at half strength", FacingEye, RGB(10, 0, 255), false},
        {"a channel of 30 at half strength", FacingEye, RGB(0, 30, 0), false},
        {"no tie at half strength", FacingEye, RGB(11, 0, 255), true},
        {"no area", Shapeless, RGB(100, 100, 100), false},
        {"seen edge-on", Edgewise, RGB(100, 100, 100), false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const TPoint3D(&Corners)[4] = c.Corners.p;
        const TColor Expected = ShadePlainColor(c.Base, ShadeFactor(Light, Corners));
        const TColor Got = FastShadedColor(Fast, c.Base, Corners);
        EXPECT_EQ(Got != Unproven, c.Proven);
        if (Got != Unproven) {
            EXPECT_EQ(Got, Expected);
        }
        const TColor FromNormal = FastShadedColor(Fast, c.Base, UnitNormal(Corners));
        EXPECT_EQ(FromNormal != Unproven, c.Proven);
        if (FromNormal != Unproven) {
            EXPECT_EQ(FromNormal, Expected);
        }
    }

    // In shadow: the light from behind the surface, each channel times exactly 0.3L.
    const TLight Behind = ViewLight(0, 0, 0, -60);
    const TLightD FastBehind(Behind);
    for (uint32_t Channel = 0; Channel < 256; ++Channel) {
        const TPoint3D(&Corners)[4] = FacingEye.p;
        const TColor Base = RGB(Channel, 255 - Channel, Channel / 2);
        ASSERT_EQ(FastShadedColor(FastBehind, Base, Corners), ShadePlainColor(Base, AmbientLight))
            << Channel;
    }
}

// The colouring pass's entries take the reference where the fast path gives up, so their
// colour is always the reference's; a light that is not a pair of unit directions is never
// taken in double.
TEST(FastShading, TheColouringPassFallsBackToTheReference)
{
    TColouring Colouring;
    Colouring.Shaded = true;
    Colouring.Light = ViewLight(0, 0, 0, 30);
    Colouring.Water = TWater{wmAbove, 0.5f};
    const TLightD Fast(Colouring.Light);
    TTrapeze Cell{};
    const TPoint3D Corners[4] = {Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(0, 1, 1),
                                 Point3D(0, 0, 1)};
    for (int k = 0; k < 4; ++k)
        Cell.Corners[k] = Corners[k];
    for (TColor Data : {RGB(10, 0, 255), RGB(11, 0, 255), RGB(5, 15, 25)}) {
        Colouring.DataColor = Data;
        EXPECT_EQ(CellColor(Colouring, Fast, Cell), CellColor(Colouring, Cell)) << Data;
        const TShadingCell Shading{ShadingNormal(Colouring.Water, Cell), Data};
        EXPECT_EQ(ShadedColor(Colouring.Light, Fast, Shading),
                  ShadedColor(Colouring.Light, Shading))
            << Data;
        // Paired with a cell the double computation proves (11, 0, 255): each lane its own.
        const TColor Proven = RGB(11, 0, 255);
        Colouring.DataColor = Proven;
        const TColor Other = CellColor(Colouring, Cell);
        Colouring.DataColor = Data;
        const TShadingCell OtherShading{Shading.Normal, Proven};
        const TColorPair Expected = {CellColor(Colouring, Cell), Other};
        EXPECT_EQ(ShadedColors(Colouring.Light, Fast, Shading, OtherShading), Expected) << Data;
        // And beside the same cell with its normal reversed, which the side test turns back.
        TTrapeze Back = Cell;
        std::swap(Back.Corners[1], Back.Corners[3]);
        const TColorPair BothCells = {CellColor(Colouring, Cell), CellColor(Colouring, Back)};
        EXPECT_EQ(ShadedCellColors(Colouring, Fast, Cell.Corners, 0, Back.Corners, 0), BothCells)
            << Data;
    }

    TLight Long = Colouring.Light;
    Long.Lx *= 2, Long.Ly *= 2, Long.Lz *= 2;
    TRandom r;
    for (int n = 0; n < 1000; ++n) {
        const TCorners c = RandomCorners(r, 0, 100);
        EXPECT_EQ(FastShadedColor(TLightD(Long), RGB(1, 2, 3), c.p), Unproven);
        EXPECT_EQ(FastShadedColor(TLightD(), RGB(1, 2, 3), c.p), Unproven);
    }

    // The reference lights a cell with a NaN or an infinite corner by the ambient share.
    for (float Odd :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Cell.Corners[2].y = Odd;
        EXPECT_EQ(FastShadedColor(Fast, RGB(1, 2, 3), Cell.Corners), Unproven);
        EXPECT_EQ(CellColor(Colouring, Fast, Cell), CellColor(Colouring, Cell));
        const TColorPair Both = {CellColor(Colouring, Cell), CellColor(Colouring, Cell)};
        EXPECT_EQ(ShadedCellColors(Colouring, Fast, Cell.Corners, 0, Cell.Corners, 0), Both);
    }
}
