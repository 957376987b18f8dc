// The view: angle normalisation and the unchanged-value rule, zoom limits, pan and centre,
// the projection's rounding, the eye point, the depth order and the water-clamped outlines.

#include "Inspector.h"
#include "support/DemoGraph.h"
#include "support/Properties.h"

#include "ListSort.h"
#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace graph3d;

namespace
{

// An angle with the radians, sine and cosine it is stored as.
struct TAngleAccess : TProperty<int32_t> {
    // Pointers to the inspector's accessors. Each returns a reference to a stored value, so one
    // test body can read the radians, sine and cosine of either angle.
    float& (TGraph3DInspector::*Radians)();
    float& (TGraph3DInspector::*Sin)();
    float& (TGraph3DInspector::*Cos)();
};

// Both angles are meant to follow the same rules, so the tests loop over this table. A Name goes
// into the failure message to tell which angle broke.
const TAngleAccess Angles[] = {
    {{"Theta", &TGraph3D::SetTheta, &TGraph3D::GetTheta},
     &TGraph3DInspector::Theta,
     &TGraph3DInspector::SinTheta,
     &TGraph3DInspector::CosTheta},
    {{"Phi", &TGraph3D::SetPhi, &TGraph3D::GetPhi},
     &TGraph3DInspector::Phi,
     &TGraph3DInspector::SinPhi,
     &TGraph3DInspector::CosPhi},
};

using TZoomAccess = TProperty<float>;

const TZoomAccess Zooms[] = {
    {"ZoomX", &TGraph3D::SetZoomX, &TGraph3D::GetZoomX},
    {"ZoomY", &TGraph3D::SetZoomY, &TGraph3D::GetZoomY},
};

// The angle normalisation as a loop, the way it reads.
int32_t NormalisedByLoop(int64_t v)
{
    // Strictly greater, so a positive multiple of 360 stops at 360 and not at 0: 720 becomes 360,
    // while 725 becomes 5.
    while (v > 360)
        v -= 360;
    // Negative values stop at the first result that is not below 0, so -360 gives 0 and -361 gives
    // 359.
    while (v < 0)
        v += 360;
    return static_cast<int32_t>(v);
}

// A cell for the sorting tests, which compare cells by centroid and distance. The empty braces
// give the remaining fields defined values.
TTrapeze CellAt(TPoint3D centroid)
{
    TTrapeze cell{};
    cell.Centroid = centroid;
    cell.Corners[0] = centroid;
    return cell;
}

}  // namespace

TEST(View, AnglesAreNormalisedIntoZeroTo360)
{
    // Pairs of the angle set and the angle expected back. Both 0 and 360 are legal results and
    // stay distinct: 1080 comes down to 360, -360 comes up to 0.
    const int32_t cases[][2] = {{-30, 330}, {725, 5},  {360, 360},  {720, 360}, {361, 1},
                                {0, 0},     {-360, 0}, {-361, 359}, {-1, 359},  {1080, 360}};
    for (const TAngleAccess& a : Angles)
        for (const auto& c : cases) {
            // A new control for each case, so that no result depends on the angle the case before
            // it left behind.
            TGraph3D graph(nullptr);
            TGraph3DInspector inspect(graph);
            (graph.*a.Set)(c[0]);
            EXPECT_EQ((graph.*a.Get)(), c[1]) << a.Name << " " << c[0];
            const float radians = (inspect.*a.Radians)();
            // The factor is cut to five significant digits and multiplied in long double before
            // rounding to single, and the comparison is exact. 360 degrees is stored as about
            // 6.28308, a little short of a full turn, so a more precise factor in the control
            // would fail here.
            EXPECT_EQ(radians, static_cast<float>(c[1] * 0.017453L)) << a.Name << " " << c[0];
            // Sine and cosine come from the radians already rounded to single, so the expected
            // values must start from the stored number and not from the unrounded product.
            const long double stored = radians;
            EXPECT_EQ((inspect.*a.Sin)(), static_cast<float>(std::sin(stored)));
            EXPECT_EQ((inspect.*a.Cos)(), static_cast<float>(std::cos(stored)));
        }
}

