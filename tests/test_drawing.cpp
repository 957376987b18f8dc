// The full drawing, checked from a recorded log: what is drawn, in which order and state.

#include "Inspector.h"
#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace graph3d;

namespace
{

// The tests let the plot draw into a recording canvas and read back the log: the kinds of call,
// their order, and the pen, brush and font in force at each. Expected positions come from the
// plot's own projection and its sorted cells, so order and state are tested here, not the
// projection's arithmetic. The sorted cells run from the nearest to the farthest and are drawn
// from the end. Draw must come before the cells are read, since it is the drawing that builds
// them. Tests that draw repeatedly clear the recorder in between.
struct TAxisEnds {
    const char* Name;
    TPoint3D From;
    TPoint3D To;
};

// The five axis lines in the order they are processed.
const TAxisEnds AxisTable[5] = {
    {"AxisX", {0, 0, 0}, {110, 0, 0}},     {"AxisY", {0, 0, 0}, {0, 110, 0}},
    {"AxisZ", {0, 0, 0}, {0, 0, 110}},     {"EdgeX", {0, 100, 0}, {100, 100, 0}},
    {"EdgeY", {100, 0, 0}, {100, 100, 0}},
};

class DrawingTest : public ::testing::Test
{
  protected:
    // The projected points depend on the size, and the ClearPlot test expects exactly this
    // rectangle.
    void SetUp() override { Graph.SetSize(497, 479); }

    void Draw(bool FireAfterDraw = true)
    {
        TGraph3DInspector(Graph).DrawGraph(Recorder, FireAfterDraw);
    }

    // Axis lines are recognised by pen colour alone, so the axes colour must differ from the
    // colours of the frame in any test that relies on this.
    bool IsAxisLine(const TDrawRecord& r) const
    {
        return r.Kind == TDrawKind::LineTo && r.Pen.Color == Graph.GetAxesColor();
    }

    // Keeps the order of the log, so the result can be compared directly with lines taken from
    // AxisTable in table order.
    std::vector<TDrawRecord> AxisLines(TPenStyle Style) const
    {
        std::vector<TDrawRecord> result;
        for (const TDrawRecord& r : Recorder.Log())
            if (IsAxisLine(r) && r.Pen.Style == Style)
                result.push_back(r);
        return result;
    }

    // Gives start and end in the same form as the Points of a recorded LineTo, which holds both.
    std::vector<TPoint> Ends(const TAxisEnds& Axis) const
    {
        return {TGraph3DInspector(Graph).Project(Axis.From),
                TGraph3DInspector(Graph).Project(Axis.To)};
    }

    // The polygons the cells should give when drawn in `Order` (indices into the sorted cells).
    TOutlines CellOutlines(const std::vector<size_t>& Order) const
    {
        TOutlines result;
        for (size_t i : Order) {
            // The indices hold for the present sorting only; after a change of the view the plot
            // must be drawn again before they are worked out.
            const TTrapeze& cell = Graph.GetTrapezes()[i];
            result.emplace_back(std::begin(cell.Screen), std::end(cell.Screen));
        }
        return result;
    }

    TOutlines DrawnOutlines() const { return OutlinesOf(Recorder.Polygons()); }

    // Cell indices from the farthest (last) down to `Skip`, keeping those `Keep` accepts.
    template <typename Pred> std::vector<size_t> FarthestFirst(size_t Skip, Pred Keep) const
    {
        std::vector<size_t> order;
        // The test comes before the decrement, so the unsigned index is never used after passing
        // zero: 10 cells with Skip 3 give 9 down to 3, and an empty list or a Skip beyond the end
        // gives nothing.
        for (size_t i = Graph.GetTrapezes().size(); i-- > Skip;)
            if (Keep(Graph.GetTrapezes()[i]))
                order.push_back(i);
        return order;
    }

    void ExpectFrameLast() const
    {
        const auto& log = Recorder.Log();
        // Guards the subtraction below, which would wrap round for a shorter log.
        ASSERT_GE(log.size(), 5u);
        const size_t n = log.size();
        EXPECT_EQ(log[n - 5].Kind, TDrawKind::MoveTo);
        // The path starts at the lower left corner; two lines in the shadow colour follow, then
        // two in the highlight colour. A complete drawing ends with it, while one in design mode
        // or with a failed build ends with the caption.
        EXPECT_EQ(log[n - 5].Points[0], Point(0, Graph.Height()));
        const TColor pens[4] = {clBtnShadow, clBtnShadow, clBtnHighlight, clBtnHighlight};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(log[n - 4 + i].Kind, TDrawKind::LineTo);
            EXPECT_EQ(log[n - 4 + i].Pen.Color, pens[i]);
        }
    }

