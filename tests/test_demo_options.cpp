// The main window's option controls, worked as a user would: colour panels with the picker
// accepted or cancelled, the band buttons, the water level, check boxes, the view
// percentage, the mouse mode and the buttons of the top bar.

#include "support/DemoWindows.h"
#include "support/ScriptedApplication.h"

#include <QKeyEvent>

using namespace graph3d;
using namespace graph3d::platform;

namespace
{

// Each test clicks or types into the form's controls and then reads the plot behind them through
// Graph(), so a control is checked together with its effect. SetUp leaves the window painted once,
// which is why the tests expect later drawings to be logged from "2: AfterDraw" on. Tests of the
// colour panels first choose with UsePicker what the picker will answer. Some controls draw within
// the click, others only ask for a repaint, and those tests run the event loop with
// ProcessEventsUntil before they look. MainWindowFields adds real keyboard focus, for what happens
// when a field is left.
class MainWindowOptions : public DemoWindowsTest
{
  protected:
    void SetUp() override
    {
        DemoWindowsTest::SetUp();
        // This first painting leaves no repaint waiting, so PaintPending() in a test tells only of
        // what the test itself did.
        ShowAndPaint();
    }

    // Returns copies, so a snapshot taken before a click keeps the old values while the plot
    // changes.
    std::array<TIsodose, 10> Bands() const
    {
        std::array<TIsodose, 10> bands{};
        for (int i = 0; i < 10; ++i)
            bands[static_cast<size_t>(i)] = Graph().GetIsodose(i);
        return bands;
    }

    // Compares exactly, without a tolerance: the callers ask whether a band was touched at all,
    // not whether it is still close.
    static bool SameBands(const std::array<TIsodose, 10>& a, const std::array<TIsodose, 10>& b)
    {
        for (size_t i = 0; i < 10; ++i)
            if (a[i].Percentage != b[i].Percentage || a[i].Color != b[i].Color)
                return false;
        return true;
    }

