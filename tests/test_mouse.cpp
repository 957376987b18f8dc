// Mouse interaction, driven by the window messages the host sends: the drag preview, pan,
// rotation, zoom, the drag's end, and drags that meet the scrolling loop.

#include "support/DemoControl.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

constexpr int32_t W = DemoControlWidth;
constexpr int32_t H = DemoControlHeight;
// The cases below write their points for a middle of (200, 150), that is, for a control of 400 ×
// 300 pixels.
constexpr TPoint Middle{W / 2, H / 2};

class MouseTest : public DemoControlTest
{
  protected:
    // Overriding SetUp replaces the base version, so it has to be called explicitly. The handler
    // then notes the scroll index at each step, which lets the scrolling tests check the order of
    // steps across nested loops.
    void SetUp() override
    {
        DemoControlTest::SetUp();
        graph.OnScroll = [this](TObject*) { scrolled.push_back(graph.GetScrollIndex()); };
    }

    // The client position travels packed in the message's lParam. It may be negative or outside
    // the control, as in the cases with x = -100 or 2000.
    void Press(TPoint p) { graph.Perform(WM_LBUTTONDOWN, 0, MakeLParam(p.x, p.y)); }
    void Move(TPoint p) { graph.Perform(WM_MOUSEMOVE, 0, MakeLParam(p.x, p.y)); }
    void Release(TPoint p) { graph.Perform(WM_LBUTTONUP, 0, MakeLParam(p.x, p.y)); }
    void Leave() { graph.Perform(CM_MOUSELEAVE, 0, 0); }

    // Keeps the drawing order. Asking for clBlue picks out the preview's axes and leaves out the
    // lines that erase them, which are drawn in the background colour.
    std::vector<TDrawRecord> LinesIn(TColor penColor) const
    {
        std::vector<TDrawRecord> result;
        for (const TDrawRecord& r : rec.Lines())
            if (r.Pen.Color == penColor)
                result.push_back(r);
        return result;
    }

    std::vector<int32_t> scrolled;
};

struct RotateCase {
    const char* Name;
    std::vector<TPoint> Moves;  // after a press in the middle
    // Theta and Phi are the angles expected after the last move, starting from 60 and 330.
    int32_t Theta;
    int32_t Phi;
};

class RotateTest : public MouseTest, public ::testing::WithParamInterface<RotateCase>
{
};

// A move across the full width or height is worth 180 degrees: 100 pixels right give 100 × 180 ÷
// 400 = 45. Each move is measured from the one before and what rounding drops is lost, so four
// moves of 0.45 degrees turn nothing. Halves go to the even degree: 60 - 4.5 = 55.5 ends at 56 and
// 60 - 13.5 = 46.5 at 46.
TEST_P(RotateTest, EachMoveTurnsByWholeDegrees)
{
    graph.SetMouseControl(mcRotate);
    Press(Middle);
    for (const TPoint& p : GetParam().Moves)
        Move(p);
    EXPECT_EQ(graph.GetTheta(), GetParam().Theta);
    EXPECT_EQ(graph.GetPhi(), GetParam().Phi);
}

// The last argument names each test after its case, so Name must be unique within the suite and
// contain only characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Moves, RotateTest,
    ::testing::Values(RotateCase{"Right100LowersThetaBy45", {{300, 150}}, 15, 330},
                      RotateCase{"Right2TurnsOneDegree", {{202, 150}}, 59, 330},
                      RotateCase{"Right1TurnsNothing", {{201, 150}}, 60, 330},
                      RotateCase{"SlowDragOfSinglePixelsTurnsNothing",
                                 {{201, 150}, {202, 150}, {203, 150}, {204, 150}},
                                 60,
                                 330},
                      RotateCase{"HalfDegreeRoundsToEvenUp", {{210, 150}}, 56, 330},
                      RotateCase{"HalfDegreeRoundsToEvenDown", {{230, 150}}, 46, 330},
                      RotateCase{"LeftRaisesTheta", {{0, 150}}, 150, 330},
                      RotateCase{"NegativeClientCoordinates", {{-100, 150}}, 195, 330},
                      RotateCase{"DownRaisesPhi", {{200, 155}}, 60, 333},
                      RotateCase{"UpLowersPhi", {{200, 149}}, 60, 329},
                      RotateCase{"PhiReaching360StaysThere", {{200, 200}}, 60, 360},
                      RotateCase{"Diagonal", {{300, 200}}, 15, 360}),
    [](const auto& info) { return std::string(info.param.Name); });