    TGraph3D Graph{nullptr};
    // Declared after Graph and so destroyed before it. A test that redirects the plot's canvas
    // here has to end the redirection itself, or the plot would keep a pointer to a recorder that
    // is gone.
    TRecordingCanvas Recorder;
};

struct TAngleCase {
    int32_t Theta;
    bool Behind[5];  // per line of AxisTable
};

class DrawingOrderTest : public DrawingTest, public ::testing::WithParamInterface<TAngleCase>
{
};

TEST_P(DrawingOrderTest, BehindAxesDashedThenCellsFarthestFirstThenFrontAxesThenFrame)
{
    AddDemoSurface(Graph);
    Graph.SetTheta(GetParam().Theta);
    Draw();

    const auto& log = Recorder.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].Kind, TDrawKind::FillRect);
    EXPECT_EQ(log[0].Rect, Graph.ClientRect());
    EXPECT_EQ(log[0].Brush.Color, Graph.Color());

    TOutlines behind, front;
    // Both groups keep the table's order, so the comparisons below also check the order of the
    // lines within each group.
    for (size_t i = 0; i < 5; ++i)
        (GetParam().Behind[i] ? behind : front).push_back(Ends(AxisTable[i]));
    TOutlines dashed, solid;
    for (const TDrawRecord& r : AxisLines(psDash))
        dashed.push_back(r.Points);
    for (const TDrawRecord& r : AxisLines(psSolid))
        solid.push_back(r.Points);
    EXPECT_EQ(dashed, behind);
    EXPECT_EQ(solid, front);

    const size_t firstCell = Recorder.FirstIndex(TDrawKind::Polygon);
    const size_t lastCell = Recorder.LastIndex(TDrawKind::Polygon);
    // Without a polygon the index would be npos, and the check that the dashed lines come earlier
    // would pass for nothing.
    ASSERT_NE(firstCell, TRecordingCanvas::npos);
    EXPECT_LT(Recorder.LastIndex(
                  TDrawKind::LineTo,
                  [this](const TDrawRecord& r) { return IsAxisLine(r) && r.Pen.Style == psDash; }),
              firstCell);
    // This would also hold if no solid line were found, as npos is the largest index; the
    // comparison of `solid` with `front` above rules that out.
    EXPECT_GT(Recorder.FirstIndex(
                  TDrawKind::LineTo,
                  [this](const TDrawRecord& r) { return IsAxisLine(r) && r.Pen.Style == psSolid; }),
              lastCell);

    EXPECT_TRUE(SameOutlines(DrawnOutlines(),
                             CellOutlines(FarthestFirst(0, [](const TTrapeze&) { return true; }))));
    ExpectFrameLast();
}

// With the default angles the eye lies on the side of growing x and y, so the three axes
// from the origin lie behind the surface; turned half round, the two edges do.
INSTANTIATE_TEST_SUITE_P(Angles, DrawingOrderTest,
                         ::testing::Values(TAngleCase{60, {true, true, true, false, false}},
                                           TAngleCase{240, {false, false, false, true, true}}));

TEST_F(DrawingTest, CellsUseTheirOwnColourAndTheBackgroundBrush)
{
    AddDemoSurface(Graph);
    Graph.SetUseColors(true);
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        Graph.SetDrawHiddenLines(hidden);
        Recorder.Clear();
        Draw();
        const auto cells = Recorder.Polygons();
        // Worked out after Draw, when the cells are built and sorted; the k-th polygon then
        // belongs to cell order[k].
        const auto order = FarthestFirst(0, [](const TTrapeze&) { return true; });
        ASSERT_EQ(cells.size(), order.size());
        std::vector<TColor> bands;
        for (size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(cells[k].Pen.Color, Graph.GetTrapezes()[order[k]].get().Color);
            EXPECT_EQ(cells[k].Brush.Color, Graph.Color());
            // Solid cells in the background colour cover what was drawn farther back, which is why
            // the farthest must come first. With a clear brush everything behind shows through.
            EXPECT_EQ(cells[k].Brush.Style, hidden ? bsSolid : bsClear);
            bands.push_back(cells[k].Pen.Color);
        }
        // The demonstration surface spans several bands.
        std::sort(bands.begin(), bands.end());
        // std::unique drops only equal neighbours, hence the sort before it. More than 2 means at
        // least three different colours.
        EXPECT_GT(std::unique(bands.begin(), bands.end()) - bands.begin(), 2);
    }
}

