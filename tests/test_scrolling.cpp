// Line scrolling: the loop's steps, its line range, what each step draws, how it stops,
// and the state it leaves behind. The loop is driven by scripted application services.

#include "Inspector.h"
#include "support/DemoControl.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

constexpr int32_t W = DemoControlWidth;
constexpr int32_t H = DemoControlHeight;

// The defaulted equality compares both bounds, so a test can check a whole range with one
// EXPECT_EQ.
struct TLineRange {
    int32_t First;
    int32_t Last;
    friend bool operator==(const TLineRange&, const TLineRange&) = default;
};

// What one step did, captured by OnScroll.
struct TStep {
    // The line this step drew. The loop moves its index on only after OnScroll has returned, so
    // the index read in the handler still belongs to the finished step.
    int32_t Index;
    TLineRange Range;
    // Only what was drawn since the previous step, because RecordSteps empties the recorder after
    // each copy.
    std::vector<TDrawRecord> Log;

    // Only a fill of exactly the whole client area counts as clearing; a smaller filled rectangle
    // does not.
    bool Cleared() const
    {
        for (const TDrawRecord& r : Log)
            if (r.Kind == TDrawKind::FillRect && r.Rect == Rect(0, 0, W, H))
                return true;
        return false;
    }
    // Keeps the drawing order, so comparing the result with CellsOf checks the order of the cells
    // as well as their points.
    std::vector<std::vector<TPoint>> Polygons() const
    {
        std::vector<std::vector<TPoint>> result;
        for (const TDrawRecord& r : Log)
            if (r.Kind == TDrawKind::Polygon)
                result.push_back(r.Points);
        return result;
    }
    size_t CountLines(TColor penColor) const
    {
        size_t n = 0;
        for (const TDrawRecord& r : Log)
            n += r.Kind == TDrawKind::LineTo && r.Pen.Color == penColor;
        return n;
    }
    bool HasText(const std::string& text) const
    {
        for (const TDrawRecord& r : Log)
            if (r.Kind == TDrawKind::TextOut && r.Text == text)
                return true;
        return false;
    }
    // Gives the size of the log when no cell was drawn, so a check that something comes before the
    // first polygon also holds for a step without cells.
    size_t FirstPolygon() const
    {
        for (size_t i = 0; i < Log.size(); ++i)
            if (Log[i].Kind == TDrawKind::Polygon)
                return i;
        return Log.size();
    }
    // Position after the last line drawn with the pen colour, 0 if there is none.
    size_t EndOfLines(TColor penColor) const
    {
        // The index is tested before it is decremented, so the unsigned counter runs from size - 1
        // down to 0 without wrapping. Returning i + 1 makes the result equal Log.size() exactly
        // when such a line is the last record.
        for (size_t i = Log.size(); i-- > 0;)
            if (Log[i].Kind == TDrawKind::LineTo && Log[i].Pen.Color == penColor)
                return i + 1;
        return 0;
    }
};

// The outlines DrawTrapezes draws for the line range, farthest cell first.
std::vector<std::vector<TPoint>> CellsOf(const TGraph3D& graph, int32_t first, int32_t last)
{
    // Reads the cells the graph holds at the time of the call, and walks them backwards because
    // they are kept nearest first. The result matches a step only while the view and the mesh are
    // still those the step was drawn with.
    std::vector<std::vector<TPoint>> result;
    const TTrapezeRange cells = graph.GetTrapezes();
    for (size_t i = cells.size(); i-- > 0;)
        if (cells[i].get().Line >= first && cells[i].get().Line <= last)
            result.emplace_back(std::begin(cells[i].get().Screen), std::end(cells[i].get().Screen));
    return result;
}

class ScrollingTest : public DemoControlTest
{
  protected:
    void SetUp() override
    {
        DemoControlTest::SetUp();
        RecordSteps(graph);
        graph.SetCaption("Scrolling");
        // Setting a caption draws it at once. Without this the first step's log would begin with
        // that text instead of the loop's own drawing.
        rec.Clear();
    }