TEST(View, NormalisationGivesWhatTheLoopGivesForAnyValue)
{
    // Every value over more than four turns either way, then the ends of the 32-bit range, where a
    // careless add or subtract would overflow. INT32_MAX leaves 127 and INT32_MIN ends at 232.
    std::vector<int32_t> values;
    for (int32_t v = -1500; v <= 1500; ++v)
        values.push_back(v);
    for (int32_t v :
         {INT32_MAX, INT32_MAX - 1, INT32_MAX - 359, INT32_MIN, INT32_MIN + 1, 1000000360})
        values.push_back(v);
    TGraph3D graph(nullptr);
    for (int32_t v : values) {
        graph.SetTheta(v);
        ASSERT_EQ(graph.GetTheta(), NormalisedByLoop(v)) << v;
    }
}

TEST(View, SettingAnAngleToItsCurrentValueChangesNothing)
{
    for (const TAngleAccess& a : Angles) {
        TGraph3D graph(nullptr);
        TGraph3DInspector inspect(graph);
        const int32_t current = (graph.*a.Get)();
        const float radians = (inspect.*a.Radians)();
        // All three normalise to the current angle, so the setter has to compare after
        // normalising: from 60, both 420 and -660 come back to 60. This relies on a default other
        // than 0 or 360, since 0 + 360 would normalise to 360.
        for (int32_t same : {current, current + 360, current - 720}) {
            // Lowered before each call, so a raised flag can only come from that call.
            inspect.AngleChanged() = false;
            (graph.*a.Set)(same);
            EXPECT_FALSE(inspect.AngleChanged()) << a.Name << " " << same;
            EXPECT_EQ((inspect.*a.Radians)(), radians) << a.Name;
        }
        (graph.*a.Set)(current + 1);
        // The counter-check: one degree more does raise the flag, so the negative results above
        // mean something.
        EXPECT_TRUE(inspect.AngleChanged()) << a.Name;
    }
}

TEST(View, ZoomIsLimitedToPointOneToThree)
{
    // Pairs of the zoom set and the zoom expected. They include the limits themselves, a value
    // just outside each and the infinities, which are limited like other numbers and not refused.
    const float cases[][2] = {
        {0.05f, 0.1f},
        {7, 3.0f},
        {0.1f, 0.1f},
        {0.0999999f, 0.1f},
        {1, 1},
        {3, 3},
        {-1, 0.1f},
        {-std::numeric_limits<float>::infinity(), 0.1f},
        {2.5f, 2.5f},
        {3.0001f, 3},
        {std::numeric_limits<float>::infinity(), 3},
    };
    for (const TZoomAccess& z : Zooms)
        for (const auto& c : cases) {
            TGraph3D graph(nullptr);
            TGraph3DInspector inspect(graph);
            (graph.*z.Set)(c[0]);
            EXPECT_EQ((graph.*z.Get)(), c[1]) << z.Name << " " << c[0];
            // None of the cases equals the default of 0.55, so each must count as a change. The
            // flag starts lowered on a new control, as the NaN test below confirms.
            EXPECT_TRUE(inspect.SizeChanged()) << z.Name << " " << c[0];
        }
}

TEST(View, ZoomIsComparedBeforeItIsLimited)
{
    for (const TZoomAccess& z : Zooms) {
        TGraph3D graph(nullptr);
        TGraph3DInspector inspect(graph);
        struct Step {
            float Value;
            bool Changes;
        };
        // The steps run in order on one control. The first 7 is stored as 3; the second 7 is
        // compared with that 3, differs and counts as a change again, while a plain 3 equals the
        // stored value and does not.
        const Step steps[] = {
            {0.55f, false},                                // the default
            {7, true},      {7, true},     {3.0f, false},  // beyond the limit again: stored again
            {0.05f, true},  {0.05f, true}, {0.1f, false},
        };
        for (const Step& s : steps) {
            inspect.SizeChanged() = false;
            (graph.*z.Set)(s.Value);
            EXPECT_EQ(inspect.SizeChanged(), s.Changes) << z.Name << " " << s.Value;
        }
    }
}

TEST(View, ANaNZoomIsRefusedAndChangesNothing)
{
    for (const TZoomAccess& z : Zooms) {
        TGraph3D graph(nullptr);
        TGraph3DInspector inspect(graph);
        try {
            (graph.*z.Set)(std::numeric_limits<float>::quiet_NaN());
            // Reached only when the setter accepts the NaN. Ordered comparisons with a NaN are
            // false, so tests of the form "below the minimum" or "above the maximum" would let it
            // through.
            ADD_FAILURE() << z.Name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid floating point operation");
        }
        EXPECT_EQ((graph.*z.Get)(), 0.55f);
        EXPECT_FALSE(inspect.SizeChanged());
    }
}

