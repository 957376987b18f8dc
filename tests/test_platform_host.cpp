// The Qt host widget: Qt's events reach the control as its window messages, the
// surface reaches the screen, and exceptions stop in the host.

#include "support/QtMouse.h"
#include "support/ScriptedApplication.h"
#include <graph3d/platform/Controls.h>
#include <graph3d/platform/SysUtils.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/QtBridge.h>

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// A message cut down to its number and two signed coordinates, so that a whole sequence can be
// compared with an expected list.
struct TReceived {
    uint32_t Msg;
    int x;
    int y;
    friend bool operator==(const TReceived&, const TReceived&) = default;
};

// Found by GoogleTest when a comparison fails. The number prints in hex, so a left press at (10,
// 20) reads $201 (10, 20); std::dec then puts the coordinates back to decimal.
std::ostream& operator<<(std::ostream& out, const TReceived& r)
{
    return out << std::hex << "$" << r.Msg << std::dec << " (" << r.x << ", " << r.y << ")";
}

// Records every message but WM_SIZE; paints in one colour, or fails when told to.
class TProbeControl : public TCustomControl
{
  public:
    // The mouse tests rely on this size: x = 250, x = -20 and y = -1 lie outside it, while (199,
    // 99) is its last pixel.
    TProbeControl() : TCustomControl(nullptr, 200, 100) {}

    std::vector<TReceived> Received;
    int Paints = 0;
    std::optional<std::string> PaintError;
    std::optional<std::string> MouseError;
    bool ForeignMouseError = false;  // a press raises something that is no std::exception

    void Paint() override
    {
        // Counted before the throw, so failed paints show up in the count too.
        ++Paints;
        if (PaintError)
            throw Exception(*PaintError);
        Canvas().Brush.Color = clRed;
        Canvas().FillRect(ClientRect());
    }

    void WndProc(TMessage& m) override
    {
        // WM_SIZE is left out because the host's own sizing could put it among the mouse messages
        // the tests list.
        if (m.Msg != WM_SIZE)
            Received.push_back({m.Msg, LParamX(m.LParam), LParamY(m.LParam)});
        // Thrown after the message is recorded and before the base sees it, so Received still
        // holds the press that failed.
        if (MouseError && m.Msg == WM_LBUTTONDOWN)
            throw Exception(*MouseError);
        if (ForeignMouseError && m.Msg == WM_LBUTTONDOWN)
            throw 42;
        TCustomControl::WndProc(m);
    }
};

class HostTest : public testing::Test
{
  protected:
    HostTest() : FGuard(App) {}

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        SendMouse(Host, type, at, button, buttons);
    }
    // In Qt's terms a press names the button and counts it as held, a move names none and only
    // lists those held, and a release names the button but no longer holds it.
    void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void Drag(QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void Leave()
    {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&Host, &event);
    }

    // The order of these members matters: the guard takes App by reference, and Host takes
    // Control. Destruction runs backwards, so the host goes before the control it shows, and App
    // goes last.
    TScriptedApplication App;
    TServicesGuard FGuard;
    TProbeControl Control;
    TControlHost Host{&Control};
};

TEST_F(HostTest, TheHostTakesOnTheControlAndItsSize)
{
    EXPECT_EQ(Control.Parent(), &Host);
    EXPECT_EQ(Host.size(), QSize(200, 100));
    EXPECT_EQ(Host.sizeHint(), QSize(200, 100));
    EXPECT_EQ(Control.Color(), clBtnFace) << "the window's face colour, as on the desktop";
}

TEST_F(HostTest, ResizingTheWidgetResizesTheControlAndItsSurface)
{
    // Shown first, since Qt holds back the resize event of a hidden widget until it is shown.
    Host.show();
    Host.resize(321, 123);
    QCoreApplication::processEvents();
    EXPECT_EQ(Control.Width(), 321);
    EXPECT_EQ(Control.Height(), 123);
    EXPECT_EQ(Control.Surface().Width(), 321);
}

TEST_F(HostTest, PressMoveAndReleaseArriveAsMessagesInClientCoordinates)
{
    Mouse(QEvent::MouseMove, QPoint(3, 4), Qt::NoButton, Qt::NoButton);
    Press(QPoint(10, 20));
    // The last pixel of a 200 by 100 control still counts as inside, so this is a move and not a
    // leave.
    Drag(QPoint(199, 99));
    Release(QPoint(0, 0));
    const std::vector<TReceived> expected = {
        {WM_MOUSEMOVE, 3, 4},
        {WM_LBUTTONDOWN, 10, 20},
        {WM_MOUSEMOVE, 199, 99},
        {WM_LBUTTONUP, 0, 0},
    };
    EXPECT_EQ(Control.Received, expected);
}

