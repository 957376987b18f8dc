// The control core: every default of a new control, the line-length rule of AddLine and
// the ownership of the lines.

#include "Inspector.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace graph3d;

namespace
{

// Builds a line of n samples along x at the given y, from x = 0 to n - 1, so neighbouring samples
// lie one unit apart. Sample i holds i squared, which makes sample 1 equal to 1 whatever the
// length; the tests read that value to see that a line came through intact.
std::unique_ptr<TGraphLine> LineOf(int32_t n, float y)
{
    auto line = std::make_unique<TGraphLine>(n);
    line->StartPoint = Point3D(0, y, 0);
    line->EndPoint = Point3D(static_cast<float>(n - 1), y, 0);
    for (int32_t i = 0; i < n; ++i)
        line->SetValue(i, static_cast<float>(i * i));
    return line;
}

// A line that counts the instances alive, to see who destroys it.
class TCountedLine : public TGraphLine
{
  public:
    explicit TCountedLine(int32_t n) : TGraphLine(n) { ++Alive; }
    // Runs also when the line is deleted through a TGraphLine pointer, since the base destructor
    // is virtual.
    ~TCountedLine() override { --Alive; }
    // Shared by all tests of one program run, so each test that counts sets it to 0 first.
    static inline int Alive = 0;
};

}  // namespace

TEST(Core, NewControlHasThePublishedDefaults)
{
    TGraph3D graph(nullptr);
    EXPECT_EQ(graph.Width(), 100);
    EXPECT_EQ(graph.Height(), 100);
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(graph.GetPhi(), 330);
    // The comparison is exact, so the literal must be a float: 0.55 as a double is a different
    // number.
    EXPECT_EQ(graph.GetZoomX(), 0.55f);
    EXPECT_EQ(graph.GetZoomY(), 0.55f);
    EXPECT_EQ(graph.GetViewPercentage(), 100);
    EXPECT_EQ(graph.GetFirstLine(), -10);
    EXPECT_EQ(graph.GetLastLine(), -9);
    EXPECT_EQ(graph.GetLabelX(), "X");
    EXPECT_EQ(graph.GetLabelY(), "Y");
    EXPECT_EQ(graph.GetLabelZ(), "Val");
    EXPECT_EQ(graph.GetCaption(), "");
    EXPECT_EQ(graph.GetAxesColor(), clBlue);
    EXPECT_EQ(graph.GetDataColor(), clBlack);
    EXPECT_TRUE(graph.GetShowFrame());
    EXPECT_TRUE(graph.GetDrawAxes());
    EXPECT_TRUE(graph.GetDrawHiddenLines());
    EXPECT_FALSE(graph.GetUseColors());
    EXPECT_EQ(graph.GetScrollIndex(), 0);
    EXPECT_EQ(graph.GetScrollSpeed(), 0);
    EXPECT_TRUE(graph.GetIncrementalScroll());
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(graph.GetMouseControl(), mcNone);
    EXPECT_EQ(graph.GetWaterMode(), wmNone);
    EXPECT_EQ(graph.GetWaterLevel(), 95.0f);
    EXPECT_FALSE(graph.GetFixedScale());
    EXPECT_EQ(graph.GetFixedZMin(), 0.0f);
    EXPECT_EQ(graph.GetFixedZMax(), 0.0f);
    EXPECT_FALSE(graph.AfterDraw);
    EXPECT_FALSE(graph.OnScroll);
    EXPECT_FALSE(graph.OnStopScrolling);
}

TEST(Core, NewControlHasItsViewAndMeshState)
{
    TGraph3D graph(nullptr);
    TGraph3DInspector inspect(graph);
    EXPECT_EQ(graph.LineCount(), 0);
    // A length is reported even without lines; the first line added replaces it.
    EXPECT_EQ(graph.GetLineLength(), 50);
    EXPECT_TRUE(graph.GetTrapezes().empty());
    EXPECT_FALSE(graph.GetMeshBuilt());
    EXPECT_EQ(graph.GetCentre(), Point3D(0, 0, 0));
    EXPECT_EQ(graph.GetEye(), Point3D(1, 1, 1));
    EXPECT_EQ(graph.GetPan(), Point(0, -10));
    EXPECT_EQ(graph.GetOrigin(), Point(50, 40));  // (50, 50) moved by the pan
    EXPECT_EQ(graph.GetScaleX(), 0.5f);
    EXPECT_EQ(graph.GetScaleY(), 0.5f);
    // The angle is multiplied in long double and rounded to float once. The factor is a shortened
    // pi / 180, so 60 degrees give 1.04718; a more exact constant could miss the equality.
    EXPECT_EQ(inspect.Theta(), static_cast<float>(60 * 0.017453L));
    EXPECT_EQ(inspect.Phi(), static_cast<float>(330 * 0.017453L));
    // Sine and cosine are taken of the stored float, widened again, not of the unrounded product.
    // The checks are exact, so the rounding has to happen at the same places as in the control.
    const long double theta = inspect.Theta(), phi = inspect.Phi();
    EXPECT_EQ(inspect.SinTheta(), static_cast<float>(std::sin(theta)));
    EXPECT_EQ(inspect.CosTheta(), static_cast<float>(std::cos(theta)));
    EXPECT_EQ(inspect.SinPhi(), static_cast<float>(std::sin(phi)));
    EXPECT_EQ(inspect.CosPhi(), static_cast<float>(std::cos(phi)));

    EXPECT_FALSE(inspect.SizeChanged());
    EXPECT_TRUE(inspect.PanChanged());
    EXPECT_TRUE(inspect.AngleChanged());
    EXPECT_FALSE(inspect.WaterChanged());
    EXPECT_FALSE(inspect.ColorsChanged());
}

