// The host widget as a Qt program sees it: one size shared with its control, alignment
// in the parent's client area, Visible, Hint and Cursor acting, Qt signals for the
// control's events.

#include "support/DemoGraph.h"
#include "support/ScriptedApplication.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Counts the WM_SIZE messages it receives, so that a loop between host and control shows.
class TSizedControl : public TCustomControl
{
  public:
    TSizedControl() : TCustomControl(nullptr, 500, 400) {}
    int SizeMessages = 0;
    // Counts before handing the message on, so the control still takes its new size; the
    // comparison adds 1 for WM_SIZE and 0 for anything else.
    void WndProc(TMessage& m) override
    {
        SizeMessages += m.Msg == WM_SIZE;
        TCustomControl::WndProc(m);
    }
};

class HostSizeTest : public testing::Test
{
  protected:
    HostSizeTest() : Host(&Control, &Parent)
    {
        Parent.resize(800, 600);
        Parent.show();
        // Delivers what showing the parent left pending, so that the counter reset below leaves
        // each test counting only its own changes.
        QApplication::processEvents();
        Control.SizeMessages = 0;
    }

    // The order matters: the host takes the addresses of the two members above it and is destroyed
    // before them, so it has left its parent's children by the time the parent deletes those.
    QWidget Parent;
    TSizedControl Control;
    TControlHost Host;
};

TEST_F(HostSizeTest, HostFollowsTheControlsSetBoundsOnce)
{
    Control.SetSize(200, 100);
    EXPECT_EQ(Host.size(), QSize(200, 100));
    EXPECT_EQ(Control.SizeMessages, 1);

    Control.SetBounds(30, 40, 120, 90);
    EXPECT_EQ(Host.geometry(), QRect(30, 40, 120, 90));
    Control.SetLeft(35);
    EXPECT_EQ(Host.pos(), QPoint(35, 40));
    // One message for SetSize and one for SetBounds. SetLeft adds none, because it moves the
    // control and leaves 120 by 90 as it was.
    EXPECT_EQ(Control.SizeMessages, 2);
    EXPECT_EQ(Control.Width(), 120);
}

TEST_F(HostSizeTest, ControlFollowsTheHostsResizeAndMoveOnce)
{
    Host.setGeometry(10, 20, 300, 250);
    EXPECT_EQ(Control.Width(), 300);
    EXPECT_EQ(Control.Height(), 250);
    EXPECT_EQ(Control.Left(), 10);
    EXPECT_EQ(Control.Top(), 20);
    EXPECT_EQ(Control.SizeMessages, 1);
    // The drawing surface has to take the new width along with the control, with no drawing asked
    // for in between.
    EXPECT_EQ(Control.Surface().Width(), 300);
}

// Without a parent, the control's Left and Top of 5 and 6 are not passed on as a screen position:
// the window stays at 70, 80 and takes only the size.
TEST_F(HostSizeTest, AWindowHostFollowsTheSizeButKeepsItsPlaceOnScreen)
{
    TSizedControl control;
    TControlHost window(&control);
    window.move(70, 80);
    window.show();
    QApplication::processEvents();
    control.SetBounds(5, 6, 220, 110);
    EXPECT_EQ(window.size(), QSize(220, 110));
    EXPECT_EQ(window.pos(), QPoint(70, 80));
}

// A parent with a bar along the top and a column down the left, both plain widgets.
class AlignTest : public testing::Test
{
  protected:
    AlignTest() : Top(&Parent), Left(&Parent)
    {
        Parent.resize(400, 300);
        // Only the bar's height of 30 and the column's width of 50 survive alignment; the other
        // side of each, 10, is replaced by what the parent offers.
        Top.setGeometry(0, 0, 10, 30);
        Left.setGeometry(0, 0, 50, 10);
        SetAlign(Top, alTop);
        SetAlign(Left, alLeft);
    }

    QWidget Parent;
    QWidget Top;
    QWidget Left;
    TSizedControl Control;
};

TEST_F(AlignTest, ClientFillsWhatTheTopAndLeftChildrenLeave)
{
    Control.SetAlign(alClient);
    TControlHost host(&Control, &Parent);
    // Checked before the parent is shown, so alignment may not wait for that. The top bar takes
    // the full width first, the column gets 300 - 30 = 270 of height, and the client is left 400 -
    // 50 = 350 by 270.
    EXPECT_EQ(Top.geometry(), QRect(0, 0, 400, 30));
    EXPECT_EQ(Left.geometry(), QRect(0, 30, 50, 270));
    EXPECT_EQ(host.geometry(), QRect(50, 30, 350, 270));

    Parent.show();
    QApplication::processEvents();
    EXPECT_EQ(Control.Width(), 350);
    EXPECT_EQ(Control.Height(), 270);

    Parent.resize(600, 500);
    QApplication::processEvents();
    EXPECT_EQ(host.geometry(), QRect(50, 30, 550, 470));
    EXPECT_EQ(Control.Width(), 550);

    // An aligned control keeps its place against a resize from code, as the platform's does.
    Control.SetSize(100, 100);
    EXPECT_EQ(host.geometry(), QRect(50, 30, 550, 470));
    EXPECT_EQ(Control.Width(), 550);
    EXPECT_EQ(Control.Height(), 470);
}