TEST_F(HostTest, AMoveOutsideWhileTheButtonIsHeldIsOneMouseLeave)
{
    Press(QPoint(50, 50));
    // Goes past the right edge and gives the one CM_MOUSELEAVE. The later moves, the release and
    // Qt's leave all come while the pointer is already outside, so they add nothing.
    Drag(QPoint(250, 50));
    Drag(QPoint(-20, 50));
    Drag(QPoint(50, -1));
    Release(QPoint(50, -1));
    Leave();  // Qt's own leave, sent once the grab ends
    const std::vector<TReceived> expected = {
        {WM_LBUTTONDOWN, 50, 50},
        {CM_MOUSELEAVE, 0, 0},
    };
    EXPECT_EQ(Control.Received, expected);
}

TEST_F(HostTest, ComingBackDuringTheDragMovesAgainAndMayLeaveAgain)
{
    Press(QPoint(50, 50));
    Drag(QPoint(250, 50));
    // Coming back inside sends a move again and arms the next leave, so the second trip to x = 250
    // is reported as well. The release is inside this time and arrives as WM_LBUTTONUP.
    Drag(QPoint(60, 50));
    Drag(QPoint(250, 50));
    Drag(QPoint(70, 50));
    Release(QPoint(70, 50));
    const std::vector<TReceived> expected = {
        {WM_LBUTTONDOWN, 50, 50}, {CM_MOUSELEAVE, 0, 0},  {WM_MOUSEMOVE, 60, 50},
        {CM_MOUSELEAVE, 0, 0},    {WM_MOUSEMOVE, 70, 50}, {WM_LBUTTONUP, 70, 50},
    };
    EXPECT_EQ(Control.Received, expected);
}

TEST_F(HostTest, LeavingWithoutAButtonIsAMouseLeave)
{
    // Reported although no move came first. The move after it puts the pointer inside again, so
    // the last leave counts anew.
    Leave();
    Mouse(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    Leave();
    const std::vector<TReceived> expected = {
        {CM_MOUSELEAVE, 0, 0}, {WM_MOUSEMOVE, 5, 5}, {CM_MOUSELEAVE, 0, 0}};
    EXPECT_EQ(Control.Received, expected);
}

TEST_F(HostTest, TheRightAndMiddleButtonsStayWithQt)
{
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        Mouse(QEvent::MouseButtonPress, QPoint(5, 5), button, button);
        Mouse(QEvent::MouseButtonRelease, QPoint(5, 5), button, Qt::NoButton);
    }
    EXPECT_TRUE(Control.Received.empty());
}

// A host that names more buttons as the control's: the viewer's plot drags with the middle
// button too, and sends the control messages of its own.
class TButtonsHost : public TControlHost
{
  public:
    using TControlHost::SendMouse;
    using TControlHost::SetControlButtons;
    using TControlHost::TControlHost;
};