TEST_F(DrawingTest, AxisLabelsInTheAxesColourAndTheCanvasFontColourKept)
{
    AddDemoSurface(Graph);
    Graph.SetCaption("Caption");
    // A colour the plot does not set itself: the caption must use it as found, the labels must
    // replace it, and it must be back after the drawing.
    Recorder.Font.Color = clGreen;
    Draw();

    const auto texts = Recorder.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Text, "Caption");
    EXPECT_EQ(texts[0].Points[0], Point(15, 15));
    EXPECT_EQ(texts[0].Font.Color, clGreen);
    EXPECT_EQ(texts[0].Brush.Style, bsClear);

    const TPoint endX = TGraph3DInspector(Graph).Project(Point3D(110, 0, 0));
    const TPoint endY = TGraph3DInspector(Graph).Project(Point3D(0, 110, 0));
    const TPoint endZ = TGraph3DInspector(Graph).Project(Point3D(0, 0, 110));
    EXPECT_EQ(texts[1].Text, "X");
    EXPECT_EQ(texts[1].Points[0], endX);
    EXPECT_EQ(texts[2].Text, "Y");
    EXPECT_EQ(texts[2].Points[0], endY);
    EXPECT_EQ(texts[3].Text, Graph.GetLabelZ());
    // Only the Z label is moved off the end of its axis, 5 pixels to the right; X and Y start
    // exactly at theirs.
    EXPECT_EQ(texts[3].Points[0], Point(endZ.x + 5, endZ.y));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(texts[i].Font.Color, Graph.GetAxesColor());
        EXPECT_EQ(texts[i].Brush.Style, bsClear);
    }
    EXPECT_EQ(Recorder.Font.Color, clGreen);
    // The dashes of the axes behind the surface must not stay on the canvas for whoever draws
    // next.
    EXPECT_EQ(Recorder.Pen.Style, psSolid);
}

TEST_F(DrawingTest, AfterDrawFiresOnlyWhenAskedAndAssigned)
{
    AddDemoSurface(Graph);
    Draw(true);  // unassigned: nothing to call

    int calls = 0;
    TObject* sender = nullptr;
    Graph.AfterDraw = [&](TObject* s) {
        ++calls;
        sender = s;
    };
    // The handler is assigned now, so a count of 0 shows that the argument alone suppresses the
    // call.
    Draw(false);
    EXPECT_EQ(calls, 0);
    Draw(true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &Graph);
}

TEST_F(DrawingTest, PaintDrawsInFullOnTheControlsCanvas)
{
    AddDemoSurface(Graph);
    int calls = 0;
    Graph.AfterDraw = [&](TObject*) { ++calls; };
    // Paint takes no canvas as Draw does; it uses the control's own, which is led to the recorder
    // for this one call.
    Graph.RedirectCanvas(&Recorder);
    Graph.Paint();
    Graph.RedirectCanvas(nullptr);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Recorder.FirstIndex(TDrawKind::FillRect), 0u);
    EXPECT_EQ(Recorder.Count(TDrawKind::Polygon), Graph.GetTrapezes().size());
}

TEST_F(DrawingTest, DesignModeDrawsOnlyBackgroundFrameAndCaption)
{
    AddDemoSurface(Graph);
    Graph.SetCaption("Design");
    // Set although data is present: the plot then neither builds cells nor calls AfterDraw, and
    // the whole log is background, a frame of five calls, and caption.
    Graph.SetDesigning(true);
    int calls = 0;
    Graph.AfterDraw = [&](TObject*) { ++calls; };
    Draw();

    std::vector<TDrawKind> kinds;
    for (const TDrawRecord& r : Recorder.Log())
        kinds.push_back(r.Kind);
    const std::vector<TDrawKind> expected = {
        TDrawKind::FillRect, TDrawKind::MoveTo, TDrawKind::LineTo, TDrawKind::LineTo,
        TDrawKind::LineTo,   TDrawKind::LineTo, TDrawKind::TextOut};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Graph.GetMeshBuilt());
}

TEST_F(DrawingTest, EmptyControlDrawsBackgroundFrameCaptionAndFiveAxes)
{
    Graph.SetCaption("Empty");
    int calls = 0;
    Graph.AfterDraw = [&](TObject*) { ++calls; };
    Draw();

    EXPECT_EQ(Recorder.FirstIndex(TDrawKind::FillRect), 0u);
    EXPECT_EQ(Recorder.Count(TDrawKind::Polygon), 0u);
    EXPECT_EQ(Recorder.Texts().at(0).Text, "Empty");
    // Around the centre (0, 0, 0) no probe point is farther from the eye than the centre.
    EXPECT_TRUE(AxisLines(psDash).empty());
    TOutlines solid, expected;
    for (const TDrawRecord& r : AxisLines(psSolid))
        solid.push_back(r.Points);
    for (const TAxisEnds& axis : AxisTable)
        expected.push_back(Ends(axis));
    // With nothing dashed, all five lines must appear solid and in the table's order, even though
    // there is no surface.
    EXPECT_EQ(solid, expected);
    ExpectFrameLast();
    // A drawing without cells still counts as complete, so the handler is called.
    EXPECT_EQ(calls, 1);
}