TEST_F(AlignTest, BottomAndRightKeepTheirSizeAndHiddenChildrenTakeNoRoom)
{
    Control.SetAlign(alBottom);
    Control.SetHeight(60);
    TControlHost host(&Control, &Parent);
    Parent.show();
    QApplication::processEvents();
    EXPECT_EQ(host.geometry(), QRect(0, 240, 400, 60));
    // Top and bottom are placed before left, so the column loses both heights: 300 - 30 - 60 =
    // 210.
    EXPECT_EQ(Left.geometry(), QRect(0, 30, 50, 210));

    // Unlike a client, a bottom-aligned control accepts a new height from code. Its top edge moves
    // to 300 - 80 = 220 and the column shrinks to 190.
    Control.SetHeight(80);
    EXPECT_EQ(host.geometry(), QRect(0, 220, 400, 80));
    EXPECT_EQ(Left.geometry(), QRect(0, 30, 50, 190));

    Control.SetAlign(alRight);
    // Written in terms of the control's own width, this fixes the right edge at 400 and the height
    // at 270 without demanding a particular width.
    EXPECT_EQ(host.geometry(), QRect(400 - Control.Width(), 30, Control.Width(), 270));

    Control.SetVisible(false);
    EXPECT_TRUE(host.isHidden());
    SetAlign(Left, alClient);
    // With the host hidden, the client gets the whole 400 below the bar.
    EXPECT_EQ(Left.geometry(), QRect(0, 30, 400, 270));
    Control.SetVisible(true);
    EXPECT_FALSE(host.isHidden());
    // Showing the control must align the siblings again by itself; nothing else is called between.
    EXPECT_EQ(Left.geometry(), QRect(0, 30, 400 - Control.Width(), 270));
}

TEST(HostProperties, HintNeedsShowHintAndCursorFollowsTheControl)
{
    TSizedControl control;
    TControlHost host(&control);
    control.SetHint("drag to turn");
    EXPECT_TRUE(host.toolTip().isEmpty());
    control.SetShowHint(true);
    EXPECT_EQ(host.toolTip(), "drag to turn");
    control.SetShowHint(false);
    EXPECT_TRUE(host.toolTip().isEmpty());

    control.SetCursor(crHandPoint);
    EXPECT_EQ(host.cursor().shape(), Qt::PointingHandCursor);
    control.SetCursor(crSizeAll);
    EXPECT_EQ(host.cursor().shape(), Qt::SizeAllCursor);
    control.SetCursor(crDefault);
    EXPECT_EQ(host.cursor().shape(), Qt::ArrowCursor);
}

TEST(HostProperties, VisibleHidesAWindowAndBringsItBackButNeverShowsItFirst)
{
    TSizedControl control;
    TControlHost window(&control);
    control.SetHint("x");  // any change of another property
    // Changing the hint must not make the host apply Visible by showing a window the program has
    // not shown yet.
    EXPECT_TRUE(window.isHidden());
    window.show();
    control.SetVisible(false);
    EXPECT_TRUE(window.isHidden());
    control.SetVisible(true);
    EXPECT_FALSE(window.isHidden());
}

// The signals come after the control's own handler, one per event.
TEST(HostSignals, FollowTheControlsEvents)
{
    TScriptedApplication app;
    TServicesGuard guard(app);
    TGraph3D graph(nullptr);
    AddLineOfHeights(graph, 0, {0, 1, 2});
    AddLineOfHeights(graph, 1, {1, 2, 3});
    TControlHost host(&graph);
    std::vector<std::string> log;
    // Capitalised entries come from the control's handlers and the others from the Qt signals, so
    // the log shows which ran first.
    graph.AfterDraw = [&](TObject*) { log.push_back("AfterDraw"); };
    graph.OnScroll = [&](TObject*) { log.push_back("OnScroll"); };
    graph.OnStopScrolling = [&](TObject*) { log.push_back("OnStopScrolling"); };
    QObject::connect(&host, &TControlHost::afterDraw, [&] { log.push_back("afterDraw"); });
    QObject::connect(&host, &TControlHost::scrolled, [&] { log.push_back("scrolled"); });
    QObject::connect(&host, &TControlHost::scrollingStopped,
                     [&] { log.push_back("scrollingStopped"); });

    graph.SetDrawAxes(false);
    // The property change alone draws once, before the call returns, as no events are processed
    // here.
    EXPECT_EQ(log, (std::vector<std::string>{"AfterDraw", "afterDraw"}));

    // The scripted cursor lies at the host's client origin, inside; one step, then out.
    log.clear();
    const QPoint origin = host.mapToGlobal(QPoint(1, 1));
    app.Cursor = TPoint{origin.x(), origin.y()};
    // Queued before scrolling starts, since the log is expected to be complete once StartScrolling
    // returns. The step puts the cursor at x = 1 - 100 = -99 in the host, outside it, which ends
    // the scrolling.
    app.Queue([&] { app.Cursor = TPoint{origin.x() - 100, origin.y()}; });
    graph.StartScrolling();
    EXPECT_EQ(log, (std::vector<std::string>{"OnScroll", "scrolled", "OnStopScrolling",
                                             "scrollingStopped"}));

    // A copy fires neither.
    log.clear();
    graph.CopyToBitmap(false);
    EXPECT_TRUE(log.empty());
}

}  // namespace
