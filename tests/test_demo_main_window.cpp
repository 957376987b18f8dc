// The main window: its designed layout, start-up, the event log, the "Read" button, the
// "Start/Stop" menu item and closing, also while the plot is scrolling.

#include "support/DemoWindows.h"
#include "support/ScriptedApplication.h"
#include <graph3d/qt/ControlHost.h>

#include <QContextMenuEvent>
#include <QScreen>

using namespace graph3d;

namespace
{

using MainWindow = DemoWindowsTest;

TEST_F(MainWindow, DesignedLayout)
{
    struct Case {
        QWidget* control;
        QRect geometry;
        QString caption;
    };
    // geometry() is relative to the parent widget, so the positions of controls in the options box
    // leave out the box's own offset of (0, 37).
    const Case cases[] = {
        {form->Panel1, {0, 0, 650, 37}, ""},
        {form->btnCopy, {476, 8, 75, 25}, "copy plot"},
        {form->cmdClear, {8, 8, 75, 25}, "Clear plot"},
        {form->cmdCentre, {88, 8, 81, 25}, "Centre"},
        {form->cbInWhite, {556, 12, 77, 17}, "cbInWhite"},
        {form->rgMouse, {180, 0, 289, 33}, "rgMouse"},
        {form->GroupBox1, {0, 37, 153, 479}, "Options"},
        {form->cmdDcolor, {4, 16, 65, 25}, "cmdDcolor"},
        {form->cmdAxesColor, {4, 44, 65, 25}, "cmdAxesColor"},
        {form->cmdRead, {108, 12, 41, 21}, "Read"},
        {form->p0, {4, 72, 25, 25}, "p0"},
        {form->p4, {28, 96, 25, 25}, "p4"},
        {form->p8, {52, 120, 25, 25}, "p8"},
        {form->p9, {76, 120, 25, 25}, "p9"},
        {form->Button2, {76, 72, 69, 25}, "set colors"},
        {form->rgWaterlevel, {4, 152, 77, 61}, "rgWaterlevel"},
        {form->Button3, {84, 156, 61, 25}, "opt. colors"},
        {form->edWater, {84, 180, 41, 22}, ""},
        {form->cbUseColours, {4, 216, 97, 17}, "cbUseColours"},
        {form->cbHiddenLines, {4, 232, 97, 17}, "cbHiddenLines"},
        {form->Label1, {104, 240, 34, 13}, "View-%"},
        {form->cbAxes, {4, 248, 61, 17}, "cbAxes"},
        {form->edPercent, {104, 256, 41, 22}, ""},
        {form->cbIncScroll, {4, 264, 77, 17}, "cbIncScroll"},
        {form->Mess, {2, 284, 149, 189}, ""},
        {&form->PlotHost(), {153, 37, 497, 479}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.caption.toStdString();
        // Each kind of widget keeps its caption under another name. One that is no button, label
        // or group box leaves the string empty, as the table expects for the panel, the edits and
        // the plot.
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c.control))
            caption = label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(c.control))
            caption = box->title();
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->size(), QSize(650, 516));
    EXPECT_EQ(form->Stop1->text(), "Start/Stop");
    EXPECT_EQ(form->font().pixelSize(), 11);
}

TEST_F(MainWindow, DesignedChoicesAndRanges)
{
    EXPECT_EQ(form->rgMouse->Button(3)->text(), "zoom");
    EXPECT_EQ(form->rgWaterlevel->Button(2)->text(), "below");
    EXPECT_EQ(form->p9->Color(), TColor{0x00A00000});
    EXPECT_EQ(form->p3->Color(), clYellow);
    EXPECT_EQ(form->edWater->minimum(), 0);
    EXPECT_EQ(form->edPercent->maximum(), 100);
    EXPECT_TRUE(form->Mess->isReadOnly());
    EXPECT_EQ(form->Mess->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindow, IsCentredOnTheScreenByItsOuterSize)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 658 and 543 are the 650 by 516 contents plus 8 and 27 for the frame. In a 1920 by 1080 area
    // at the origin the window lands at (631, 268), the half pixel dropped.
    EXPECT_EQ(form->pos(), QPoint(area.left() + (area.width() - 658) / 2,
                                  area.top() + (area.height() - 543) / 2));
}

TEST_F(MainWindow, StartUpMirrorsThePlotsSettings)
{
    ShowAndPaint();
    EXPECT_EQ(LogLines(), QStringList({"Mess", "1: AfterDraw"}));
    // The plot's defaults differ from the designed states of these.
    EXPECT_FALSE(form->cbUseColours->isChecked());
    EXPECT_EQ(form->edPercent->value(), 100);
    EXPECT_EQ(form->cmdDcolor->Color(), clBlack);
    EXPECT_EQ(form->cmdAxesColor->Color(), clBlue);
    // These agree with the design.
    EXPECT_TRUE(form->cbAxes->isChecked());
    EXPECT_TRUE(form->cbHiddenLines->isChecked());
    EXPECT_TRUE(form->cbIncScroll->isChecked());
    EXPECT_EQ(form->rgWaterlevel->ItemIndex(), 0);
    EXPECT_EQ(form->edWater->value(), 95);
    EXPECT_EQ(Graph().GetViewPercentage(), 100);
    EXPECT_EQ(Graph().Width(), 497);
    EXPECT_EQ(Graph().Height(), 479);
}