    // Watches `g` as the fixture does, and records each of its steps.
    void WatchSteps(TGraph3D& g)
    {
        DemoControlTest::Watch(g);
        RecordSteps(g);
    }

    // Takes the place of any OnScroll handler already set. A test that needs its own handler
    // copies this one first and calls the copy, or its steps go unrecorded.
    void RecordSteps(TGraph3D& g)
    {
        g.OnScroll = [this, &g](TObject* sender) {
            EXPECT_EQ(sender, &g);
            // The log is copied before it is cleared, so whatever remains in the recorder after a
            // loop was drawn after its last step.
            steps.push_back({g.GetScrollIndex(), {g.GetFirstLine(), g.GetLastLine()}, rec.Log()});
            rec.Clear();
        };
    }

    // Stops the scrolling during the pause of the given call of ProcessMessages.
    void StopAtCall(TGraph3D& g, int64_t call)
    {
        // Runs inside ProcessMessages, whose counter already includes the current call: the first
        // pause is call 1. The range is noted before the stop, because StopScrolling puts the full
        // range back and the single line would be lost.
        app.EveryCall = [this, &g, call] {
            ranges.push_back({g.GetFirstLine(), g.GetLastLine()});
            if (app.ProcessMessagesCalls() == call)
                g.StopScrolling();
        };
    }

    std::vector<TStep> steps;
    // One entry for each call of ProcessMessages while StopAtCall is in force: the range the loop
    // had set before it paused.
    std::vector<TLineRange> ranges;
};

TEST(MouseInside, BothBoundsAreInside)
{
    struct Case {
        TPoint Cursor;
        bool Inside;
    };
    // The point (W, H) lies one past the last pixel in both directions and still counts as inside;
    // W + 1 and H + 1 are the first values outside.
    const Case cases[] = {
        {{0, 0}, true},   {{W, H}, true},      {{W / 2, H / 2}, true}, {{-1, 0}, false},
        {{0, -1}, false}, {{W + 1, 0}, false}, {{0, H + 1}, false},
    };
    TScriptedApplication app;
    // Declared after the application and before the control, so on leaving the test the control
    // goes first, then the guard, and the application last.
    TServicesGuard guard(app);
    TGraph3D graph(nullptr);
    graph.SetSize(W, H);
    for (const Case& c : cases) {
        app.Cursor = c.Cursor;
        EXPECT_EQ(TGraph3DInspector(graph).MouseInside(), c.Inside)
            << c.Cursor.x << ", " << c.Cursor.y;
    }
}

TEST_F(ScrollingTest, MouseOutsideStopsBeforeAnythingIsDrawn)
{
    app.Cursor = Point(W + 1, 10);
    graph.StartScrolling();

    // The mouse is tested before the first pause, so the loop ends without pumping once. The stop
    // event still fires, and the range is that of all 88 demonstration lines.
    EXPECT_EQ(app.ProcessMessagesCalls(), 0);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(rec.Empty());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(graph.GetScrollIndex(), 0);
    EXPECT_EQ((TLineRange{graph.GetFirstLine(), graph.GetLastLine()}), (TLineRange{0, 87}));
}

TEST_F(ScrollingTest, LeavingDuringScrollingStopsAtTheNextPassWithoutDrawing)
{
    app.EveryCall = [this] {
        if (app.ProcessMessagesCalls() == 3)
            app.Cursor = Point(-5, 10);
    };
    graph.StartScrolling();

    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps.back().Index, 2);
    // Unlike StopScrolling, a mouse that leaves does not widen the range of the step under way: it
    // still draws its own row alone.
    EXPECT_EQ(steps.back().Polygons(), CellsOf(graph, 2, 2));
    EXPECT_TRUE(rec.Empty()) << "drawn after the last step";
    EXPECT_EQ(graph.GetScrollIndex(), 3);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ((TLineRange{graph.GetFirstLine(), graph.GetLastLine()}), (TLineRange{0, 87}));
}

