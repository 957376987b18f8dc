// The display setters: what each stores, and exactly what it draws on the control's canvas.

#include "Inspector.h"
#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace graph3d;

namespace
{

class SettersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Graph.SetSize(497, 479);
        Graph.AfterDraw = [this](TObject*) { ++AfterDrawCalls; };
    }

    // Recorder is declared after Graph and is therefore destroyed first. The redirection has to
    // end here, or the control would keep a pointer to a recorder that is gone.
    void TearDown() override { Graph.RedirectCanvas(nullptr); }

    // The demonstration mesh drawn once on the surface; from then on the control's own
    // drawing goes to the recorder.
    void DrawDemoThenRecord()
    {
        AddDemoSurface(Graph);
        Graph.Paint();
        Record();
    }

    // Starts a new measurement, so that later checks see only what is drawn from here on. It can
    // be called again within a test.
    void Record()
    {
        Graph.RedirectCanvas(&Recorder);
        Recorder.Clear();
        AfterDrawCalls = 0;
    }

    // An empty log gives false, so a setter that draws nothing at all does not pass for one that
    // draws only cells.
    bool OnlyPolygons() const
    {
        for (const TDrawRecord& r : Recorder.Log())
            if (r.Kind != TDrawKind::Polygon)
                return false;
        return !Recorder.Empty();
    }

    // A full drawing starts by clearing the client area and fires AfterDraw.
    bool DrewInFull() const
    {
        // The count of exactly 1 also rules out a setter that draws the whole picture twice.
        return Recorder.FirstIndex(TDrawKind::FillRect) == 0 && AfterDrawCalls == 1;
    }

    // Cells are kept nearest first and drawn from the other end. It takes a copied vector rather
    // than the graph, so a test can compare with the cells from before a change.
    TOutlines FarthestFirst(const std::vector<TTrapeze>& Cells) const
    {
        TOutlines result;
        for (auto it = Cells.rbegin(); it != Cells.rend(); ++it)
            result.emplace_back(std::begin(it->Screen), std::end(it->Screen));
        return result;
    }

    TOutlines DrawnOutlines() const { return OutlinesOf(Recorder.Polygons()); }

    TGraph3D Graph{nullptr};
    TRecordingCanvas Recorder{Rect(0, 0, 497, 479)};
    int AfterDrawCalls = 0;
};

TEST_F(SettersTest, ShowFrameDrawsOrErasesOnlyTheFrame)
{
    DrawDemoThenRecord();
    Graph.SetShowFrame(false);
    EXPECT_FALSE(Graph.GetShowFrame());
    // The path goes up the left edge, along the top, down the right edge at 496 and back along the
    // bottom at 478, the last column and row of a 497 by 479 control. It starts one row below the
    // bottom.
    const std::vector<TPoint> path = {Point(0, 479), Point(0, 0), Point(496, 0), Point(496, 478),
                                      Point(0, 478)};
    // The first record is the move to the start; each line then adds only its end point. One move
    // and four lines make the five records expected below.
    auto pathOf = [this] {
        std::vector<TPoint> points = {Recorder.Log().at(0).Points[0]};
        for (const TDrawRecord& r : Recorder.Lines())
            points.push_back(r.Points[1]);
        return points;
    };
    ASSERT_EQ(Recorder.Log().size(), 5u);
    EXPECT_EQ(pathOf(), path);
    for (const TDrawRecord& r : Recorder.Lines()) {
        // The frame is erased by drawing the same path again in the control's background colour,
        // so nothing else needs to be redrawn.
        EXPECT_EQ(r.Pen.Color, Graph.Color());
        EXPECT_EQ(r.Pen.Width, 1);
    }

    Recorder.Clear();
    Graph.SetShowFrame(false);
    EXPECT_TRUE(Recorder.Empty());

    Graph.SetShowFrame(true);
    ASSERT_EQ(Recorder.Log().size(), 5u);
    EXPECT_EQ(pathOf(), path);
    const auto lines = Recorder.Lines();
    // In path order these are the left and top edges in the shadow colour, then the right and
    // bottom edges in the highlight colour.
    EXPECT_EQ(lines[0].Pen.Color, clBtnShadow);
    EXPECT_EQ(lines[1].Pen.Color, clBtnShadow);
    EXPECT_EQ(lines[2].Pen.Color, clBtnHighlight);
    EXPECT_EQ(lines[3].Pen.Color, clBtnHighlight);
    EXPECT_EQ(AfterDrawCalls, 0);
}