TEST_F(MainWindow, ReadCopiesTheCurrentSettings)
{
    Graph().SetDataColor(clGreen);
    Graph().SetUseColors(true);
    Graph().SetDrawHiddenLines(false);
    Graph().SetIncrementalScroll(false);
    Graph().SetViewPercentage(40);
    Graph().SetWaterLevel(wmNone, 62.5f);  // rounds to the even 62
    Click(form->cmdRead);
    EXPECT_EQ(form->cmdDcolor->Color(), clGreen);
    EXPECT_TRUE(form->cbUseColours->isChecked());
    EXPECT_FALSE(form->cbHiddenLines->isChecked());
    EXPECT_FALSE(form->cbIncScroll->isChecked());
    EXPECT_EQ(form->edWater->value(), 62);
    EXPECT_EQ(form->edPercent->value(), 40);
    // The handlers run by the changed states wrote the same values back.
    EXPECT_EQ(Graph().GetViewPercentage(), 40);
    EXPECT_TRUE(Graph().GetUseColors());
    // Still 62.5: showing the rounded 62 in edWater must not write 62 back to the plot.
    EXPECT_EQ(Graph().GetWaterLevel(), 62.5f);
}

TEST_F(MainWindow, LogEmptiesAfter101LinesAndCountsFromZero)
{
    ShowAndPaint();
    // The painting left two lines, "Mess" and entry 1; entries 2 to 100 add 99, which makes 101.
    // The handler is called directly, so no painting is needed.
    for (int i = 2; i <= 100; ++i)
        Graph().AfterDraw(&Graph());
    ASSERT_EQ(LogLines().size(), 101);
    EXPECT_EQ(LastLogLine(), "100: AfterDraw");

    // With 101 lines present, the next entry first empties the log, heading included, and takes
    // the number 0, not 1 as after start-up.
    Graph().AfterDraw(&Graph());
    EXPECT_EQ(LogLines(), QStringList({"0: AfterDraw"}));
    Graph().OnStopScrolling(&Graph());
    EXPECT_EQ(LogLines(), QStringList({"0: AfterDraw", "1: AfterScroll"}));
}

// What the screen shows of a widget: the offscreen screen hands out the window's backing
// store, which keeps what the window's paintings left there.
QImage ShownOnScreen(QWidget& widget)
{
    // The widget may be nested, so its corner is mapped to window coordinates and the window's
    // picture is cut down to that part. Unlike grab(), this paints nothing anew, so a repaint that
    // was lost stays visible as old pixels.
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    const QPixmap window = QGuiApplication::primaryScreen()->grabWindow(widget.window()->winId());
    return window.copy(QRect(at, widget.size())).toImage();
}