TEST(View, PanMovesTheOriginByTheDifference)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    // The expected origins below build on this start, where the default pan is (0, -10).
    ASSERT_EQ(graph.GetOrigin(), Point(50, 40));
    inspect.PanChanged() = false;
    graph.SetPan(Point(5, 7));
    EXPECT_EQ(graph.GetPan(), Point(5, 7));
    // The origin moves by new pan minus old pan, not by the new pan: (5, 7) - (0, -10) = (5, 17),
    // added to (50, 40).
    EXPECT_EQ(graph.GetOrigin(), Point(55, 57));
    EXPECT_TRUE(inspect.PanChanged());

    inspect.PanChanged() = false;
    graph.SetPan(Point(5, 7));
    EXPECT_FALSE(inspect.PanChanged());
    EXPECT_EQ(graph.GetOrigin(), Point(55, 57));

    graph.SetPan(Point(-20, 0));
    // The step from (5, 7) to (-20, 0) is (-25, -7), which takes (55, 57) to (30, 50).
    EXPECT_EQ(graph.GetOrigin(), Point(30, 50));
}

TEST(View, APanBeyondThePixelRangeIsRefused)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.PanChanged() = false;
    // The origin's x would become 50 + INT32_MAX, which does not fit. The checks after this show
    // that pan, origin and flag all keep their values, so the refusal must come before anything is
    // stored.
    EXPECT_THROW(graph.SetPan(Point(INT32_MAX, 0)), Exception);
    EXPECT_EQ(graph.GetPan(), Point(0, -10));
    EXPECT_EQ(graph.GetOrigin(), Point(50, 40));
    EXPECT_FALSE(inspect.PanChanged());
}

TEST(View, CentreOnANewControlResetsThePan)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.PanChanged() = false;
    graph.Centre();
    EXPECT_EQ(graph.GetPan(), Point(0, 0));
    EXPECT_EQ(graph.GetOrigin(), Point(50, 50));
    EXPECT_TRUE(inspect.PanChanged());
}

TEST(View, CentrePutsTheDataCentreOnTheMiddlePixel)
{
    TGraph3D graph(nullptr);
    // Odd sizes, so the middle comes from integer division: 401 / 2 = 200 and 299 / 2 = 149.
    graph.SetSize(401, 299);
    AddDemoSurface(graph);
    // Nothing is painted in this test, so the cells and the scale are made by hand before Centre
    // projects the data's centre.
    TGraph3DInspector(graph).BuildTrapezes();
    TGraph3DInspector(graph).CalcScale();
    // A pan other than zero, so the test can see Centre clear it.
    graph.SetPan(Point(17, -3));
    for (int32_t theta : {60, 0, 135, 290}) {
        // Turning the view can move the projected centre, so Centre is called again for each
        // angle. The correction goes into the origin, since the pan reads (0, 0) afterwards.
        graph.SetTheta(theta);
        graph.Centre();
        EXPECT_EQ(TGraph3DInspector(graph).Project(graph.GetCentre()), Point(200, 149)) << theta;
        EXPECT_EQ(graph.GetPan(), Point(0, 0));
    }
}

TEST(View, CentreDoesNothingInDesignModeOrWhenTheCentreCannotBeProjected)
{
    TGraph3D graph(nullptr);
    graph.SetDesigning(true);
    graph.Centre();
    EXPECT_EQ(graph.GetPan(), Point(0, -10));
    EXPECT_EQ(graph.GetOrigin(), Point(50, 40));

    graph.SetDesigning(false);
    TGraph3DInspector inspect(graph);
    inspect.Centre() = Point3D(50, 50, 50);
    // Any height or ground offset times this scale leaves the integer range, so projecting the
    // centre throws. The centre set above must not be zero, or the huge scale would have nothing
    // to enlarge. Pan and origin have to survive the exception.
    inspect.ScaleY() = 1e30f;
    EXPECT_THROW(graph.Centre(), EInvalidOp);
    EXPECT_EQ(graph.GetPan(), Point(0, -10));
    EXPECT_EQ(graph.GetOrigin(), Point(50, 40));
}