TEST_F(ScrollingTest, IndexRunsThroughEveryLineAndWraps)
{
    graph.SetScrollSpeed(7);
    // 92 steps are the 88 lines and 4 more, so the index wraps once. The last step is 91 % 88 = 3,
    // and the index is left at 4.
    StopAtCall(graph, 92);
    graph.StartScrolling();

    ASSERT_EQ(steps.size(), 92u);
    for (int32_t i = 0; i < 92; ++i) {
        EXPECT_EQ(steps[i].Index, i % 88) << "step " << i;
        EXPECT_EQ(ranges[i], (TLineRange{i % 88, i % 88})) << "step " << i;
    }
    // One sleep for each step, the stopped one included, each as long as the scroll speed.
    EXPECT_EQ(app.Sleeps(), std::vector<uint32_t>(92, 7));
    EXPECT_EQ(graph.GetScrollIndex(), 4);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(graph.GetScrolling());
}

TEST_F(ScrollingTest, IncrementalStepsClearOnlyOnLineZeroAndOnTheStoppedStep)
{
    // The incremental step draws its axes and frame whatever these say.
    graph.SetDrawAxes(false);
    graph.SetShowFrame(false);
    // Both setters above draw at once, and a full drawing also fires AfterDraw, so the recorder
    // and the counter start again from nothing here.
    rec.Clear();
    afterDraws = 0;
    StopAtCall(graph, 90);
    graph.StartScrolling();

    ASSERT_EQ(steps.size(), 90u);
    for (size_t i = 0; i < steps.size(); ++i) {
        const TStep& step = steps[i];
        const bool stopped = i + 1 == steps.size();
        const bool fresh = step.Index == 0 || stopped;
        EXPECT_EQ(step.Cleared(), fresh) << "line " << step.Index;
        EXPECT_EQ(step.CountLines(clBlue), fresh ? 5u : 0u) << "line " << step.Index;
        EXPECT_EQ(step.HasText("Scrolling"), fresh) << "line " << step.Index;
        // The stop restores the range during the pause, before the step draws, so the stopped step
        // shows all the cells rather than its own row.
        EXPECT_EQ(step.Polygons(),
                  stopped ? CellsOf(graph, 0, 87) : CellsOf(graph, step.Index, step.Index))
            << "line " << step.Index;
        EXPECT_EQ(step.CountLines(clBtnShadow), 2u) << "line " << step.Index;
        // Equality with the size of the log means that a highlight line of the frame is the very
        // last record, so no cell can cover the frame.
        EXPECT_EQ(step.EndOfLines(clBtnHighlight), step.Log.size())
            << "frame last, line " << step.Index;
    }
    const TStep& first = steps.front();
    EXPECT_EQ(first.Log.front().Kind, TDrawKind::FillRect);
    EXPECT_LE(first.EndOfLines(clBlue), first.FirstPolygon()) << "axes under the cells";
    EXPECT_EQ(steps[87].Index, 87);
    EXPECT_TRUE(steps[87].Polygons().empty()) << "the last line has no cells";
    EXPECT_EQ(afterDraws, 0);
}

TEST_F(ScrollingTest, FullStepsShowOneRowAloneWithoutAfterDraw)
{
    graph.SetIncrementalScroll(false);
    StopAtCall(graph, 4);
    graph.StartScrolling();

    ASSERT_EQ(steps.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(steps[i].Cleared()) << i;
        EXPECT_EQ(steps[i].Polygons(), CellsOf(graph, steps[i].Index, steps[i].Index)) << i;
        EXPECT_EQ(steps[i].CountLines(clBlue), 5u) << i;
    }
    EXPECT_EQ(afterDraws, 0);
}