    TScriptedApplication app;  // records the error boxes
    // Must stay below `app`: it is built from it, and as members are destroyed in reverse order it
    // also goes before it.
    TServicesGuard guard{app};
};

TEST_F(MainWindowOptions, BandPanelSetsItsBandToTheColourPicked)
{
    UsePicker(clGreen);
    const std::array<TColorPanel*, 10> panels = {form->p0, form->p1, form->p2, form->p3, form->p4,
                                                 form->p5, form->p6, form->p7, form->p8, form->p9};
    for (int N = 0; N < 10; ++N) {
        // Taken anew for each panel, as the bands already clicked have changed by then.
        const std::array<TIsodose, 10> before = Bands();
        Click(panels[static_cast<size_t>(N)]);
        EXPECT_EQ(panels[static_cast<size_t>(N)]->Color(), clGreen);
        EXPECT_EQ(Graph().GetIsodose(N).Color, clGreen) << "band " << N;
        // The click sets the percentage as well as the colour: band 9 starts at 97, as the water
        // level test shows, and reads 10 × 9 + 5 = 95 afterwards.
        EXPECT_EQ(Graph().GetIsodose(N).Percentage, 10.0f * N + 5) << "band " << N;
        for (int other = 0; other < 10; ++other) {
            if (other == N)
                continue;
            // Compared with the snapshot and not with 10 × other + 5, because band 9 keeps its 97
            // until its own panel is clicked.
            EXPECT_EQ(Graph().GetIsodose(other).Percentage,
                      before[static_cast<size_t>(other)].Percentage);
        }
    }
    // No repaint is asked for: the change shows at the next painting.
    EXPECT_FALSE(Graph().PaintPending());
}

TEST_F(MainWindowOptions, PickerStartsFromTheColourLastPickedInAnyPanel)
{
    UsePicker(clGreen);
    Click(form->p3);
    // A second colour is needed to tell the sources apart. The axes button opens with the green
    // picked for p3, not with the blue the axes have, and p5 then opens with the maroon picked for
    // the axes.
    UsePicker(clMaroon);
    Click(form->cmdAxesColor);
    Click(form->p5);
    EXPECT_EQ(pickerOpenedWith, (std::vector<TColor>{clBlack, clGreen, clMaroon}));
}

TEST_F(MainWindowOptions, CancelledPickerChangesNothing)
{
    UsePicker(clGreen, false);
    const std::array<TIsodose, 10> before = Bands();
    for (TColorPanel* panel : {form->p3, form->cmdDcolor, form->cmdAxesColor})
        Click(panel);
    // Three openings show that the clicks did reach the picker; without this the checks below
    // would also pass if the panels ignored the mouse.
    EXPECT_EQ(pickerOpenedWith.size(), 3u);
    EXPECT_TRUE(SameBands(Bands(), before));
    EXPECT_EQ(form->p3->Color(), clYellow);
    EXPECT_EQ(form->cmdDcolor->Color(), clBlack);
    EXPECT_EQ(Graph().GetDataColor(), clBlack);
    EXPECT_EQ(Graph().GetAxesColor(), clBlue);
    EXPECT_FALSE(Graph().PaintPending());
}

TEST_F(MainWindowOptions, DataAndAxesColoursRepaint)
{
    UsePicker(clGreen);
    Click(form->cmdDcolor);
    EXPECT_EQ(form->cmdDcolor->Color(), clGreen);
    EXPECT_EQ(Graph().GetDataColor(), clGreen);
    // The first repaint must be over before the next colour is picked. Otherwise both requests
    // could be served by one painting, and the third log entry would never come.
    ASSERT_TRUE(ProcessEventsUntil([this] { return LastLogLine() == "2: AfterDraw"; }));

    UsePicker(clYellow);
    Click(form->cmdAxesColor);
    EXPECT_EQ(Graph().GetAxesColor(), clYellow);
    EXPECT_TRUE(ProcessEventsUntil([this] { return LastLogLine() == "3: AfterDraw"; }));
}

TEST_F(MainWindowOptions, SetColorsTakesEveryPanelsColour)
{
    // No panel was clicked before, so the bands must take the colours the panels have from the
    // form's design.
    Click(form->Button2);
    const TColor designed[10] = {clRed,    clYellow, clMaroon, clYellow, clMaroon,
                                 clYellow, clMaroon, clYellow, clMaroon, 0x00A00000};
    for (int N = 0; N < 10; ++N) {
        EXPECT_EQ(Graph().GetIsodose(N).Color, designed[N]) << "band " << N;
        EXPECT_EQ(Graph().GetIsodose(N).Percentage, 10.0f * N + 5) << "band " << N;
    }
    EXPECT_TRUE(ProcessEventsUntil([this] { return LastLogLine() == "2: AfterDraw"; }));
}

TEST_F(MainWindowOptions, WaterLevelDrawsAtOnceAndThenMovesTheTopBand)
{
    form->edWater->setValue(60);
    float topBandWhenDrawn = -1;
    // The handler that writes the log is kept and called from the new one; replacing it outright
    // would stop the log that the checks below read.
    const TNotifyEvent log = Graph().AfterDraw;
    Graph().AfterDraw = [&](TObject* sender) {
        topBandWhenDrawn = Graph().GetIsodose(9).Percentage;
        log(sender);
    };
    Click(form->rgWaterlevel->Button(1));  // "above"

    EXPECT_EQ(Graph().GetWaterMode(), wmAbove);
    EXPECT_EQ(Graph().GetWaterLevel(), 60.0f);
    // No events were processed since the click, so this entry proves that the drawing happened
    // inside it.
    EXPECT_EQ(LastLogLine(), "2: AfterDraw");
    EXPECT_EQ(topBandWhenDrawn, 97.0f);  // the drawing came before the band's move
    EXPECT_EQ(Graph().GetIsodose(9).Percentage, 60.0f);
    // The colour does not come from panel p9, whose designed colour is 0x00A00000.
    EXPECT_EQ(Graph().GetIsodose(9).Color, clYellow);

    // Back to "none": the level is kept, the band stays where it was moved.
    Click(form->rgWaterlevel->Button(0));
    EXPECT_EQ(Graph().GetWaterMode(), wmNone);
    EXPECT_EQ(LastLogLine(), "3: AfterDraw");
    EXPECT_EQ(Graph().GetIsodose(9).Percentage, 60.0f);
}

TEST_F(MainWindowOptions, OptColoursSplitsWhiteAndBlackAtTheWaterLevel)
{
    struct Case {
        int mode;
        int water;
        float split;
    };
    // Mode 1 puts the split half a per cent above the level, mode 2 half a per cent below: 60
    // gives 60.5 or 59.5. The last two cases take the levels 0 and 100 on the side where the split
    // still lies between 0 and 100.
    for (const Case& c :
         {Case{1, 60, 60.5f}, Case{2, 60, 59.5f}, Case{1, 0, 0.5f}, Case{2, 100, 99.5f}}) {
        form->edWater->setValue(c.water);
        form->rgWaterlevel->SetItemIndex(c.mode);
        Click(form->Button3);
        for (int N = 0; N < 10; ++N) {
            // All ten bands get the same percentage; only the colour sets the top one apart.
            EXPECT_EQ(Graph().GetIsodose(N).Percentage, c.split) << "band " << N;
            EXPECT_EQ(Graph().GetIsodose(N).Color, N == 9 ? clBlack : clWhite) << "band " << N;
        }
    }
    EXPECT_TRUE(app.Exceptions().empty());
}

TEST_F(MainWindowOptions, OptColoursWithoutWaterLevelDoesNothing)
{
    // No water mode has been chosen here, so there is no level to split at.
    const std::array<TIsodose, 10> before = Bands();
    Click(form->Button3);
    EXPECT_TRUE(SameBands(Bands(), before));
}

TEST_F(MainWindowOptions, OptColoursBeyondTheRangeFailsAndChangesNoBand)
{
    struct Case {
        int mode;
        int water;
    };
    for (const Case& c : {Case{1, 100}, Case{2, 0}}) {  // 100.5 and -0.5
        form->edWater->setValue(c.water);
        form->rgWaterlevel->SetItemIndex(c.mode);
        // The snapshot has to follow SetItemIndex, because choosing a mode already moves the top
        // band to the water level.
        const std::array<TIsodose, 10> before = Bands();
        Click(form->Button3);
        EXPECT_TRUE(SameBands(Bands(), before)) << "mode " << c.mode;
    }
    // One message for each case: the exception ends the click's handler and is recorded by the
    // application instead of ending the test.
    EXPECT_EQ(app.Exceptions(),
              std::vector<std::string>(2, "Isodose-percentage must be betwenn 0 and 100"));
    // The program goes on: the next click works.
    form->edWater->setValue(50);
    Click(form->Button3);
    // Mode 2 is still set from the last case, so the level 50 gives 50 - 0.5.
    EXPECT_EQ(Graph().GetIsodose(0).Percentage, 49.5f);
}

TEST_F(MainWindowOptions, CheckBoxesSwitchThePlot)
{
    Click(form->cbUseColours);
    EXPECT_TRUE(Graph().GetUseColors());
    Click(form->cbHiddenLines);
    EXPECT_FALSE(Graph().GetDrawHiddenLines());
    Click(form->cbAxes);
    EXPECT_FALSE(Graph().GetDrawAxes());
    Click(form->cbIncScroll);
    EXPECT_FALSE(Graph().GetIncrementalScroll());
    // Hidden lines off and axes off each draw the whole picture.
    EXPECT_EQ(LogLines().mid(2), QStringList({"2: AfterDraw", "3: AfterDraw"}));
}

TEST_F(MainWindowOptions, MouseModeFollowsTheChoice)
{
    const TMouseControl modes[] = {mcRotate, mcMove, mcZoom, mcNone};
    // Item 0 comes last so that mcNone is reached from another mode and not merely left as it was.
    const int items[] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k) {
        Click(form->rgMouse->Button(items[k]));
        EXPECT_EQ(form->rgMouse->ItemIndex(), items[k]);
        EXPECT_EQ(Graph().GetMouseControl(), modes[k]) << "item " << items[k];
    }
}