TEST(View, ScaleIsPixelsPerNormalisedUnit)
{
    TGraph3D graph(nullptr);
    graph.SetSize(400, 300);
    TGraph3DInspector(graph).CalcScale();
    // Size × zoom / 100, with the default zoom of 0.55: 400 × 0.55 / 100 = 2.2 across and 300 ×
    // 0.55 / 100 = 1.65 down. With zooms 3 and 0.1 the same rule gives 12 and 0.3.
    EXPECT_FLOAT_EQ(graph.GetScaleX(), 2.2f);
    EXPECT_FLOAT_EQ(graph.GetScaleY(), 1.65f);
    graph.SetZoomX(3);
    graph.SetZoomY(0.1f);
    TGraph3DInspector(graph).CalcScale();
    EXPECT_FLOAT_EQ(graph.GetScaleX(), 12.0f);
    EXPECT_FLOAT_EQ(graph.GetScaleY(), 0.3f);
}

TEST(View, ProjectionRoundsHalvesToEven)
{
    // With cos θ = 0 and sin θ = sin φ = cos φ = 1, screen x is Round(x) and screen y is
    // -Round(y + z), so the halves show directly.
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    // No real angle has a sine and a cosine that are both 1, so the stored values are written
    // directly. Calling SetTheta or SetPhi after this could overwrite them.
    inspect.CosTheta() = 0;
    inspect.SinTheta() = 1;
    inspect.SinPhi() = 1;
    inspect.CosPhi() = 1;
    inspect.ScaleX() = 1;
    inspect.ScaleY() = 1;
    inspect.Origin() = Point(0, 0);
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The case (0, 1, 1.5) shows that y
    // and z are summed before one rounding: 2.5 gives 2, whereas rounding each part first would
    // give 1 + 2 = 3.
    const struct {
        TPoint3D P;
        TPoint Screen;
    } cases[] = {
        {{2.5f, 0, 0}, {2, 0}},  {{3.5f, 0, 0}, {4, 0}},  {{-2.5f, 0, 0}, {-2, 0}},
        {{0, 0.5f, 0}, {0, 0}},  {{0, 1.5f, 0}, {0, -2}}, {{0, 0, 2.5f}, {0, -2}},
        {{0, 1, 1.5f}, {0, -2}}, {{2.4f, 0, 0}, {2, 0}},  {{2.6f, 0, 0}, {3, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGraph3DInspector(graph).Project(c.P), c.Screen)
            << c.P.x << " " << c.P.y << " " << c.P.z;
}

TEST(View, DefaultViewLooksDownOnTheGrid)
{
    TGraph3D graph(nullptr);
    const TPoint o = TGraph3DInspector(graph).Project(Point3D(0, 0, 0));
    EXPECT_EQ(o, graph.GetOrigin());
    const TPoint up = TGraph3DInspector(graph).Project(Point3D(0, 0, 100));
    const TPoint alongX = TGraph3DInspector(graph).Project(Point3D(100, 0, 0));
    const TPoint alongY = TGraph3DInspector(graph).Project(Point3D(0, 100, 0));
    // Screen y grows downwards, so a smaller y is higher up. Height moves a point straight up,
    // growing x moves it down and right, and growing y down and left.
    EXPECT_LT(up.y, o.y);
    EXPECT_EQ(up.x, o.x);
    EXPECT_GT(alongX.y, o.y);
    EXPECT_GT(alongX.x, o.x);
    EXPECT_GT(alongY.y, o.y);
    EXPECT_LT(alongY.x, o.x);
}

TEST(View, APointBeyondThePixelRangeIsRefused)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.ScaleX() = 1e30f;
    try {
        (void)TGraph3DInspector(graph).Project(Point3D(100, 0, 0));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
}

TEST(View, TheEyeLiesFarAboveTheCentreOnTheSideOfGrowingXAndY)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.Centre() = Point3D(50, 50, 43.77f);
    // The eye is placed relative to the centre, so the centre must be set before this call.
    TGraph3DInspector(graph).CalcEyePoint();
    const TPoint3D eye = graph.GetEye();
    // d = cos φ × 10000 ≈ 8660; x = d cos θ, y = d sin θ, z = -sin φ × 10000 = 5000.
    EXPECT_NEAR(eye.x, 50 + 4330.1, 1);
    EXPECT_NEAR(eye.y, 50 + 7500.0, 1);
    EXPECT_NEAR(eye.z, 43.77 + 5000, 1);
}

TEST(View, HorizontalDistanceIgnoresHeight)
{
    // The result is the squared distance, with no root taken: 3² + 4² = 25, and the height of 100
    // adds nothing.
    EXPECT_EQ(TGraph3DInspector::Distance2D(Point3D(0, 0, 0), Point3D(3, 4, 100)), 25.0f);
    EXPECT_EQ(TGraph3DInspector::Distance2D(Point3D(1, 2, 3), Point3D(1, 2, -3)), 0.0f);
    EXPECT_EQ(TGraph3DInspector::Distance2D(Point3D(-1, -1, 0), Point3D(1, 1, 0)), 8.0f);
    // 1e20 squared is 1e40, beyond the largest single of about 3.4e38. The overflow is raised as
    // an exception and not returned as infinity.
    EXPECT_THROW((void)TGraph3DInspector::Distance2D(Point3D(1e20f, 0, 0), Point3D(0, 0, 0)),
                 EOverflow);
}

TEST(View, DistancesWithinAHalfCompareAsEqual)
{
    // Two cells, the nearer first. Sorting two elements swaps them unless the second is
    // strictly farther, so "equal" shows as a swap.
    const struct {
        TPoint3D Second;  // squared distance from the eye at the origin
        bool Swapped;
    } cases[] = {
        {{0.5f, 0.25f, 0}, true},    // 0.3125 apart
        {{0.5f, 0.5f, 0}, true},     // 0.5: a half rounds to 0
        {{0.75f, 0.25f, 0}, false},  // 0.625
        {{1, 0.5f, 0}, false},       // 1.25
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        TGraph3DInspector inspect(graph);
        inspect.Eye() = Point3D(0, 0, 0);
        // The first cell stands right above the eye, so its horizontal distance is 0 and the
        // difference between the two cells is simply the second one's squared distance.
        inspect.SetTrapezes({CellAt(Point3D(0, 0, 7)), CellAt(c.Second)});
        TGraph3DInspector(graph).SortTrapezes();
        EXPECT_EQ(graph.GetTrapezes()[0].get().Centroid == c.Second, c.Swapped) << c.Second.x;
        // Only the comparison rounds; the distance kept in the cell is the exact result of
        // Distance2D.
        EXPECT_EQ(graph.GetTrapezes()[c.Swapped ? 0 : 1].get().Distance,
                  TGraph3DInspector::Distance2D(c.Second, Point3D(0, 0, 0)));
    }
}

// The list's comparison as written: the sign of the rounded difference.
int ByDistance(const TTrapeze& A, const TTrapeze& B)
{
    // Rounding makes "equal" depend on the pair: 0 and 0.4 tie, 0.4 and 0.8 tie, yet 0 and 0.8 do
    // not. The final order therefore depends on the sorting algorithm and the starting order, and
    // std::sort must not be given this comparison. The result needs 64 bits, as squared distances
    // here reach 1e14.
    const int64_t r = Round(static_cast<long double>(A.Distance) - B.Distance);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

TEST(View, SortingKeepsTheListsOwnOrderAcrossAngleChanges)
{
    // The sort must give exactly the order the list's quicksort gives on the cells
    // themselves, starting each time from the order the previous sort left.
    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    TGraph3DInspector(graph).BuildTrapezes();
    // Copied before the first sort, so both lists start from the order in which the cells were
    // built.
    std::vector<TTrapeze> expected = ToVector(graph.GetTrapezes());
    for (int32_t theta : {60, 45, 90, 0, 200, 201}) {
        graph.SetTheta(theta);
        TGraph3DInspector(graph).CalcEyePoint();
        for (TTrapeze& cell : expected)
            cell.Distance = TGraph3DInspector::Distance2D(cell.Centroid, graph.GetEye());
        // Sorted in place and carried over to the next angle, just as the control's own list is.
        // Starting again from the built order could place ties differently.
        graph3d::ListSort(std::span<TTrapeze>(expected), ByDistance);

        TGraph3DInspector(graph).SortTrapezes();
        const TTrapezeRange cells = graph.GetTrapezes();
        ASSERT_EQ(cells.size(), expected.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            ASSERT_EQ(cells[i].get().Centroid, expected[i].Centroid) << theta << " at " << i;
            ASSERT_EQ(cells[i].get().Line, expected[i].Line) << theta << " at " << i;
            ASSERT_EQ(cells[i].get().Distance, expected[i].Distance) << theta << " at " << i;
        }
        // A stricter check than the comparison itself promises. It can hold here because the
        // squared distances are around 8660², or 75 million, where neighbouring singles are 8
        // apart: two distances are either the same or differ by far more than a half.
        EXPECT_TRUE(std::is_sorted(
            cells.begin(), cells.end(),
            [](const TTrapeze& a, const TTrapeze& b) { return a.Distance < b.Distance; }))
            << "nearest first at " << theta;
    }
}

TEST(View, SmallDistancesWhereAHalfDecidesSortAsTheListDoes)
{
    // Distances of a few units in steps of 1/64, where differences of exactly a half and
    // less are common, with some very small and some large ones mixed in; the eye moves
    // between sorts so each starts from the order the last one left.
    std::vector<TTrapeze> cells;
    // Points on a grid of eighths. The eyes below lie on eighths too, which is what keeps these
    // squared distances in multiples of 1/64.
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j)
            cells.push_back(CellAt(Point3D(i / 8.0f, j / 8.0f, 0)));
    // The extremes: 0.70710677 squared is almost exactly a half, 1e-20 squared is near the bottom
    // of the single range, and 1e7 squared is 1e14, whose differences overflow 32 bits.
    for (float far : {1e-20f, 3e-5f, 0.70710677f, 1e3f, 4096.25f, 1e7f})
        for (int k = 0; k < 5; ++k)
            cells.push_back(CellAt(Point3D(far, k / 4.0f, 0)));
    // The copy has to be taken before the cells are moved into the control.
    std::vector<TTrapeze> expected = cells;

    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.SetTrapezes(std::move(cells));
    // The last eye repeats the first, but the sort now starts from another order, so ties may fall
    // differently and both lists must still agree.
    for (TPoint3D eye : {Point3D(0, 0, 0), Point3D(0.375f, -0.25f, 0), Point3D(1.5f, 1.25f, 0),
                         Point3D(0, 0, 0)}) {
        inspect.Eye() = eye;
        for (TTrapeze& cell : expected)
            cell.Distance = TGraph3DInspector::Distance2D(cell.Centroid, eye);
        graph3d::ListSort(std::span<TTrapeze>(expected), ByDistance);

        TGraph3DInspector(graph).SortTrapezes();
        const TTrapezeRange sorted = graph.GetTrapezes();
        ASSERT_EQ(sorted.size(), expected.size());
        for (size_t i = 0; i < sorted.size(); ++i) {
            ASSERT_EQ(sorted[i].get().Centroid, expected[i].Centroid) << eye.x << " at " << i;
            ASSERT_EQ(sorted[i].get().Distance, expected[i].Distance) << eye.x << " at " << i;
        }
    }
}

TEST(View, ALoneCellIsNeverSorted)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.SetTrapezes({CellAt(Point3D(3, 4, 0))});
    // A squared distance is never negative, so if -1 is still there after the sort, no distance
    // was computed for the lone cell.
    inspect.Cells()[0].Distance = -1;
    TGraph3DInspector(graph).SortTrapezes();
    EXPECT_EQ(graph.GetTrapezes()[0].get().Distance, -1);
    inspect.SetTrapezes({});
    TGraph3DInspector(graph).SortTrapezes();
    EXPECT_TRUE(graph.GetTrapezes().empty());
}

