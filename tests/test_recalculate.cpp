// Recalculation runs exactly the steps the change flags call for; a size change re-centres
// at once. Observed through the results: colours, screen points, depth order, scale, pan.

#include "Inspector.h"
#include "support/DemoGraph.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace graph3d;

namespace
{

// Copies the results of one recalculation, so that two of them can be compared part by part.
// Colors is sorted and ignores list order, while Screens and Order keep it.
struct TSnapshot {
    // Each cell's colour keyed by its centroid, so that a new depth order alone is no change.
    std::vector<std::tuple<float, float, float, TColor>> Colors;
    std::vector<std::vector<TPoint>> Screens;
    std::vector<TPoint3D> Order;  // centroids in list order
    float ScaleX;
    TPoint Origin;

    explicit TSnapshot(TGraph3D& g) : ScaleX(g.GetScaleX()), Origin(g.GetOrigin())
    {
        for (const TTrapeze& t : g.GetTrapezes()) {
            Colors.emplace_back(t.Centroid.x, t.Centroid.y, t.Centroid.z, t.Color);
            Screens.emplace_back(std::begin(t.Screen), std::end(t.Screen));
            Order.push_back(t.Centroid);
        }
        std::sort(Colors.begin(), Colors.end());
    }
};

// Reads the five change flags through the inspector. A successful Recalculate must have lowered
// them, whichever one was raised.
void ExpectFlagsClear(TGraph3D& g)
{
    TGraph3DInspector in(g);
    EXPECT_FALSE(in.SizeChanged());
    EXPECT_FALSE(in.PanChanged());
    EXPECT_FALSE(in.AngleChanged());
    EXPECT_FALSE(in.WaterChanged());
    EXPECT_FALSE(in.ColorsChanged());
}

// One change to a built graph and the results it may alter. A false is checked as strictly as a
// true, so needless recomputing that alters a result fails too.
struct TFlagCase {
    const char* Name;
    std::function<void(TGraph3D&)> Change;
    bool Colors, Screens, Order, Scale;  // which results change
};

class RecalculateFlagTest : public ::testing::TestWithParam<TFlagCase>
{
};

TEST_P(RecalculateFlagTest, RecomputesOnlyWhatTheFlagCallsFor)
{
    TGraph3D graph(nullptr);
    graph.SetSize(497, 479);
    AddDemoSurface(graph);
    graph.SetUseColors(true);  // recalculates
    // Set after SetUseColors has built the mesh, because a build puts the pan back to (0, 0).
    graph.SetPan(Point(4, 4));
    // Uses up the flags raised so far, so that the next run sees just the change under test.
    TGraph3DInspector(graph).Recalculate();
    const TSnapshot before(graph);

    GetParam().Change(graph);
    TGraph3DInspector(graph).Recalculate();
    const TSnapshot after(graph);

    EXPECT_EQ(after.Colors != before.Colors, GetParam().Colors);
    EXPECT_EQ(after.Screens != before.Screens, GetParam().Screens);
    EXPECT_EQ(after.Order != before.Order, GetParam().Order);
    EXPECT_EQ(after.ScaleX != before.ScaleX, GetParam().Scale);
    // Without a rebuild nothing re-centres, so the pan stays.
    EXPECT_EQ(graph.GetPan(), GetParam().Name == std::string("Pan") ? Point(11, 1) : Point(4, 4));
    ExpectFlagsClear(graph);
}

// A colour touches no geometry, a pan moves screen points alone, and a zoom changes the scale as
// well. Only the angle alters the depth order. The last lambda turns Name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Flags, RecalculateFlagTest,
    ::testing::Values(
        TFlagCase{"Nothing", [](TGraph3D&) {}, false, false, false, false},
        TFlagCase{"Colors", [](TGraph3D& g) { g.SetIsodose(0, clGreen, 100); }, true, false, false,
                  false},
        TFlagCase{"Pan", [](TGraph3D& g) { g.SetPan(Point(11, 1)); }, false, true, false, false},
        TFlagCase{"Size", [](TGraph3D& g) { g.SetZoomX(1); }, false, true, false, true},
        TFlagCase{"Angle", [](TGraph3D& g) { g.SetTheta(150); }, false, true, true, false},
        TFlagCase{"Water",
                  [](TGraph3D& g) {
                      // These references write the fields directly, so the flag has to be raised
                      // by hand before Recalculate takes notice.
                      TGraph3DInspector in(g);
                      in.WaterMode() = wmBelow;
                      in.WaterLevel() = 50;
                      in.WaterChanged() = true;
                  },
                  true, true, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecalculateTest, PanMovesEveryScreenPointByTheSameOffset)
{
    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    TGraph3DInspector(graph).Recalculate();
    const TSnapshot before(graph);
    graph.SetPan(Point(graph.GetPan().x + 7, graph.GetPan().y - 3));
    TGraph3DInspector(graph).Recalculate();
    const TSnapshot after(graph);
    int moved = 0;
    // A pan leaves the depth order alone, so index i is the same cell in both snapshots. Matches
    // are counted, so one mistake gives one failure instead of thousands.
    for (size_t i = 0; i < before.Screens.size(); ++i)
        for (size_t n = 0; n < 4; ++n)
            moved += after.Screens[i][n] ==
                     Point(before.Screens[i][n].x + 7, before.Screens[i][n].y - 3);
    // 7569 cells with four corners each: 30276 points.
    EXPECT_EQ(moved, 7569 * 4);
}

TEST(RecalculateTest, ABuildReCentresAndDiscardsThePan)
{
    TGraph3D graph(nullptr);
    graph.SetSize(400, 300);
    AddDemoSurface(graph);
    // Set before the first build, which therefore throws it away.
    graph.SetPan(Point(25, 25));
    TGraph3DInspector(graph).Recalculate();
    EXPECT_TRUE(graph.GetMeshBuilt());
    EXPECT_EQ(graph.GetPan(), Point(0, 0));
    // The centre of the data lands in the middle of the surface: half of 400 and half of 300.
    EXPECT_EQ(TGraph3DInspector(graph).Project(graph.GetCentre()), Point(200, 150));
    ExpectFlagsClear(graph);
}

TEST(RecalculateTest, FewerThanTwoLinesRebuildAndReCentreEveryTime)
{
    TGraph3D graph(nullptr);
    // One line cannot form a cell, so no mesh counts as built. The next call therefore builds
    // again and drops the new pan as well.
    AddLineOfHeights(graph, 0, {1, 2, 3});
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        graph.SetPan(Point(9, 9));
        TGraph3DInspector(graph).Recalculate();
        EXPECT_FALSE(graph.GetMeshBuilt());
        EXPECT_EQ(graph.GetPan(), Point(0, 0));
        // The centre (0, 0, 0) lands on the middle pixel.
        EXPECT_EQ(TGraph3DInspector(graph).Project(Point3D(0, 0, 0)), Point(50, 50));
    }
}

TEST(RecalculateTest, AFailingBuildLeavesEveryFlagAsItWas)
{
    TGraph3D graph(nullptr);
    // Both lines hold nothing but the height 5, so the values span no range and the build throws.
    AddLineOfHeights(graph, 0, {5, 5});
    AddLineOfHeights(graph, 1, {5, 5});
    // These four setters and the water flag below raise all five flags, so one lowered too early
    // would show.
    graph.SetPan(Point(3, 3));
    graph.SetZoomX(1);
    graph.SetTheta(10);
    graph.SetDataColor(clRed);
    TGraph3DInspector in(graph);
    in.WaterChanged() = true;
    // The second round shows that the failure repeats: had the first lowered a flag, the work it
    // stands for would be lost.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_THROW(TGraph3DInspector(graph).Recalculate(), Exception);
        EXPECT_FALSE(graph.GetMeshBuilt());
        EXPECT_TRUE(in.PanChanged());
        EXPECT_TRUE(in.SizeChanged());
        EXPECT_TRUE(in.AngleChanged());
        EXPECT_TRUE(in.ColorsChanged());
        EXPECT_TRUE(in.WaterChanged());
        EXPECT_EQ(graph.GetPan(), Point(3, 3));
    }
}