TEST_F(MainWindowOptions, ViewPercentageFollowsTheTextAlsoWhileTyping)
{
    QLineEdit* text = form->edPercent->Editor();
    text->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(text, &erase);
    ASSERT_EQ(text->text(), "");
    EXPECT_EQ(Graph().GetViewPercentage(), 1);  // no number counts as 0, which the plot makes 1

    for (const char* typed : {"4", "0"}) {
        // The key code is worked out from the digit, '4' giving Qt::Key_4, but it is the text
        // passed as the last argument that the editor inserts.
        QKeyEvent key(QEvent::KeyPress, typed[0] - '0' + Qt::Key_0, Qt::NoModifier, typed);
        QApplication::sendEvent(text, &key);
    }
    EXPECT_EQ(text->text(), "40");
    EXPECT_EQ(Graph().GetViewPercentage(), 40);
    // The typing only asks for a repaint; nothing is drawn until events are processed.
    EXPECT_TRUE(Graph().PaintPending());

    form->edPercent->stepDown();
    EXPECT_EQ(Graph().GetViewPercentage(), 39);
}

// Fields correct their text when they lose the focus, so these tests need a window that is really
// active. Type must come before LeaveByTab, which sends its key to whatever widget has the focus.
class MainWindowFields : public MainWindowOptions
{
  protected:
    // Puts the keyboard focus into `field` and replaces its text by `typed`, key by key.
    void Type(TSpinEdit* field, const QString& typed)
    {
        form->activateWindow();
        // Activation may arrive only with later events, and a field in an inactive window does not
        // get the focus. A failed ASSERT leaves only this method, not the calling test.
        ASSERT_TRUE(ProcessEventsUntil([this] { return form->isActiveWindow(); }));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QLineEdit* text = field->Editor();
        text->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(text, &erase);
        for (const QChar c : typed) {
            // `typed` may hold digits only: digitValue() gives -1 for other characters, and the
            // key code would be wrong.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, c);
            QApplication::sendEvent(text, &key);
        }
        ASSERT_EQ(text->text(), typed);
    }