TEST(View, ADistanceBeyondSingleLeavesTheOrderAsItWas)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.Eye() = Point3D(0, 0, 0);
    // The order 2, 1 is wrong on purpose, so a sort that ran would show, and the cell that
    // overflows comes last, after two good distances (4 and 1) could have been worked out.
    inspect.SetTrapezes(
        {CellAt(Point3D(2, 0, 0)), CellAt(Point3D(1, 0, 0)), CellAt(Point3D(1e20f, 0, 0))});
    // A marker that matches neither good distance. It must survive in each cell, so no distance
    // may be stored until all of them have been computed.
    for (TTrapeze& cell : inspect.Cells())
        cell.Distance = 9;
    EXPECT_THROW(TGraph3DInspector(graph).SortTrapezes(), EOverflow);
    EXPECT_EQ(graph.GetTrapezes()[0].get().Centroid.x, 2.0f);
    EXPECT_EQ(graph.GetTrapezes()[1].get().Centroid.x, 1.0f);
    for (const TTrapeze& cell : graph.GetTrapezes())
        EXPECT_EQ(cell.Distance, 9);
}

TEST(View, WaterModesFlattenOrCutTheOutline)
{
    // One cell whose corners normalise to the heights 0, 40, 80 and 100 (the range is 100).
    const float heights[4] = {0, 40, 80, 100};
    const struct {
        TWaterMode Mode;
        float Level;
        float Expected[4];
    } cases[] = {
        {wmNone, 50, {0, 40, 80, 100}}, {wmAbove, 50, {50, 50, 80, 100}},
        {wmBelow, 50, {0, 40, 50, 50}}, {wmAbove, 95, {95, 95, 95, 100}},
        {wmBelow, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        for (int k = 0; k < 2; ++k) {
            auto line = std::make_unique<TGraphLine>(2);
            line->StartPoint = Point3D(0, static_cast<float>(k), 0);
            line->EndPoint = Point3D(1, static_cast<float>(k), 0);
            // Corners 0 and 1 lie on line 0, corners 3 and 2 on line 1.
            line->SetValue(0, heights[k == 0 ? 0 : 3]);
            line->SetValue(1, heights[k == 0 ? 1 : 2]);
            graph.AddLine(std::move(line));
        }
        TGraph3DInspector(graph).BuildTrapezes();
        ASSERT_EQ(graph.GetTrapezes().size(), 1u);
        TGraph3DInspector inspect(graph);
        inspect.WaterMode() = c.Mode;
        inspect.WaterLevel() = c.Level;
        // The heights span exactly 0 to 100, so normalising leaves them as they are and the water
        // level can be read on the same scale.
        TGraph3DInspector(graph).ProjectTrapezes();
        const TTrapeze& cell = graph.GetTrapezes()[0];
        for (int n = 0; n < 4; ++n) {
            // The water changes only the screen points; the corners keep their true heights. With
            // wmAbove at 50, the corner at 40 still stores 40 but is drawn where a point at height
            // 50 would be.
            ASSERT_EQ(cell.Corners[n].z, heights[n]);
            const TPoint3D flat = Point3D(cell.Corners[n].x, cell.Corners[n].y, c.Expected[n]);
            EXPECT_EQ(cell.Screen[n], TGraph3DInspector(graph).Project(flat))
                << static_cast<int>(c.Mode) << " corner " << n;
        }
    }
}

TEST(View, AnUnknownWaterModeLeavesTheScreenPointsAsTheyWere)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    TTrapeze cell{};
    for (int n = 0; n < 4; ++n)
        cell.Screen[n] = Point(-7, n);
    // The corners are all zero and would project to the origin, (50, 40) on a new control, so
    // these marker points survive only if nothing is written.
    inspect.SetTrapezes({cell});
    inspect.WaterMode() = static_cast<TWaterMode>(3);
    TGraph3DInspector(graph).ProjectTrapezes();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(graph.GetTrapezes()[0].get().Screen[n], Point(-7, n));
    EXPECT_EQ(inspect.ClampToWater(99), 99.0f);
}

TEST(View, WaterClampKeepsTheLevelItself)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    inspect.WaterLevel() = 40;
    // Values on the level, just to either side and far away. wmAbove lifts 39.9 to 40 and leaves
    // 41 alone, wmBelow lowers 40.1 to 40 and leaves 39 alone, and wmNone passes even 1e30
    // through.
    const struct {
        TWaterMode Mode;
        float z, Expected;
    } cases[] = {
        {wmAbove, 40, 40}, {wmAbove, 39.9f, 40}, {wmAbove, 41, 41}, {wmAbove, -1e30f, 40},
        {wmBelow, 40, 40}, {wmBelow, 40.1f, 40}, {wmBelow, 39, 39}, {wmNone, 1e30f, 1e30f},
    };
    for (const auto& c : cases) {
        inspect.WaterMode() = c.Mode;
        EXPECT_EQ(inspect.ClampToWater(c.z), c.Expected) << static_cast<int>(c.Mode) << " " << c.z;
    }
}