TEST(SizeChangeTest, ReCentresAtOnceWhenCellsExist)
{
    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    TGraph3DInspector(graph).Recalculate();
    graph.SetPan(Point(10, 10));
    graph.SetSize(400, 300);

    // 400 * 0.55 / 100 gives about 2.2 and 300 gives about 1.65. The single 0.55f is widened
    // before the sum and the result rounded once, so that the comparison can be exact.
    EXPECT_EQ(graph.GetScaleX(), ToSingle(400 * static_cast<Extended>(0.55f) / 100));
    EXPECT_EQ(graph.GetScaleY(), ToSingle(300 * static_cast<Extended>(0.55f) / 100));
    EXPECT_EQ(graph.GetPan(), Point(0, 0));
    EXPECT_EQ(TGraph3DInspector(graph).Project(graph.GetCentre()), Point(200, 150));
    // Still raised although the view is centred already, so the next Recalculate does its size
    // step as well.
    EXPECT_TRUE(TGraph3DInspector(graph).SizeChanged());
    EXPECT_EQ(graph.Surface().Width(), 400);
    EXPECT_EQ(graph.Surface().Height(), 300);
}

TEST(SizeChangeTest, WithoutCellsOnlyMarksTheSizeAndResizesTheSurface)
{
    TGraph3D graph(nullptr);
    graph.SetPan(Point(10, 10));
    graph.SetSize(400, 300);

    // Without cells the scale keeps its starting value and the pan its place. The Recalculate
    // below then brings the scale to about 2.2.
    EXPECT_EQ(graph.GetScaleX(), 0.5f);
    EXPECT_EQ(graph.GetPan(), Point(10, 10));
    EXPECT_TRUE(TGraph3DInspector(graph).SizeChanged());
    EXPECT_EQ(graph.Surface().Width(), 400);
    EXPECT_EQ(graph.Surface().Height(), 300);

    TGraph3DInspector(graph).Recalculate();
    EXPECT_EQ(graph.GetScaleX(), ToSingle(400 * static_cast<Extended>(0.55f) / 100));
}