TEST_F(DrawingTest, FailingBuildLeavesBackgroundFrameAndCaptionAndPropagates)
{
    // Equal heights leave no span between lowest and highest to scale by, so the build throws.
    AddLineOfHeights(Graph, 0, {5, 5, 5});
    AddLineOfHeights(Graph, 1, {5, 5, 5});
    Graph.SetCaption("Flat");
    int calls = 0;
    Graph.AfterDraw = [&](TObject*) { ++calls; };

    // The second attempt checks that a failed build is not taken as done: drawing again must fail
    // in the same way, not go on without cells.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Recorder.Clear();
        try {
            Draw();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Graph3D.BuildTrapezes: Bad values: no range");
        }
        // 1 fill, 5 calls for the frame and 1 text: these come before the build, so they are on
        // the canvas when the exception leaves.
        ASSERT_EQ(Recorder.Log().size(), 7u);  // background, frame path, caption
        EXPECT_EQ(Recorder.Log().back().Text, "Flat");
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(DrawingTest, ViewPercentageCutsAwayTheNearestCells)
{
    AddDemoSurface(Graph);
    struct {
        int8_t Percentage;
        // The 88 × 88 samples give 87 × 87 = 7569 cells, and the share left out is rounded down: 5
        // % is 378.45, so 378 are skipped; 99 % is 7493.31, so 7493 are skipped and 76 remain.
        size_t Skipped;
    } cases[] = {{100, 0}, {95, 378}, {1, 7569 - 76}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Percentage);
        Graph.SetViewPercentage(c.Percentage);
        Recorder.Clear();
        Draw();
        // The percentage limits only what is drawn; all cells stay in the list.
        ASSERT_EQ(Graph.GetTrapezes().size(), 7569u);
        EXPECT_TRUE(SameOutlines(
            DrawnOutlines(),
            CellOutlines(FarthestFirst(c.Skipped, [](const TTrapeze&) { return true; }))));
    }
}

TEST_F(DrawingTest, LineRangeDrawsOnlyCellsOfThoseLines)
{
    AddDemoSurface(Graph);
    Draw();  // the build sets the last line
    Graph.SetFirstLine(5);
    Graph.SetLastLine(5);
    Recorder.Clear();
    Draw();

    const auto order = FarthestFirst(0, [](const TTrapeze& t) { return t.Line == 5; });
    // A line of 88 samples has 87 gaps between neighbours, and each gives one cell.
    EXPECT_EQ(order.size(), 87u);
    EXPECT_TRUE(SameOutlines(DrawnOutlines(), CellOutlines(order)));
}

TEST_F(DrawingTest, DrawAllAxesDrawsOrErasesOnTheControlsCanvas)
{
    AddDemoSurface(Graph);
    Graph.SetDrawAxes(false);  // the preview draws the axes whatever this says
    Graph.RedirectCanvas(&Recorder);
    for (bool inAxesColor : {true, false}) {
        SCOPED_TRACE(inAxesColor);
        Recorder.Clear();
        TGraph3DInspector(Graph).DrawAllAxes(inAxesColor);
        // Erasing is drawing the same lines and labels again in the background colour, so both
        // passes must give the same positions.
        const TColor expected = inAxesColor ? Graph.GetAxesColor() : Graph.Color();
        const auto lines = Recorder.Lines();
        ASSERT_EQ(lines.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(lines[i].Points, Ends(AxisTable[i])) << AxisTable[i].Name;
            EXPECT_EQ(lines[i].Pen.Color, expected);
            // No line is dashed here, not even those that a full drawing would put behind the
            // surface.
            EXPECT_EQ(lines[i].Pen.Style, psSolid);
        }
        for (const TDrawRecord& t : Recorder.Texts())
            EXPECT_EQ(t.Font.Color, expected);
        EXPECT_EQ(Recorder.Texts().size(), 3u);
    }
    Graph.RedirectCanvas(nullptr);
}

TEST_F(DrawingTest, ClearPlotFillsTheClientAreaInTheBackgroundColour)
{
    Graph.RedirectCanvas(&Recorder);
    Graph.ClearPlot();
    Graph.RedirectCanvas(nullptr);
    // A single fill and nothing more: clearing draws neither frame nor caption.
    ASSERT_EQ(Recorder.Log().size(), 1u);
    const TDrawRecord& fill = Recorder.Log()[0];
    EXPECT_EQ(fill.Kind, TDrawKind::FillRect);
    EXPECT_EQ(fill.Rect, Rect(0, 0, 497, 479));
    EXPECT_EQ(fill.Brush, (TBrush{Graph.Color(), bsSolid}));
    // The pen takes the background colour too, not only the brush.
    EXPECT_EQ(fill.Pen.Color, Graph.Color());
}

}  // namespace
