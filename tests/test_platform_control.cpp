// The custom control base without a screen: size messages, the surface, colours that
// follow the parent, invalidation, message packing and the host notifications.

#include <graph3d/platform/Application.h>
#include <graph3d/platform/Controls.h>
#include <graph3d/platform/SysUtils.h>

#include <gtest/gtest.h>

#include <vector>

using namespace graph3d;
using namespace graph3d::platform;

namespace
{

// Records the messages it receives and the paints it runs.
class TProbeControl : public TCustomControl
{
  public:
    // Starts at 100 by 100, which the tests below take as the size already held. A message sent
    // while the base constructs itself does not reach the override, so Messages begins empty.
    TProbeControl() : TCustomControl(nullptr, 100, 100) {}

    std::vector<TMessage> Messages;
    int Paints = 0;

    void Paint() override { ++Paints; }
    void WndProc(TMessage& message) override
    {
        // Recorded before the base handles it, so a message is kept even when the handling throws,
        // and the copy holds it as it arrived.
        Messages.push_back(message);
        TCustomControl::WndProc(message);
    }
};

// Counts what a control tells its host and answers with a background and an origin that tests can
// change. It does not register itself; a control takes it through SetParent.
class TFakeHost : public IControlHost
{
  public:
    // Differs from clWindow, so a test can tell the parent's colour from the control's own.
    TColor Background = clBtnFace;
    TPoint Origin{300, 200};
    int SurfaceChanges = 0;
    int PaintRequests = 0;
    int Detached = 0;