// ZoomX and ZoomY are the values expected after the move. Each axis follows its own direction of
// the mouse, so the other one must keep its start value.
struct ZoomCase {
    const char* Name;
    TPoint Move;  // after a press in the middle
    float ZoomX;
    float ZoomY;
};

class ZoomTest : public MouseTest, public ::testing::WithParamInterface<ZoomCase>
{
};

// The zoom changes by the distance moved divided by the control's size, and upwards counts as
// positive. From x = 200 to 2000 that is 1800 ÷ 400 = 4.5, so 0.55 would become 5.05 and is held
// at 3. The scale must follow the limited zoom: 400 × 0.55 ÷ 100 = 2.2 at the start.
TEST_P(ZoomTest, DragChangesTheZoomWithinItsLimits)
{
    graph.SetMouseControl(mcZoom);
    Press(Middle);
    Move(GetParam().Move);
    EXPECT_EQ(graph.GetZoomX(), GetParam().ZoomX);
    EXPECT_EQ(graph.GetZoomY(), GetParam().ZoomY);
    EXPECT_EQ(graph.GetScaleX(), ToSingle(static_cast<Extended>(W) * graph.GetZoomX() / 100));
    EXPECT_EQ(graph.GetScaleY(), ToSingle(static_cast<Extended>(H) * graph.GetZoomY() / 100));
}