struct TRedrawCase {
    const char* Name;
    std::function<void(TGraph3D&)> Change;
    // Whether repeating the same call draws again.
    bool RepeatDraws;
};

class RedrawingSetterTest : public SettersTest, public ::testing::WithParamInterface<TRedrawCase>
{
};

TEST_P(RedrawingSetterTest, DrawsInFullOnceForAChange)
{
    DrawDemoThenRecord();
    GetParam().Change(Graph);
    EXPECT_TRUE(DrewInFull());

    Record();
    GetParam().Change(Graph);
    EXPECT_EQ(DrewInFull(), GetParam().RepeatDraws);
    // Not having drawn in full could still mean a partial drawing, so the recorder must be empty
    // as well.
    if (!GetParam().RepeatDraws) {
        EXPECT_TRUE(Recorder.Empty());
    }
}

// The two switches compare with the value they hold and ignore a repeat. The water level does not:
// setting the same mode and level draws the whole picture again.
INSTANTIATE_TEST_SUITE_P(
    Setters, RedrawingSetterTest,
    ::testing::Values(
        TRedrawCase{"DrawAxesOff", [](TGraph3D& g) { g.SetDrawAxes(false); }, false},
        TRedrawCase{"DrawHiddenLinesOff", [](TGraph3D& g) { g.SetDrawHiddenLines(false); }, false},
        // A font object other than the canvas's own is assigned, even when equal.
        TRedrawCase{"FontCopy",
                    [](TGraph3D& g) {
                        g.SetFont(TFont{"Serif", -20});
                    },
                    true},
        TRedrawCase{"WaterLevel", [](TGraph3D& g) { g.SetWaterLevel(wmAbove, 60); }, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SettersTest, DrawAxesOffLeavesTheAxesOut)
{
    DrawDemoThenRecord();
    Graph.SetDrawAxes(false);
    for (const TDrawRecord& r : Recorder.Lines())
        EXPECT_NE(r.Pen.Color, Graph.GetAxesColor());
    // 88 lines of 88 values give 87 * 87 = 7569 cells. The count also shows that a drawing took
    // place, since the loop above would pass on an empty log.
    EXPECT_EQ(Recorder.Count(TDrawKind::Polygon), 7569u);
}

TEST_F(SettersTest, HiddenLinesOnFillsTheLastRecalculatedCellsOverThePicture)
{
    AddDemoSurface(Graph);
    Graph.SetDrawHiddenLines(false);
    // Copies the cells while they match the picture. Switching hidden lines off has just drawn in
    // full, and the changes that follow stay pending.
    const std::vector<TTrapeze> before = ToVector(Graph.GetTrapezes());
    // None of these is applied before the next recalculation.
    Graph.SetTheta(100);
    Graph.SetZoomX(1);
    Graph.SetPan(Point(30, 30));
    Graph.SetDataColor(clRed);

    Record();
    Graph.SetDrawHiddenLines(true);
    EXPECT_TRUE(OnlyPolygons());
    EXPECT_TRUE(SameOutlines(DrawnOutlines(), FarthestFirst(before)));
    for (const TDrawRecord& r : Recorder.Polygons()) {
        // Black is the colour of the last recalculation; the red set above is still pending. The
        // solid fill in the background colour is what covers the lines behind each cell.
        EXPECT_EQ(r.Pen.Color, clBlack);
        EXPECT_EQ(r.Brush, (TBrush{Graph.Color(), bsSolid}));
    }
    EXPECT_EQ(AfterDrawCalls, 0);
}

TEST_F(SettersTest, UseColorsRecolorsTheCellsOverThePictureAndBack)
{
    DrawDemoThenRecord();
    const std::vector<TTrapeze> before = ToVector(Graph.GetTrapezes());

    Graph.SetUseColors(true);
    EXPECT_TRUE(Graph.GetUseColors());
    EXPECT_TRUE(OnlyPolygons());
    // Only the colours were stale: same order, same screen points.
    EXPECT_TRUE(SameOutlines(DrawnOutlines(), FarthestFirst(before)));
    // The colours of the ten bands, 0 to 9. Each cell must use one of them, and more than two must
    // occur, so a surface drawn in a single colour fails.
    std::set<TColor> bandColours;
    for (int32_t k = 0; k < 10; ++k)
        bandColours.insert(Graph.GetIsodose(k).Color);
    std::set<TColor> drawn;
    for (const TDrawRecord& r : Recorder.Polygons())
        drawn.insert(r.Pen.Color);
    EXPECT_GT(drawn.size(), 2u);
    for (TColor c : drawn)
        EXPECT_TRUE(bandColours.count(c)) << c;

    Record();
    Graph.SetUseColors(true);
    EXPECT_TRUE(Recorder.Empty());

    Graph.SetUseColors(false);
    EXPECT_TRUE(OnlyPolygons());
    for (const TDrawRecord& r : Recorder.Polygons())
        EXPECT_EQ(r.Pen.Color, Graph.GetDataColor());
    EXPECT_EQ(AfterDrawCalls, 0);
}

TEST_F(SettersTest, UseColorsAppliesWhatElseIsPending)
{
    DrawDemoThenRecord();
    const TOutlines before = FarthestFirst(ToVector(Graph.GetTrapezes()));
    // The turned view makes more than the colours stale, so the next call recalculates everything.
    // The outlines must then match the new cells and differ from the old ones, yet the picture is
    // still not cleared first.
    Graph.SetTheta(200);
    Graph.SetUseColors(true);
    EXPECT_TRUE(OnlyPolygons());
    EXPECT_TRUE(SameOutlines(DrawnOutlines(), FarthestFirst(ToVector(Graph.GetTrapezes()))));
    EXPECT_NE(DrawnOutlines(), before);
}

TEST_F(SettersTest, FontIsTheCanvasFontAndSettingItselfDrawsNothing)
{
    DrawDemoThenRecord();
    Graph.SetCaption("Font");
    Recorder.Clear();
    // The addresses are compared, not the values: GetFont gives the canvas's own font object. That
    // is how setting it to itself can be recognised and skipped.
    EXPECT_EQ(&Graph.GetFont(), &Graph.Canvas().Font);

    Graph.SetFont(Graph.GetFont());
    EXPECT_TRUE(Recorder.Empty());

    const TFont big{"Serif", -24, clRed, true, false};
    Graph.SetFont(big);
    EXPECT_EQ(Graph.GetFont(), big);
    const auto texts = Recorder.Texts();
    // Stops the test here if nothing was drawn, because the next checks read the first text.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].Text, "Font");
    EXPECT_EQ(texts[0].Font, big);
    for (const TDrawRecord& t : texts) {
        EXPECT_EQ(t.Font.Name, "Serif");
        EXPECT_EQ(t.Font.Height, -24);
    }
}

TEST_F(SettersTest, CaptionIsTrimmedAndDrawnOverThePicture)
{
    DrawDemoThenRecord();
    // The entries depend on their order, as each starts from the caption the one before it stored.
    // The second draws nothing because the trimmed first entry is already "Surface". Control
    // characters such as \x01 and \x1f are trimmed at the ends like blanks, while the space
    // between the words stays.
    struct {
        const char* Given;
        const char* Stored;
        bool Draws;
    } steps[] = {
        {"  Surface \t\r\n", "Surface", true},
        {"Surface", "Surface", false},
        {"\x01 Two words\x1f", "Two words", true},
        {" \t\n ", "", false},  // stores the empty caption, draws nothing
        {"", "", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Given);
        Recorder.Clear();
        Graph.SetCaption(step.Given);
        EXPECT_EQ(Graph.GetCaption(), step.Stored);
        if (!step.Draws) {
            EXPECT_TRUE(Recorder.Empty());
            continue;
        }
        // The text is the only record: the caption before it is not erased, and the picture is not
        // redrawn. The clear brush lets the picture show behind the letters.
        ASSERT_EQ(Recorder.Log().size(), 1u);
        const TDrawRecord& text = Recorder.Log()[0];
        EXPECT_EQ(text.Kind, TDrawKind::TextOut);
        EXPECT_EQ(text.Text, step.Stored);
        EXPECT_EQ(text.Points[0], Point(15, 15));
        EXPECT_EQ(text.Brush.Style, bsClear);
    }
}

TEST_F(SettersTest, AxisLabelsDrawNothingAndShowAtTheNextDrawing)
{
    DrawDemoThenRecord();
    Graph.SetLabelX("East");
    Graph.SetLabelY("North");
    EXPECT_TRUE(Recorder.Empty());
    EXPECT_EQ(Graph.GetLabelX(), "East");
    EXPECT_EQ(Graph.GetLabelY(), "North");

    Graph.Paint();
    std::vector<std::string> texts;
    for (const TDrawRecord& t : Recorder.Texts())
        texts.push_back(t.Text);
    // The value label comes last. Its part in brackets is not in any label set here; the build
    // appends it to the base text.
    EXPECT_EQ(texts, (std::vector<std::string>{"East", "North", "Val (2.5E3 Pi)"}));
}

TEST_F(SettersTest, LabelZReplacesTheBaseThatTheNextBuildExtends)
{
    DrawDemoThenRecord();
    ASSERT_EQ(Graph.GetLabelZ(), "Val (2.5E3 Pi)");

    // The shown label is compared, so the default base still counts as a change.
    Graph.SetLabelZ("Val");
    EXPECT_EQ(Graph.GetLabelZ(), "Val");
    EXPECT_TRUE(Recorder.Empty());
    // This drawing does not rebuild the mesh, so the label appears exactly as set, without a part
    // in brackets.
    Graph.Paint();
    EXPECT_EQ(Recorder.Texts().back().Text, "Val");

    Graph.SetLabelZ("Height");
    // The demonstration lines are numbered 0 to 87, so this adds the next one. It makes the mesh
    // stale, and the following Paint rebuilds it and extends the new base.
    Graph.AddLine(MakeDemoLine(88));
    Graph.Paint();
    // A search from the end that may match only at position 0 is a test for the beginning of the
    // string. What stands in the brackets depends on the data and is left open.
    EXPECT_EQ(Graph.GetLabelZ().rfind("Height (", 0), 0u) << Graph.GetLabelZ();

    // Setting the label as shown changes nothing, not even the base.
    const std::string shown = Graph.GetLabelZ();
    Graph.SetLabelZ(shown);
    Graph.AddLine(MakeDemoLine(89));
    Graph.Paint();
    EXPECT_EQ(Graph.GetLabelZ().rfind("Height (", 0), 0u) << Graph.GetLabelZ();
}

// The whole value is held, not its low byte: 200 is not -56, 356 not 100.
TEST_F(SettersTest, ViewPercentageIsHeldWithinOneToHundred)
{
    DrawDemoThenRecord();
    constexpr int Lowest = std::numeric_limits<int>::min(),
                  Highest = std::numeric_limits<int>::max();
    // 257 is the telling case: its low byte is 1, a valid percentage, so cutting the value down
    // before checking it would store 1 instead of 100.
    const std::pair<int, int8_t> cases[] = {{-128, 1},  {0, 1},         {1, 1},     {50, 50},
                                            {100, 100}, {101, 100},     {127, 100}, {200, 100},
                                            {256, 100}, {257, 100},     {356, 100}, {-56, 1},
                                            {-255, 1},  {Highest, 100}, {Lowest, 1}};
    for (const auto& [given, stored] : cases) {
        Graph.SetViewPercentage(given);
        EXPECT_EQ(Graph.GetViewPercentage(), stored) << given;
    }
    EXPECT_TRUE(Recorder.Empty());
}

TEST_F(SettersTest, ScrollSpeedIsHeldWithinNoneToTwoHundredFiftyFive)
{
    DrawDemoThenRecord();
    constexpr int Lowest = std::numeric_limits<int>::min(),
                  Highest = std::numeric_limits<int>::max();
    // The limits apply to the whole number here too. By low byte alone, 256 would become 0, 300
    // would become 44 and -1 would become 255.
    const std::pair<int, uint8_t> cases[] = {{0, 0},     {7, 7},         {255, 255},
                                             {256, 255}, {300, 255},     {-1, 0},
                                             {-200, 0},  {Highest, 255}, {Lowest, 0}};
    for (const auto& [given, stored] : cases) {
        Graph.SetScrollSpeed(given);
        EXPECT_EQ(Graph.GetScrollSpeed(), stored) << given;
    }
    EXPECT_TRUE(Recorder.Empty());
}

TEST_F(SettersTest, LineRangeIsHeldWithinTheLinesPresent)
{
    // Without lines any value gives -1, even 0 and 5, so -1 stands for an empty range.
    const std::pair<int32_t, int32_t> empty[] = {{-3, -1}, {0, -1}, {5, -1}};
    for (const auto& [given, stored] : empty) {
        Graph.SetFirstLine(given);
        Graph.SetLastLine(given);
        EXPECT_EQ(Graph.GetFirstLine(), stored) << given;
        EXPECT_EQ(Graph.GetLastLine(), stored) << given;
    }

    DrawDemoThenRecord();
    const std::pair<int32_t, int32_t> held[] = {{-3, 0},  {0, 0},   {40, 40},
                                                {87, 87}, {88, 87}, {1000, 87}};
    // The two bounds are held to the lines present, not to each other: when the first line is set
    // to 40, the last still stands at 0 from the entry before, and 40 is kept.
    for (const auto& [given, stored] : held) {
        Graph.SetFirstLine(given);
        Graph.SetLastLine(given);
        EXPECT_EQ(Graph.GetFirstLine(), stored) << given;
        EXPECT_EQ(Graph.GetLastLine(), stored) << given;
    }
    EXPECT_TRUE(Recorder.Empty());
}

TEST_F(SettersTest, WaterLevelOutsideTheRangeFailsAndChangesNothing)
{
    DrawDemoThenRecord();
    // 100.001 lies just above the limit. NaN compares false with every number, so a check that
    // only looks for values below 0 or above 100 would let it through.
    const float bad[] = {101, -0.5f, 100.001f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float level : bad) {
        SCOPED_TRACE(level);
        try {
            Graph.SetWaterLevel(wmAbove, level);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Waterlevel-percentage must be betwenn 0 and 100");
        }
        // The mode must be unchanged as well as the level, so the level has to be checked before
        // either is stored.
        EXPECT_EQ(Graph.GetWaterMode(), wmNone);
        EXPECT_EQ(Graph.GetWaterLevel(), 95.0f);
    }
    EXPECT_TRUE(Recorder.Empty());
}

TEST_F(SettersTest, WaterLevelFlattensTheSurfaceAtOnce)
{
    DrawDemoThenRecord();
    // Both ends of the range are accepted, unlike the values just beyond them. The last round
    // leaves the level at 100, so setting 0 below is a real change.
    for (float level : {0.0f, 100.0f}) {
        Graph.SetWaterLevel(wmBelow, level);
        EXPECT_EQ(Graph.GetWaterLevel(), level);
        EXPECT_EQ(Graph.GetWaterMode(), wmBelow);
    }
    // Cut off at 0, every corner lies in the ground plane.
    Record();
    Graph.SetWaterLevel(wmBelow, 0);
    EXPECT_TRUE(DrewInFull());
    // Counts the corners whose screen point differs from the projection of the same x and y at
    // height 0. Any corner still raised above the ground makes the sum positive.
    int raised = 0;
    for (const TTrapeze& cell : Graph.GetTrapezes())
        for (int n = 0; n < 4; ++n)
            raised += cell.Screen[n] != TGraph3DInspector(Graph).Project(
                                            Point3D(cell.Corners[n].x, cell.Corners[n].y, 0));
    EXPECT_EQ(raised, 0);
}

}  // namespace