// The parameter is the incremental mode, so that a stop is tested with both ways of drawing a
// step.
class ScrollingStopTest : public ScrollingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ScrollingStopTest, StopDuringThePauseOfLine7DrawsTheWholeSurfaceAndTheNextStartGoesOn)
{
    graph.SetIncrementalScroll(GetParam());
    app.EveryCall = [this] {
        if (graph.GetScrollIndex() == 7)
            graph.StopScrolling();
    };
    graph.StartScrolling();

    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps.back().Index, 7);
    EXPECT_TRUE(steps.back().Cleared());
    EXPECT_EQ(steps.back().Polygons(), CellsOf(graph, 0, 87));
    EXPECT_EQ(graph.GetScrollIndex(), 8);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(afterDraws, 0);

    app.EveryCall = [this] {
        ranges.push_back({graph.GetFirstLine(), graph.GetLastLine()});
        graph.StopScrolling();
    };
    graph.StartScrolling();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (TLineRange{8, 8}));
    EXPECT_EQ(steps.back().Index, 8);
    EXPECT_EQ(graph.GetScrollIndex(), 9);
    EXPECT_EQ(stops, 2);
}

INSTANTIATE_TEST_SUITE_P(IncrementalAndFull, ScrollingStopTest, ::testing::Bool());

TEST_F(ScrollingTest, StopWhenNotScrollingRestoresTheRangeAndNotifiesWithoutDrawing)
{
    graph.SetFirstLine(5);
    graph.SetLastLine(5);
    // The range is reset even though no loop is running, so a range that a caller has narrowed by
    // hand does not survive this call.
    graph.StopScrolling();

    EXPECT_EQ((TLineRange{graph.GetFirstLine(), graph.GetLastLine()}), (TLineRange{0, 87}));
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(rec.Empty());
}

class EmptyScrollingTest : public ScrollingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EmptyScrollingTest, WithoutLinesTheIndexCountsUpAndStepsDrawWhatTheirModeSays)
{
    TGraph3D empty(nullptr);
    WatchSteps(empty);
    empty.SetIncrementalScroll(GetParam());
    rec.Clear();
    // With no lines there is no last one to wrap at, so the index simply counts from 0 to 99 and
    // is left at 100.
    StopAtCall(empty, 100);
    empty.StartScrolling();

    ASSERT_EQ(steps.size(), 100u);
    for (size_t i = 0; i < steps.size(); ++i) {
        const TStep& step = steps[i];
        EXPECT_EQ(step.Index, static_cast<int32_t>(i));
        EXPECT_EQ(ranges[i], (TLineRange{-1, -1})) << i;
        EXPECT_TRUE(step.Polygons().empty()) << i;
        // The five records are one move and the four lines of the frame. Even step 0 does not
        // clear here: in incremental mode index 0 clears only when there are lines.
        if (GetParam()) {
            EXPECT_EQ(step.Log.size(), 5u) << "only the frame, step " << i;
            EXPECT_EQ(step.CountLines(clBtnShadow), 2u) << i;
        } else {
            EXPECT_TRUE(step.Cleared()) << i;
            EXPECT_EQ(step.CountLines(clBlue), 5u) << i;
        }
    }
    EXPECT_EQ(empty.GetScrollIndex(), 100);
    EXPECT_EQ((TLineRange{empty.GetFirstLine(), empty.GetLastLine()}), (TLineRange{-1, -1}));
    EXPECT_EQ(afterDraws, 0);
}

INSTANTIATE_TEST_SUITE_P(IncrementalAndFull, EmptyScrollingTest, ::testing::Bool());