    void SurfaceChanged() override { ++SurfaceChanges; }
    void PaintRequested() override { ++PaintRequests; }
    TPoint ClientOrigin() const override { return Origin; }
    TColor ParentBackground() const override { return Background; }
    void ControlDetached() override { ++Detached; }
};

TEST(CustomControl, SizeChangesSendWmSizeOnlyWhenTheSizeReallyChanges)
{
    TProbeControl control;
    // Both calls keep 100 by 100 and the second only moves the control, so no message may follow.
    control.SetSize(100, 100);
    control.SetBounds(7, 9, 100, 100);
    EXPECT_TRUE(control.Messages.empty());
    EXPECT_EQ(control.Left(), 7);
    EXPECT_EQ(control.Top(), 9);

    // Each setter changes one side, yet its message carries both: first 320 by 100, then 320 by
    // 240.
    control.SetWidth(320);
    control.SetHeight(240);
    ASSERT_EQ(control.Messages.size(), 2u);
    EXPECT_EQ(control.Messages[0].Msg, WM_SIZE);
    EXPECT_EQ(control.Messages[0].LParam, MakeLParam(320, 100));
    EXPECT_EQ(control.Messages[1].LParam, MakeLParam(320, 240));
    EXPECT_EQ(control.ClientRect(), Rect(0, 0, 320, 240));
}

TEST(CustomControl, WmSizeGivesTheSurfaceTheNewSizeAndAsksForAPaint)
{
    TProbeControl control;
    // Counts towards the total of 1 below: a new control has no paint pending, so this call must
    // not run Paint.
    control.PaintIfInvalid();
    control.SetSize(64, 48);
    EXPECT_EQ(control.Surface().Width(), 64);
    EXPECT_EQ(control.Surface().Height(), 48);
    EXPECT_TRUE(control.PaintPending());
    control.PaintIfInvalid();
    // The call before it cleared the pending state, so this one finds nothing to do.
    control.PaintIfInvalid();
    EXPECT_EQ(control.Paints, 1);
}

TEST(CustomControl, NegativeSizesBecomeZero)
{
    TProbeControl control;
    control.SetSize(-4, 30);
    EXPECT_EQ(control.Width(), 0);
    EXPECT_EQ(control.Height(), 30);
    // Sizes are compared after clamping: -4 and -9 both become 0, so the control still is 0 by 30
    // and sends no second WM_SIZE.
    control.SetSize(-9, 30);
    EXPECT_EQ(control.Messages.size(), 1u) << "-9 is the same size as -4";
}

TEST(CustomControl, AFailedResizeKeepsTheOldSize)
{
    TProbeControl control;
    // The refusal has to leave the control's size alone, or width and height would no longer match
    // the surface.
    EXPECT_THROW(control.SetSize(100000, 100000), Exception);
    EXPECT_EQ(control.Width(), 100);
    EXPECT_EQ(control.Height(), 100);
    EXPECT_EQ(control.Surface().Width(), 100);
}

TEST(CustomControl, ColourIsWindowUntilAParentGivesItsOwn)
{
    TProbeControl control;
    TFakeHost host;
    EXPECT_EQ(control.Color(), clWindow);
    EXPECT_TRUE(control.ParentColor());
    control.SetParent(&host);
    EXPECT_EQ(control.Color(), clBtnFace);

    // Changing the field tells the control nothing; the message makes it read ParentBackground
    // again.
    host.Background = clRed;
    control.Perform(CM_PARENTCOLORCHANGED, 0, 0);
    EXPECT_EQ(control.Color(), clRed) << "follows the parent's colour while ParentColor holds";
    // The host is declared after the control and so is destroyed first. Letting go of it here
    // keeps the control's destructor from calling ControlDetached on a host that is gone.
    control.SetParent(nullptr);
}

TEST(CustomControl, SettingTheColourEndsFollowingTheParent)
{
    TProbeControl control;
    TFakeHost host;
    control.SetParent(&host);
    control.SetColor(clYellow);
    EXPECT_FALSE(control.ParentColor());
    host.Background = clRed;
    control.Perform(CM_PARENTCOLORCHANGED, 0, 0);
    EXPECT_EQ(control.Color(), clYellow);

    // Reads the host's background at once, without waiting for another CM_PARENTCOLORCHANGED.
    control.SetParentColor(true);
    EXPECT_EQ(control.Color(), clRed) << "follows again at once";
    control.SetColor(clRed);
    EXPECT_TRUE(control.ParentColor()) << "setting the colour it already has changes nothing";
    control.SetParent(nullptr);
}

TEST(CustomControl, InvalidateAsksTheHostAndDrawingReachesIt)
{
    TProbeControl control;
    TFakeHost host;
    control.SetParent(&host);
    // Read after SetParent, so that a paint requested while the parent is taken stays out of the
    // count.
    const int requests = host.PaintRequests;
    control.Invalidate();
    EXPECT_EQ(host.PaintRequests, requests + 1);
    EXPECT_TRUE(control.PaintPending());

    control.Canvas().FillRect(Rect(0, 0, 10, 10));
    // MoveTo draws nothing and is not reported; the fill and the line report one change each,
    // which makes 2.
    control.Canvas().MoveTo(0, 0);
    control.Canvas().LineTo(10, 10);
    EXPECT_EQ(host.SurfaceChanges, 2);
    control.SetParent(nullptr);
    control.Canvas().LineTo(0, 10);
    EXPECT_EQ(host.SurfaceChanges, 2) << "a former host hears nothing";
}

TEST(CustomControl, ARedirectedCanvasTakesTheDrawing)
{
    TProbeControl control;
    TBitmap other;
    other.SetSize(4, 4);
    control.RedirectCanvas(&other.Canvas());
    EXPECT_EQ(&control.Canvas(), &other.Canvas());
    control.RedirectCanvas(nullptr);
    EXPECT_EQ(&control.Canvas(), &control.Surface().Canvas());
}

TEST(CustomControl, ScreenCoordinatesGoThroughTheHostsOrigin)
{
    TProbeControl control;
    EXPECT_EQ(control.ScreenToClient(Point(5, 6)), Point(5, 6)) << "headless: origin (0, 0)";
    TFakeHost host;
    control.SetParent(&host);
    // 310 - 300 = 10 and 190 - 200 = -10: a point above the control comes out negative, not
    // clamped.
    EXPECT_EQ(control.ScreenToClient(Point(310, 190)), Point(10, -10));
    EXPECT_EQ(control.ClientToScreen(Point(10, -10)), Point(310, 190));
    control.SetParent(nullptr);
}

TEST(CustomControl, AHostHearsWhenItsControlGoesAwayOrMovesOn)
{
    // Both hosts stand outside the block, so they outlive the control and can still be asked after
    // its destructor has run.
    TFakeHost first;
    TFakeHost second;
    {
        TProbeControl control;
        control.SetParent(&first);
        control.SetParent(&second);
        EXPECT_EQ(first.Detached, 1);
        EXPECT_EQ(second.Detached, 0);
    }
    EXPECT_EQ(second.Detached, 1);
}

TEST(CustomControl, PerformReturnsTheResultOfTheHandling)
{
    class TAnswering : public TCustomControl
    {
      public:
        TAnswering() : TCustomControl(nullptr, 10, 10) {}
        // Leaves the base out, so the value Perform returns can only come from Result. The low
        // half of the packed -7 is 0xFFF9, which LParamX widens back to -7.
        void WndProc(TMessage& m) override { m.Result = m.Msg == 0x1234 ? LParamX(m.LParam) : 0; }
    } control;
    EXPECT_EQ(control.Perform(0x1234, 0, MakeLParam(-7, 3)), -7);
}

TEST(Messages, MousePositionsTravelAsSigned16BitCoordinates)
{
    const TPoint cases[] = {{0, 0}, {-1, -1}, {-32768, 32767}, {400, -300}, {1, -2}};
    for (const TPoint p : cases) {
        const int64_t packed = MakeLParam(p.x, p.y);
        EXPECT_GE(packed, 0) << "the upper half stays clear";
        EXPECT_LT(packed, int64_t{1} << 32);
        EXPECT_EQ(LParamX(packed), p.x);
        EXPECT_EQ(LParamY(packed), p.y);
    }
    // x fills the low 16 bits and y the next 16, so -1 shows which half each one takes.
    EXPECT_EQ(MakeLParam(-1, 0), 0xFFFF);
    EXPECT_EQ(MakeLParam(0, -1), 0xFFFF0000);
    EXPECT_EQ(LParamX(MakeLParam(65536 + 5, 0)), 5) << "wider coordinates wrap";
}

// Counts the calls it receives, in place of the platform's services.
class TCountingServices : public TApplicationServices
{
  public:
    int Calls = 0;
    void ProcessMessages() override { ++Calls; }
    TPoint GetCursorPos() override { return Point(1, 2); }
    void Sleep(uint32_t) override { ++Calls; }
    void ShowException(const std::exception&) override { ++Calls; }
};

TEST(ApplicationServices, InstalledServicesReplaceThePlatformsUntilRestored)
{
    // Kept to prove at the end that the very same object is back in place.
    TApplicationServices& platform = Application();
    TCountingServices services;
    TApplicationServices* previous = SetApplicationServices(&services);
    EXPECT_EQ(&Application(), &services);
    EXPECT_EQ(Application().GetCursorPos(), Point(1, 2));
    // Counted, while GetCursorPos above is not, hence one call in all.
    Application().Sleep(0);
    EXPECT_EQ(services.Calls, 1);
    // Has to happen before services goes out of scope, or Application() would refer to a destroyed
    // object.
    SetApplicationServices(previous);
    EXPECT_EQ(&Application(), &platform);
}

}  // namespace