TEST_F(HostTest, ButtonsAHostNamesReachTheControlAsItsLeftButton)
{
    // Uses a control and host of its own, because the fixture's host keeps the default buttons.
    TProbeControl control;
    TButtonsHost host(&control);
    host.SetControlButtons(Qt::LeftButton | Qt::MiddleButton);
    SendMouse(host, QEvent::MouseButtonPress, QPoint(10, 20), Qt::MiddleButton, Qt::MiddleButton);
    SendMouse(host, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::MiddleButton);
    SendMouse(host, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::MiddleButton, Qt::NoButton);
    // The right button is not in the set just named, so this press leaves no entry.
    SendMouse(host, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    const std::vector<TReceived> expected = {
        {WM_LBUTTONDOWN, 10, 20},
        {WM_MOUSEMOVE, 30, 40},
        {WM_LBUTTONUP, 30, 40},
    };
    EXPECT_EQ(control.Received, expected);

    // A message the host sends is reported as one from Qt's events would be.
    control.MouseError = "no drag today";
    // Returns true even though the control threw: the host caught the exception and passed it to
    // the application's services at once.
    EXPECT_TRUE(host.SendMouse(WM_LBUTTONDOWN, QPoint(7, 8)));
    ASSERT_EQ(App.Exceptions().size(), 1u);
    EXPECT_EQ(App.Exceptions()[0], "no drag today");
    EXPECT_EQ(control.Received.back(), (TReceived{WM_LBUTTONDOWN, 7, 8}));
}

TEST_F(HostTest, APaintEventPaintsWhenAskedAndShowsTheSurface)
{
    // grab renders the widget and so runs its paint event. The pixel (100, 50) lies well away from
    // the corner that is drawn blue below.
    const QImage shown = Host.grab().toImage();
    EXPECT_EQ(Control.Paints, 1);
    EXPECT_EQ(FromQColor(shown.pixelColor(100, 50)), clRed);

    // Drawing between paints is shown as it is, without another Paint.
    Control.Canvas().Brush.Color = clBlue;
    Control.Canvas().FillRect(Rect(0, 0, 10, 10));
    const QImage again = Host.grab().toImage();
    EXPECT_EQ(Control.Paints, 1);
    EXPECT_EQ(FromQColor(again.pixelColor(5, 5)), clBlue);
    EXPECT_EQ(FromQColor(again.pixelColor(100, 50)), clRed);
}

TEST_F(HostTest, AFailingPaintIsReportedOnceAfterThePaintEvent)
{
    Control.PaintError = "Graph3D.BuildTrapezes: Bad values: no range";
    Host.grab();
    EXPECT_TRUE(App.Exceptions().empty()) << "no error box inside a paint event";
    // Asks for a second failing paint before the event loop runs. Both paints happen, but their
    // equal errors are reported as one.
    Control.Invalidate();
    Host.grab();
    EXPECT_EQ(Control.Paints, 2);
    // The report waits for the event loop, so it appears only once this has run.
    QCoreApplication::processEvents();
    ASSERT_EQ(App.Exceptions().size(), 1u) << "the same error does not pile up";
    EXPECT_EQ(App.Exceptions()[0], "Graph3D.BuildTrapezes: Bad values: no range");

    Control.Invalidate();
    Host.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(App.Exceptions().size(), 2u) << "once shown, a new failure is reported again";
}

TEST_F(HostTest, AnExceptionFromAMessageIsReportedAndGoesNoFurther)
{
    Control.MouseError = "Index out of bounds: 88";
    // No processEvents is needed here: unlike a paint error, one from a mouse message is reported
    // straight away.
    Press(QPoint(1, 1));
    ASSERT_EQ(App.Exceptions().size(), 1u);
    EXPECT_EQ(App.Exceptions()[0], "Index out of bounds: 88");

    // Whatever a handler throws stops here too, so nothing crosses Qt's event loop.
    Control.MouseError.reset();
    Control.ForeignMouseError = true;
    // The thrown int carries no text, so the host reports a fixed one.
    Press(QPoint(1, 1));
    ASSERT_EQ(App.Exceptions().size(), 2u);
    EXPECT_EQ(App.Exceptions()[1], "Unknown exception");
}

TEST_F(HostTest, ThePalettesFaceColourReachesTheControlAsAPlainColourOnceChanged)
{
    QPalette palette = Host.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    // Until now the control held clBtnFace, the symbolic colour; the changed palette hands it the
    // RGB value instead.
    Host.setPalette(palette);
    EXPECT_EQ(Control.Color(), RGB(10, 20, 30));
}

TEST_F(HostTest, ClientOriginIsTheWidgetsScreenPosition)
{
    const QPoint origin = Host.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Host.ClientOrigin(), Point(origin.x(), origin.y()));
    EXPECT_EQ(Control.ScreenToClient(Point(origin.x() + 7, origin.y() + 8)), Point(7, 8));
}

TEST(Host, EitherSideMayBeDestroyedFirst)
{
    // Held by pointers so that the test can choose which side is destroyed first.
    auto control = std::make_unique<TProbeControl>();
    auto host = std::make_unique<TControlHost>(control.get());
    control.reset();
    EXPECT_EQ(host->Control(), nullptr);
    host->grab();  // paints without a control

    TProbeControl other;
    // A host that lost its control can take another, and on its own destruction it must clear that
    // control's parent.
    host->SetControl(&other);
    host.reset();
    EXPECT_EQ(other.Parent(), nullptr);
}

TEST(Host, AControlShownByAnotherHostLeavesTheFirst)
{
    TProbeControl control;
    TControlHost first(&control);
    // Taking the control over makes it leave the first host, whose pointer to it must become null.
    TControlHost second(&control);
    EXPECT_EQ(first.Control(), nullptr);
    EXPECT_EQ(second.Control(), &control);
    EXPECT_EQ(control.Parent(), &second);
}

}  // namespace