TEST_F(ScrollingTest, FailingBuildStopsTheScrollingAndTheErrorPropagates)
{
    // Lines left at their initial ground position have no y range.
    TGraph3D bad(nullptr);
    WatchSteps(bad);
    // The values are 0, 1, 2 and 1, 2, 3, so they do have a range. Only the ground positions
    // coincide, which is what the build refuses.
    for (int k = 0; k < 2; ++k) {
        auto line = std::make_unique<TGraphLine>(3);
        for (int32_t i = 0; i < 3; ++i)
            line->SetValue(i, static_cast<float>(i + k));
        bad.AddLine(std::move(line));
    }

    EXPECT_EQ(MessageOf([&] { bad.StartScrolling(); }),
              "Graph3D.BuildTrapezes: Bad values: no range");
    // The error leaves StartScrolling only after the loop has been ended properly: the flag is
    // off, the stop event has fired and both lines are in range again. The index stays at 0
    // because the step never finished.
    EXPECT_FALSE(bad.GetScrolling());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ((TLineRange{bad.GetFirstLine(), bad.GetLastLine()}), (TLineRange{0, 1}));
    EXPECT_EQ(bad.GetScrollIndex(), 0);
}

TEST_F(ScrollingTest, FailingScrollHandlerStopsTheScrollingAndTheErrorPropagates)
{
    // A copy of the recording handler, taken before it is replaced, so that the new one can still
    // record each step.
    const TNotifyEvent record = graph.OnScroll;
    graph.OnScroll = [&](TObject* sender) {
        record(sender);
        if (graph.GetScrollIndex() == 2)
            throw std::runtime_error("handler failed");
    };

    EXPECT_EQ(MessageOf([&] { graph.StartScrolling(); }), "handler failed");
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(steps.size(), 3u);
    // Three steps were recorded, as recording comes before the throw, but the index stays at 2: it
    // moves on only when the handler returns normally.
    EXPECT_EQ(graph.GetScrollIndex(), 2);
    EXPECT_EQ((TLineRange{graph.GetFirstLine(), graph.GetLastLine()}), (TLineRange{0, 87}));
}

// A control destroyed while it scrolls, by a queued event of the message pump, by a handler,
// or by an inner loop's pump: every loop on the stack returns at once without touching it
// again (the sanitizer build sees any access), and nothing pumps or draws any more.
class ScrollingDestroyedTest : public ScrollingTest
{
  protected:
    // A second control on the heap, watched like the fixture's, so that it can go.
    TGraph3D& Owned()
    {
        owned = std::make_unique<TGraph3D>(nullptr);
        WatchSteps(*owned);
        AddDemoSurface(*owned);
        TGraph3DInspector(*owned).Recalculate();
        rec.Clear();
        // The reference dangles as soon as owned is reset, so after the loop the tests look at
        // owned, the recorder and the counters, not at the control.
        return *owned;
    }

    // Ends the control at the given call of ProcessMessages.
    void DestroyAtCall(int64_t call)
    {
        // The closure belongs to the application, not to the control, so it outlives the control
        // it destroys while StartScrolling is still on the stack.
        app.EveryCall = [this, call] {
            if (app.ProcessMessagesCalls() == call)
                owned.reset();
        };
    }

    std::unique_ptr<TGraph3D> owned;
};

TEST_F(ScrollingDestroyedTest, ByAnEventOfTheMessagePump)
{
    TGraph3D& g = Owned();
    DestroyAtCall(3);
    g.StartScrolling();

    ASSERT_EQ(owned, nullptr);
    EXPECT_EQ(app.ProcessMessagesCalls(), 3);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(stops, 1) << "the destructor stops the scrolling";
    EXPECT_TRUE(rec.Empty()) << "drawn after the control was gone";
}