// The zoom before a drag. The cases add to it in extended precision and round once with ToSingle,
// because the results are compared exactly.
const float Zoom = 0.55f;
INSTANTIATE_TEST_SUITE_P(
    Moves, ZoomTest,
    ::testing::Values(ZoomCase{"RightWidens", {240, 150}, ToSingle(Zoom + 40.0L / W), Zoom},
                      ZoomCase{"UpHeightens", {200, 120}, Zoom, ToSingle(Zoom + 30.0L / H)},
                      ZoomCase{"FarLeftStopsAtMinimum", {-1000, 150}, 0.1f, Zoom},
                      ZoomCase{"FarRightStopsAtMaximum", {2000, 150}, 3.0f, Zoom},
                      ZoomCase{"FarDownStopsAtMinimum", {200, 2000}, Zoom, 0.1f},
                      ZoomCase{"FarUpStopsAtMaximum", {200, -2000}, Zoom, 3.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

class RecentringTest : public MouseTest, public ::testing::WithParamInterface<TMouseControl>
{
};

// A move of no distance is not skipped: in these modes it still sets the pan to zero, which shifts
// the origin back by the 20 and 30 pixels it had been moved. Angles and zoom stay as they were.
TEST_P(RecentringTest, MoveOfZeroPixelsStillCentresAndDropsThePan)
{
    graph.SetMouseControl(GetParam());
    graph.SetPan(Point(20, 30));
    const TPoint panned = graph.GetOrigin();
    Press(Middle);
    Move(Middle);

    EXPECT_EQ(graph.GetPan(), Point(0, 0));
    EXPECT_EQ(graph.GetOrigin(), Point(panned.x - 20, panned.y - 30));
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(graph.GetPhi(), 330);
    EXPECT_EQ(graph.GetZoomX(), Zoom);
    EXPECT_EQ(graph.GetZoomY(), Zoom);
}

INSTANTIATE_TEST_SUITE_P(RotateAndZoom, RecentringTest, ::testing::Values(mcRotate, mcZoom));

// The moves add up to 215 - 200 = 15 and 160 - 150 = 10, on top of the pan of (3, 4) that was
// there. The origin is read after that pan was set, so it shifts only by the drag.
TEST_F(MouseTest, PanDragMovesThePanAndKeepsAnglesAndZoom)
{
    graph.SetMouseControl(mcMove);
    graph.SetPan(Point(3, 4));
    const TPoint origin = graph.GetOrigin();
    Press(Middle);
    Move(Point(210, 145));
    Move(Point(215, 160));

    EXPECT_EQ(graph.GetPan(), Point(3 + 15, 4 + 10));
    EXPECT_EQ(graph.GetOrigin(), Point(origin.x + 15, origin.y + 10));
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(graph.GetPhi(), 330);
    EXPECT_EQ(graph.GetZoomX(), Zoom);
    EXPECT_EQ(graph.GetZoomY(), Zoom);
}

TEST_F(MouseTest, PreviewClearsOnceThenErasesAndRedrawsTheAxesOnly)
{
    graph.SetDrawAxes(false);  // the preview shows the axes all the same
    graph.SetMouseControl(mcMove);
    Press(Middle);
    // Drops what SetDrawAxes drew, so that the log starts with the first move.
    rec.Clear();

    Move(Point(210, 150));
    ASSERT_FALSE(rec.Empty());
    // The full drawing is still on screen at the first move, so the whole control is filled once
    // with the background colour before the five axis lines are drawn.
    EXPECT_EQ(rec.Log().front().Kind, TDrawKind::FillRect);
    EXPECT_EQ(rec.Log().front().Rect, Rect(0, 0, W, H));
    EXPECT_EQ(rec.Log().front().Brush.Color, graph.Color());
    EXPECT_EQ(rec.Count(TDrawKind::FillRect), 1u);
    EXPECT_EQ(rec.Count(TDrawKind::Polygon), 0u);
    const std::vector<TDrawRecord> first = LinesIn(clBlue);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(rec.Lines().size(), 5u);

    rec.Clear();
    Move(Point(220, 150));
    EXPECT_EQ(rec.Count(TDrawKind::FillRect), 0u);
    EXPECT_EQ(rec.Count(TDrawKind::Polygon), 0u);
    const std::vector<TDrawRecord> lines = rec.Lines();
    // Ten lines are five erasing ones followed by five new ones. The erasing lines must repeat the
    // earlier points exactly, or traces of the old axes would remain.
    ASSERT_EQ(lines.size(), 10u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i].Pen.Color, graph.Color()) << "erased " << i;
        EXPECT_EQ(lines[i].Points, first[i].Points) << "erased where drawn " << i;
        EXPECT_EQ(lines[i + 5].Pen.Color, clBlue) << i;
        // The mouse went from 210 to 220, so each line's end shifts by 10 pixels.
        EXPECT_EQ(lines[i + 5].Points[1].x, first[i].Points[1].x + 10)
            << "moved with the mouse " << i;
    }
    EXPECT_EQ(afterDraws, 1) << "only SetDrawAxes drew in full";

    rec.Clear();
    // The release replaces the preview with a full drawing, one polygon for each cell.
    Release(Point(220, 150));
    EXPECT_EQ(afterDraws, 2);
    EXPECT_EQ(rec.Count(TDrawKind::Polygon), graph.GetTrapezes().size());

    // The next drag clears the full drawing again instead of erasing axes.
    Press(Point(220, 150));
    rec.Clear();
    Move(Point(230, 150));
    EXPECT_EQ(rec.Count(TDrawKind::FillRect), 1u);
    EXPECT_EQ(LinesIn(clBlue).size(), 5u);
    EXPECT_EQ(rec.Lines().size(), 5u);
}

// Leaving the control draws the surface in full, as a release does. The move and release that
// follow find no drag, so they neither draw nor turn: Theta stays at the 60 - 45 = 15 reached
// before.
TEST_F(MouseTest, LeavingEndsTheDragLikeReleasing)
{
    graph.SetMouseControl(mcRotate);
    Press(Middle);
    Move(Point(300, 150));
    rec.Clear();
    Leave();
    EXPECT_EQ(afterDraws, 1);
    EXPECT_EQ(rec.Count(TDrawKind::Polygon), graph.GetTrapezes().size());

    rec.Clear();
    Move(Point(100, 150));
    Release(Point(100, 150));
    EXPECT_TRUE(rec.Empty()) << "the drag is over";
    EXPECT_EQ(graph.GetTheta(), 15);
    EXPECT_EQ(afterDraws, 1);
}

// The press alone starts the drag, so its end draws in full even though no preview was shown.
TEST_F(MouseTest, PressAndReleaseWithoutMoveDrawsInFull)
{
    graph.SetMouseControl(mcZoom);
    Press(Middle);
    Release(Middle);
    EXPECT_EQ(afterDraws, 1);
    EXPECT_EQ(rec.Log().front().Kind, TDrawKind::FillRect);
    EXPECT_EQ(rec.Count(TDrawKind::Polygon), graph.GetTrapezes().size());
}

TEST_F(MouseTest, WithoutAPressMovesAndReleasesDoNothing)
{
    graph.SetMouseControl(mcRotate);
    Move(Point(300, 150));
    Release(Point(300, 150));
    Leave();
    EXPECT_TRUE(rec.Empty());
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(afterDraws, 0);
}

// The second move covers 100 pixels from the last position, 210, which makes 45 degrees; measured
// from the press it would be 110 pixels and 49.5 degrees. The first rotating move also drops the
// pan built up so far.
TEST_F(MouseTest, DragContinuesInAModeChangedUnderway)
{
    graph.SetMouseControl(mcMove);
    Press(Middle);
    Move(Point(210, 150));
    EXPECT_EQ(graph.GetPan(), Point(10, 0));
    graph.SetMouseControl(mcRotate);
    Move(Point(310, 150));
    EXPECT_EQ(graph.GetTheta(), 15);
    EXPECT_EQ(graph.GetPan(), Point(0, 0));
}

struct InertCase {
    const char* Name;
    TMouseControl Mode;
    bool Designing;
};

class InertTest : public MouseTest, public ::testing::WithParamInterface<InertCase>
{
};

// The empty log also shows that setting the mode or the pan draws nothing by itself.
TEST_P(InertTest, DragChangesAndDrawsNothing)
{
    graph.SetMouseControl(GetParam().Mode);
    graph.SetDesigning(GetParam().Designing);
    graph.SetPan(Point(5, 5));
    for (TMouseControl mode : {mcMove, mcRotate, mcZoom}) {
        // Design mode has to block each of the three modes. In the other case the mode must stay
        // mcNone, so the loop only repeats the same gestures.
        if (GetParam().Designing)
            graph.SetMouseControl(mode);
        Press(Middle);
        Move(Point(300, 250));
        Release(Point(300, 250));
        Press(Middle);
        Move(Point(100, 50));
        Leave();
    }
    EXPECT_TRUE(rec.Empty());
    EXPECT_EQ(afterDraws, 0);
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(graph.GetPhi(), 330);
    EXPECT_EQ(graph.GetZoomX(), Zoom);
    EXPECT_EQ(graph.GetPan(), Point(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Modes, InertTest,
                         ::testing::Values(InertCase{"None", mcNone, false},
                                           InertCase{"Designing", mcRotate, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ZeroSizeCase {
    const char* Name;
    TMouseControl Mode;
    int32_t Width;
    int32_t Height;
    TPoint Move;  // after a press at (0, 0)
    const char* Message;
};

class ZeroSizeTest : public MouseTest, public ::testing::WithParamInterface<ZeroSizeCase>
{
};

// Turning and zooming divide by the control's size. Ten pixels over a width of 0 is a division by
// zero, while 0 ÷ 0 is an invalid operation. The error must come before anything is drawn or an
// angle or zoom is changed.
TEST_P(ZeroSizeTest, MoveFailsWithTheDivisionErrorAndChangesNothing)
{
    const ZeroSizeCase& c = GetParam();
    graph.SetSize(c.Width, c.Height);
    graph.SetMouseControl(c.Mode);
    Press(Point(0, 0));
    rec.Clear();

    EXPECT_EQ(MessageOf([&] { Move(c.Move); }), c.Message);
    EXPECT_TRUE(rec.Empty());
    EXPECT_EQ(graph.GetTheta(), 60);
    EXPECT_EQ(graph.GetPhi(), 330);
    EXPECT_EQ(graph.GetZoomX(), Zoom);
    EXPECT_EQ(graph.GetZoomY(), Zoom);

    // The drag is still under way and ends as usual.
    Release(c.Move);
    // The failed move has not ended the drag, so the release still leads to one full drawing.
    EXPECT_EQ(afterDraws, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ZeroSizeTest,
    ::testing::Values(
        ZeroSizeCase{"RotateOnNoWidth", mcRotate, 0, H, {10, 0}, "Floating point division by zero"},
        ZeroSizeCase{
            "RotateStillOnNoWidth", mcRotate, 0, H, {0, 0}, "Invalid floating point operation"},
        ZeroSizeCase{"RotateOnNoHeight", mcRotate, W, 0, {0, 5}, "Floating point division by zero"},
        ZeroSizeCase{"ZoomOnNoHeight", mcZoom, W, 0, {0, 5}, "Floating point division by zero"},
        ZeroSizeCase{"ZoomOnNoWidth", mcZoom, 0, H, {10, 5}, "Floating point division by zero"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Panning adds pixels without dividing by the size, so a width of 0 does no harm here.
TEST_F(MouseTest, PanOnAControlWithoutWidthWorks)
{
    graph.SetSize(0, H);
    graph.SetMouseControl(mcMove);
    Press(Point(0, 0));
    Move(Point(7, 3));
    EXPECT_EQ(graph.GetPan(), Point(7, 3));
}

TEST_F(MouseTest, DragDuringScrollingInterruptsAfterItsStepAndReleaseResumes)
{
    graph.SetMouseControl(mcRotate);
    app.Queue({});
    app.Queue({});
    app.Queue([this] {
        Press(Middle);
        Move(Point(300, 150));
    });
    graph.StartScrolling();

    EXPECT_EQ(scrolled, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(graph.GetScrolling()) << "suspended";
    EXPECT_EQ(graph.GetScrollIndex(), 3);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(graph.GetTheta(), 15);

    std::vector<int32_t> firstLines;
    app.EveryCall = [&] {
        firstLines.push_back(graph.GetFirstLine());
        if (firstLines.size() == 2)
            graph.StopScrolling();
    };
    Release(Point(300, 150));

    EXPECT_EQ(firstLines, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(scrolled, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(afterDraws, 0) << "the release resumed the scrolling instead of drawing";
}

// Message calls 1 and 2 belong to the outer loop and 3 to 5 to the loop started by the release.
// The fifth stops both, yet only one stop is reported.
TEST_F(MouseTest, PressAndReleaseDuringScrollingRunsANestedLoopAndBothEnd)
{
    graph.SetMouseControl(mcMove);
    app.Queue({});
    app.Queue([this] {
        Press(Middle);
        Release(Middle);
    });
    app.Queue({});
    app.Queue({});
    app.Queue([this] { graph.StopScrolling(); });
    graph.StartScrolling();

    // The outer loop's step for line 1 waits while the inner loop shows lines 1 to 3, and
    // then finishes with the whole surface and the index the inner loop left.
    EXPECT_EQ(scrolled, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(app.ProcessMessagesCalls(), 5);
    EXPECT_EQ(graph.GetScrollIndex(), 5);
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(afterDraws, 0);
    EXPECT_EQ(graph.GetFirstLine(), 0);
    EXPECT_EQ(graph.GetLastLine(), 87);
}

TEST_F(MouseTest, DragInsideANestedLoopSuspendsBothLoops)
{
    graph.SetMouseControl(mcMove);
    app.Queue({});
    app.Queue([this] {
        Press(Middle);
        Release(Middle);
    });
    app.Queue([this] {
        Press(Middle);
        Move(Point(210, 150));
    });
    graph.StartScrolling();

    EXPECT_EQ(scrolled, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(graph.GetScrolling());
    EXPECT_EQ(stops, 0);

    app.EveryCall = [this] { graph.StopScrolling(); };
    Release(Point(210, 150));
    // One loop resumes at index 3, not two, and the stop comes during its first step.
    EXPECT_EQ(scrolled, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(stops, 1);
}

TEST_F(MouseTest, FailureInsideANestedLoopStopsOnceAndLeavesBothLoops)
{
    graph.SetMouseControl(mcMove);
    // This replaces the handler from SetUp, so nothing is added to scrolled in this test.
    graph.OnScroll = [this](TObject*) {
        if (graph.GetScrollIndex() == 2)
            throw Exception("step failed");
    };
    app.Queue({});
    app.Queue([this] {
        Press(Middle);
        Release(Middle);
    });

    EXPECT_EQ(MessageOf([this] { graph.StartScrolling(); }), "step failed");
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(app.ProcessMessagesCalls(), 4);
    EXPECT_EQ(graph.GetFirstLine(), 0);
    EXPECT_EQ(graph.GetLastLine(), 87);
}

}  // namespace