TEST_F(MainWindow, LogShowsEveryEntryAlsoWhenThePlotLogsWhileTheWindowPaints)
{
    ShowAndPaint();
    // One round may not be enough: painting the plot adds a log entry, which in turn asks for
    // another repaint.
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    auto clickCentre = [this, &settle](int times) {
        for (int i = 0; i < times; ++i) {
            Click(form->cmdCentre);
            settle();
        }
    };
    auto resize = [this, &settle](int width, int height) {
        form->resize(width, height);
        settle();
    };
    // The plot's repaint is pending when the log needs one too, here for a selection dragged
    // over it, or for a switch that draws at once and logs: the next window painting paints
    // the plot, which logs again, while the log's own repaint is still due.
    auto centreThenSelect = [this, &settle] {
        Click(form->cmdCentre);
        QWidget& text = *form->Mess->viewport();
        SendMouse(text, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        // For a move, the button that caused the event is none, and the held buttons carry the
        // drag; without the left one there, no text would be selected.
        SendMouse(text, QEvent::MouseMove, QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
        SendMouse(text, QEvent::MouseButtonRelease, QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
        settle();
    };
    auto centreThenAxes = [this, &settle] {
        Click(form->cmdCentre);
        Click(form->cbAxes);
        settle();
    };
    struct Step {
        const char* name;
        std::function<void()> action;
    };
    // The steps build on one another and share one log. Entry 1 comes from start-up, then 14, 4
    // (two resizes, two clicks), 1 and 2 entries follow, so the last is 22.
    const Step steps[] = {
        {"14 Centre clicks, the log full", [&] { clickCentre(14); }},
        {"a resize and back, two clicks",
         [&] {
             resize(400, 300);
             resize(650, 516);
             clickCentre(2);
         }},
        {"Centre, then a selection in the log", centreThenSelect},
        {"Centre, then axes off", centreThenAxes},
    };
    for (const Step& step : steps) {
        step.action();
        const QStringList lines = LogLines();
        for (int i = 1; i < lines.size(); ++i)
            ASSERT_TRUE(lines[i].startsWith(QString::number(i) + ": ")) << step.name;
        const QImage shown = ShownOnScreen(*form->Mess);
        // grab() renders the log afresh from its text and serves as the reference. It is converted
        // so that both images are compared in one format.
        const QImage painted = form->Mess->grab().toImage().convertToFormat(shown.format());
        EXPECT_TRUE(shown == painted)
            << step.name << ": the screen does not show the log as it is, last entry "
            << LastLogLine().toStdString();
    }
    EXPECT_EQ(LastLogLine(), "22: AfterDraw");
}

// Closing fires the stop event even when nothing scrolls, so a handler cannot take that event as
// proof that scrolling was under way.
TEST_F(MainWindow, CloseWhileIdleStillLogsTheStop)
{
    ShowAndPaint();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(LogLines(), QStringList({"Mess", "1: AfterDraw", "2: AfterScroll"}));
}

// Runs the demo against a scripted application, whose queued actions are worked off one at each
// pause of the scroll loop. That loop blocks its caller, so whatever is to happen during the
// scrolling must be queued before it starts. An empty action lets a step pass undisturbed.
class MainWindowScrolling : public DemoWindowsTest
{
  protected:
    void SetUp() override
    {
        DemoWindowsTest::SetUp();
        ShowAndPaint();
        // The cursor rests inside the plot, so that the scrolling goes on.
        app.Cursor = Graph().ClientToScreen(Point(20, 20));
    }

    TScriptedApplication app;
    // Declared after app, which it is built from, so it is also destroyed first. Both exist before
    // SetUp runs and creates the windows.
    TServicesGuard guard{app};
};

TEST_F(MainWindowScrolling, CloseWhileScrollingStopsTheLoopBeforeTheWindowGoes)
{
    app.Queue({});
    app.Queue({});
    app.Queue([this] { form->close(); });
    form->Stop1Click();

    EXPECT_FALSE(Graph().GetScrolling());
    EXPECT_FALSE(form->isVisible());
    // The step whose pause saw the close still finishes and is logged.
    EXPECT_EQ(LogLines(),
              QStringList({"Mess", "1: AfterDraw", "2: Scrolled line 0", "3: Scrolled line 1",
                           "4: AfterScroll", "5: Scrolled line 2"}));
    form.reset();  // destroyed only now that the loop has returned
}

TEST_F(MainWindowScrolling, StartStopFromThePlotsContextMenu)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(30, 30),
                              form->PlotHost().mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(&form->PlotHost(), &request);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->hide();

    // Choosing the item again while the loop runs stops it.
    app.Queue({});
    app.Queue([this] {
        form->Stop1->trigger();
        QApplication::processEvents();
    });
    form->Stop1->trigger();
    ASSERT_TRUE(ProcessEventsUntil([this] { return LastLogLine().endsWith("Scrolled line 1"); }));
    EXPECT_FALSE(Graph().GetScrolling());
    EXPECT_EQ(LogLines().mid(2),
              QStringList({"2: Scrolled line 0", "3: AfterScroll", "4: Scrolled line 1"}));
    EXPECT_EQ(Graph().GetFirstLine(), 0);
    EXPECT_EQ(Graph().GetLastLine(), 87);
}

TEST_F(MainWindowScrolling, DestroyingTheWindowStopsAScrollingThatADragSuspended)
{
    // A drag suspends the loop with the scrolling still on; the window's end stops it.
    Graph().SetMouseControl(mcRotate);
    // The button goes down and the mouse moves 20 pixels, but no release follows, so the drag is
    // still on when Stop1Click returns with the scrolling set.
    app.Queue([this] {
        Graph().Perform(WM_LBUTTONDOWN, 0, MakeLParam(20, 20));
        Graph().Perform(WM_MOUSEMOVE, 0, MakeLParam(40, 20));
    });
    form->Stop1Click();
    ASSERT_TRUE(Graph().GetScrolling());

    bool logged = false;
    // The demo's own handler is kept and called first, so that the log has its entry when the
    // wrapper looks.
    const TNotifyEvent log = Graph().OnStopScrolling;
    // Fetched now, because reset() clears the form pointer before it destroys the window:
    // form->Mess inside the handler would go through null.
    const QPlainTextEdit* mess = form->Mess;
    Graph().OnStopScrolling = [&](TObject* sender) {
        log(sender);
        // The leading line break makes the whole line match, so an entry 13 would not pass for 3.
        // The log widget must still exist here, so the window has to stop the scrolling before its
        // controls go.
        logged = mess->toPlainText().endsWith("\n3: AfterScroll");
    };
    form.reset();
    EXPECT_TRUE(logged);
}

}  // namespace