    static void LeaveByTab()
    {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
};

TEST_F(MainWindowFields, LeftFieldShowsWhatThePlotHas)
{
    struct Case {
        const char* typed;
        bool water;  // the water field, else the view percentage
    };
    for (const Case& c : {Case{"", false}, Case{"0", false}, Case{"", true}}) {
        SCOPED_TRACE(std::string(c.water ? "water" : "view") + " field, typed \"" + c.typed + '"');
        TSpinEdit* field = c.water ? form->edWater : form->edPercent;
        // Reads the plot at every call, so the comparison after cmdRead uses the value of that
        // moment.
        auto plotValue = [this, &c] {
            return c.water ? RoundToInt32(Graph().GetWaterLevel()) : Graph().GetViewPercentage();
        };
        // Both fields and the water mode are put back each time, so that no case starts from what
        // the one before left. The typed text then differs from the 60 the field held.
        form->edPercent->setValue(60);
        form->rgWaterlevel->SetItemIndex(0);
        form->edWater->setValue(60);
        Type(field, c.typed);
        if (c.water) {
            // Chosen while the field keeps the focus, as a script or a shortcut would.
            form->rgWaterlevel->SetItemIndex(1);
            EXPECT_EQ(Graph().GetWaterLevel(), 0.0f);  // no number counts as 0
        } else {
            EXPECT_EQ(Graph().GetViewPercentage(), 1);  // counted as 0, which the plot makes 1
        }

        LeaveByTab();
        ASSERT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), QString::number(plotValue()));
        EXPECT_EQ(field->value(), plotValue());
        // Reading the plot's settings back changes nothing.
        Click(form->cmdRead);
        EXPECT_EQ(field->text(), QString::number(plotValue()));
    }
}

TEST_F(MainWindowFields, DestroyingTheWindowWhileAFieldIsEditedRunsNoHandler)
{
    // The empty text differs from the plot's value, so leaving the field would normally rewrite it
    // from the plot. During destruction that would reach a plot already gone; the test passes by
    // getting through the reset.
    Type(form->edPercent, "");
    form.reset();  // the field loses the focus while the window goes, after the plot
}

TEST_F(MainWindowOptions, ClearPlotBlanksUntilCentreRepaints)
{
    Click(form->cmdClear);
    const TBitmap& surface = Graph().Surface();
    const TColor background = ColorToRGB(Graph().Color());
    for (int y = 0; y < surface.Height(); y += 7)
        for (int x = 0; x < surface.Width(); x += 7)
            ASSERT_EQ(surface.Pixel(x, y), background) << x << "," << y;
    // Nothing is waiting to paint over the blank, so it lasts until another control asks for a
    // drawing.
    EXPECT_FALSE(Graph().PaintPending());

    // Moved away from the origin first, as otherwise the check of the pan would pass without the
    // button doing anything.
    Graph().SetPan(Point(30, 30));
    Click(form->cmdCentre);
    EXPECT_EQ(Graph().GetPan(), Point(0, 0));
    EXPECT_TRUE(ProcessEventsUntil([this] { return LastLogLine() == "2: AfterDraw"; }));
    int drawn = 0;
    for (int y = 0; y < surface.Height(); y += 7)
        for (int x = 0; x < surface.Width(); x += 7)
            drawn += surface.Pixel(x, y) != background;
    EXPECT_GT(drawn, 100);
}

}  // namespace