TEST_F(ScrollingDestroyedTest, ByTheScrollHandler)
{
    TGraph3D& g = Owned();
    const TNotifyEvent record = g.OnScroll;
    // Recording has to come before the reset, since it reads the index and the range from the
    // control.
    g.OnScroll = [&](TObject* sender) {
        record(sender);
        if (steps.size() == 3)
            owned.reset();
    };
    g.StartScrolling();

    ASSERT_EQ(owned, nullptr);
    EXPECT_EQ(app.ProcessMessagesCalls(), 3);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollingDestroyedTest, ByTheStopHandlerWhenTheMouseLeaves)
{
    TGraph3D& g = Owned();
    // Replaces the fixture's handler, so it counts the stop itself, and does so before the reset
    // because the closure is held by the control. The count of 1 shows that the destructor does
    // not notify a second time.
    g.OnStopScrolling = [&](TObject*) {
        ++stops;
        owned.reset();
    };
    app.EveryCall = [this] {
        if (app.ProcessMessagesCalls() == 2)
            app.Cursor = Point(-5, 10);
    };
    g.StartScrolling();

    ASSERT_EQ(owned, nullptr);
    EXPECT_EQ(app.ProcessMessagesCalls(), 2);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollingDestroyedTest, InsideLoopsNestedByDragReleases)
{
    // Each press and release without a move starts one more loop inside the pump of the last.
    TGraph3D& g = Owned();
    g.SetMouseControl(mcRotate);
    const auto click = [&g] {
        g.Perform(WM_LBUTTONDOWN, 0, MakeLParam(W / 2, H / 2));
        g.Perform(WM_LBUTTONUP, 0, MakeLParam(W / 2, H / 2));
    };
    app.Queue(click);
    app.Queue(click);
    app.Queue(click);
    // Loops 1 to 3 each run one click in their first pause, calls 1 to 3, and each click starts
    // the next loop. Loop 4 pauses in call 4 and draws the only step; its next pause, call 5,
    // destroys the control under all four.
    DestroyAtCall(5);
    g.StartScrolling();

    ASSERT_EQ(owned, nullptr);
    EXPECT_EQ(app.ProcessMessagesCalls(), 5);
    EXPECT_EQ(steps.size(), 1u) << "only the innermost loop got as far as a step";
    // The three presses only suspend a scrolling and raise no stop event; the single one comes
    // from the destructor.
    EXPECT_EQ(stops, 1);
}

// The destructor stops a scrolling that a drag suspended. A stop handler that fails then
// cannot pass its exception on: it is reported as the application reports one, and the
// control is destroyed all the same.
TEST_F(ScrollingDestroyedTest, AFailingStopHandlerInTheDestructorIsReported)
{
    struct TDetachCount final : IControlHost {
        void SurfaceChanged() override {}
        void PaintRequested() override {}
        TPoint ClientOrigin() const override { return {}; }
        TColor ParentBackground() const override { return clBtnFace; }
        void ControlDetached() override { ++Detached; }
        int Detached = 0;
    };
    struct Case {
        const char* Name;
        std::function<void()> Raise;
        std::string Reported;
    };
    const Case cases[] = {
        {"Exception", [] { throw Exception("Cannot stop now"); }, "Cannot stop now"},
        {"std::exception", [] { throw std::runtime_error("log is full"); }, "log is full"},
        {"another type", [] { throw 7; }, "Unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDetachCount host;
        TGraph3D& g = Owned();
        g.SetParent(&host);
        g.SetMouseControl(mcRotate);
        // A press and a move of 4 pixels without a release: the drag stays open, so StartScrolling
        // returns while GetScrolling is still true.
        app.Queue([&g] {
            g.Perform(WM_LBUTTONDOWN, 0, MakeLParam(W / 2, H / 2));
            g.Perform(WM_MOUSEMOVE, 0, MakeLParam(W / 2 + 4, H / 2));
        });
        g.StartScrolling();
        ASSERT_TRUE(g.GetScrolling());
        g.OnStopScrolling = [&c](TObject*) { c.Raise(); };
        // The application keeps its reports across the cases, so each case counts from the number
        // already there.
        const size_t reported = app.Exceptions().size();

        owned.reset();
        ASSERT_EQ(app.Exceptions().size(), reported + 1);
        EXPECT_EQ(app.Exceptions().back(), c.Reported);
        EXPECT_EQ(host.Detached, 1) << "the control let go of its host";
    }
}
}  // namespace