TEST(Core, DefaultBandsAreARampOfRedsEndingInYellow)
{
    TGraph3D graph(nullptr);
    for (int32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(graph.GetIsodose(k).Percentage, static_cast<float>(70 + 3 * k)) << k;
        const TColor expected = k == 9 ? clYellow : RGB(25 * static_cast<uint32_t>(k + 1), 0, 0);
        EXPECT_EQ(graph.GetIsodose(k).Color, expected) << k;
    }
}

TEST(Core, FirstLineSetsTheLengthAndLaterLinesMustMatchIt)
{
    TGraph3D graph(nullptr);
    graph.AddLine(LineOf(88, 0));
    EXPECT_EQ(graph.GetLineLength(), 88);
    graph.AddLine(LineOf(88, 1));
    EXPECT_EQ(graph.LineCount(), 2);

    // 50 is the length an empty control reports, which no longer counts once the first line has
    // set 88; 87 and 89 are the nearest misses.
    for (int32_t n : {50, 87, 89, 2}) {
        std::unique_ptr<TGraphLine> rejected = LineOf(n, 2);
        // std::move only casts, so the pointer stays with the caller if AddLine checks the length
        // before it takes the line over. Comparing with this address after the throw shows that it
        // does.
        const TGraphLine* before = rejected.get();
        try {
            graph.AddLine(std::move(rejected));
            ADD_FAILURE() << "accepted a line of " << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Given line does not match: wrong length");
        }
        // The caller still owns the rejected line, intact.
        ASSERT_EQ(rejected.get(), before);
        EXPECT_EQ(rejected->GetCount(), n);
        EXPECT_EQ(rejected->GetValue(1), 1.0f);
        EXPECT_EQ(graph.LineCount(), 2);
        EXPECT_EQ(graph.GetLineLength(), 88);
    }
}

TEST(Core, AnyFirstLineOfTwoOrMoreSamplesIsAccepted)
{
    for (int32_t n : {2, 50, 1000}) {
        // A new control for each length, because the first line fixes the length for those after
        // it.
        TGraph3D graph(nullptr);
        graph.AddLine(LineOf(n, 0));
        EXPECT_EQ(graph.GetLineLength(), n);
        EXPECT_EQ(graph.LineCount(), 1);
        EXPECT_EQ(graph.GetLine(0).GetValue(1), 1.0f);
    }
}

TEST(Core, AddingALineMarksTheMeshStale)
{
    TGraph3D graph(nullptr);
    graph.AddLine(LineOf(3, 0));
    graph.AddLine(LineOf(3, 1));
    // Two lines of 3 samples give (2 - 1) * (3 - 1) = 2 cells. The third line would make it 4, but
    // the count below stays at 2 until the next build.
    TGraph3DInspector(graph).BuildTrapezes();
    ASSERT_TRUE(graph.GetMeshBuilt());
    graph.AddLine(LineOf(3, 2));
    EXPECT_FALSE(graph.GetMeshBuilt());
    EXPECT_EQ(graph.GetTrapezes().size(), 2u);  // nothing is rebuilt until asked
}

TEST(Core, AnEmptyPointerIsRefused)
{
    TGraph3D graph(nullptr);
    EXPECT_THROW(graph.AddLine(nullptr), Exception);
    EXPECT_EQ(graph.LineCount(), 0);
}

TEST(Core, TheControlDestroysTheLinesItHolds)
{
    TCountedLine::Alive = 0;
    {
        TGraph3D graph(nullptr);
        for (int i = 0; i < 3; ++i)
            graph.AddLine(std::make_unique<TCountedLine>(4));
        EXPECT_EQ(TCountedLine::Alive, 3);
    }
    EXPECT_EQ(TCountedLine::Alive, 0);
}

TEST(Core, FreeLinesAndClearAllEmptyTheStores)
{
    TCountedLine::Alive = 0;
    TGraph3D graph(nullptr);
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_unique<TCountedLine>(4);
        line->StartPoint = Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = Point3D(3, static_cast<float>(i), 0);
        line->SetValue(1, 5);
        graph.AddLine(std::move(line));
    }
    // 3 lines of 4 samples give 2 * 3 = 6 cells.
    TGraph3DInspector(graph).BuildTrapezes();
    ASSERT_EQ(graph.GetTrapezes().size(), 6u);

    TGraph3DInspector(graph).FreeTrapezes();
    EXPECT_TRUE(graph.GetTrapezes().empty());
    EXPECT_EQ(graph.LineCount(), 3);

    TGraph3DInspector(graph).BuildTrapezes();
    // Frees only the lines. The cells built from them remain, so the mesh can outlive its lines
    // until it is freed or cleared as well.
    graph.FreeLines();
    EXPECT_EQ(TCountedLine::Alive, 0);
    EXPECT_EQ(graph.LineCount(), 0);
    EXPECT_EQ(graph.GetTrapezes().size(), 6u);

    graph.AddLine(std::make_unique<TCountedLine>(7));  // the store takes any length again
    // ClearAll empties both stores in one call, where FreeLines and FreeTrapezes each leave the
    // other store alone.
    graph.ClearAll();
    EXPECT_EQ(TCountedLine::Alive, 0);
    EXPECT_EQ(graph.LineCount(), 0);
    EXPECT_TRUE(graph.GetTrapezes().empty());
}