TEST(SizeChangeTest, ASizeTheSurfaceRefusesChangesNothing)
{
    TGraph3D graph(nullptr);
    graph.SetSize(300, 200);
    AddDemoSurface(graph);
    TGraph3DInspector(graph).Recalculate();
    graph.SetPan(Point(10, 10));
    TGraph3DInspector in(graph);
    // Lowered by hand, so that a raised flag afterwards can only come from the refused SetSize.
    in.SizeChanged() = false;
    const TPoint origin = graph.GetOrigin();

    // The surface turns the size down, and the size, scale, origin, pan and flag must all read as
    // before, with no half-made change left.
    EXPECT_THROW(graph.SetSize(100000, 100000), Exception);
    EXPECT_EQ(graph.Width(), 300);
    EXPECT_EQ(graph.Height(), 200);
    EXPECT_EQ(graph.GetScaleX(), ToSingle(300 * static_cast<Extended>(0.55f) / 100));
    EXPECT_EQ(graph.GetScaleY(), ToSingle(200 * static_cast<Extended>(0.55f) / 100));
    EXPECT_EQ(graph.GetOrigin(), origin);
    EXPECT_EQ(graph.GetPan(), Point(10, 10));
    EXPECT_FALSE(in.SizeChanged());
    EXPECT_EQ(graph.Surface().Width(), 300);
}

}  // namespace
