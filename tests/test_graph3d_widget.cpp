// The Qt-style widget: properties that read back what was set and announce each change
// once, one full drawing for any number of setters, zoom by the wheel and panning with the
// middle button, data in one call, receivers that destroy the widget, and a Designer form
// that promotes a plain widget to it.

#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedApplication.h"
#include "ui_PromotedPlot.h"
#include <graph3d/qt/Graph3DWidget.h>
#include <graph3d/qt/QtBridge.h>

#include <QApplication>
#include <QImage>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

using WaterMode = Graph3DWidget::WaterMode;
using MouseControl = Graph3DWidget::MouseControl;

// The copy owns its pixels, so a picture taken before a change stays as it was when the control
// draws again, and the two can be compared.
QImage SurfaceOf(const Graph3DWidget& widget)
{
    return BitmapImage(widget.control().Surface()).copy();
}

// Counts the paint events of one widget.
class TPaintCounter : public QObject
{
  public:
    explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Paints = 0;
    // Returning false lets the event go on to the widget, so counting does not suppress the
    // drawing that is counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A widget on screen with a surface of 12 × 10 samples, drawn once.
class WidgetTest : public testing::Test
{
  protected:
    WidgetTest() : Guard(App)
    {
        Widget.resize(300, 220);
        Widget.setData(12, 10, WaveSamples(12, 10));
        Widget.show();
        QApplication::processEvents();
    }

    // The order of these members matters: the guard is built from App, and members are destroyed
    // in reverse, so the widget goes first, while the application and the guard still exist.
    TScriptedApplication App;
    TServicesGuard Guard;
    Graph3DWidget Widget;
};

// Read is compared both with the property and with the argument of the change signal. It differs
// from Set where the control normalises the value: an angle wraps, so -30 gives 330 and 725 gives
// 5, and a zoom is clamped, so 7.0 gives 3.0.
struct TPropertyCase {
    const char* Name;
    QVariant Set;
    QVariant Read;
    // Set before, when the default is what Set gives.
    QVariant First = QVariant();
};

TEST_F(WidgetTest, EachPropertyReadsBackWhatTheControlStoresAndAnnouncesOneChange)
{
    // Zooms are stored in single precision, so the lower limit reads back as the float 0.1 widened
    // to double, not as the double 0.1. A viewPercentage of 200 ends at 100, so that case starts
    // from 40 to make it a change.
    const TPropertyCase cases[] = {
        {"theta", 45, 45},
        {"theta", -30, 330},
        {"phi", 725, 5},
        {"zoomX", 1.5, 1.5},
        {"zoomX", 7.0, 3.0},
        {"zoomY", 0.05, static_cast<double>(0.1f)},
        {"pan", QPoint(3, -4), QPoint(3, -4)},
        {"backgroundColor", QColor(10, 20, 30), QColor(10, 20, 30)},
        {"dataColor", QColor(200, 0, 0), QColor(200, 0, 0)},
        {"axesColor", QColor(0, 128, 0), QColor(0, 128, 0)},
        {"useColors", true, true},
        {"waterMode", QVariant::fromValue(WaterMode::Above), QVariant::fromValue(WaterMode::Above)},
        {"waterLevel", 40.0, 40.0},
        {"drawAxes", false, false},
        {"showFrame", false, false},
        {"drawHiddenLines", false, false},
        {"viewPercentage", 200, 100, 40},
        {"viewPercentage", 0, 1},
        {"viewPercentage", -300, 1},
        {"viewPercentage", 40, 40},
        {"mouseControl", QVariant::fromValue(MouseControl::Rotate),
         QVariant::fromValue(MouseControl::Rotate)},
        {"threadCount", 3, 3},
        {"caption", QString(" \tcaption\n"), QString("caption")},
    };
    for (const TPropertyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Graph3DWidget widget;
        widget.setData(3, 4, WaveSamples(3, 4));
        widget.show();
        if (c.First.isValid())
            widget.setProperty(c.Name, c.First);
        // The drawings asked for by the data, by showing and by First must be done before the spy
        // starts; otherwise PaintPending below could be true without the setter under test.
        QApplication::processEvents();
        const QMetaObject& meta = *widget.metaObject();
        const QMetaProperty property = meta.property(meta.indexOfProperty(c.Name));
        // A misspelt name gives index -1 and an invalid property, which stops the case here.
        // QObject::setProperty alone would quietly create a dynamic property of that name.
        ASSERT_TRUE(property.isValid());
        ASSERT_TRUE(property.hasNotifySignal());
        QSignalSpy spy(&widget, property.notifySignal());

        ASSERT_TRUE(widget.setProperty(c.Name, c.Set));
        EXPECT_EQ(widget.property(c.Name), c.Read);
        // This has to be an assertion that ends the test, because the next line indexes the first
        // recorded signal.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0], c.Read);
        EXPECT_TRUE(widget.control().PaintPending());

        // The same again changes nothing and asks for no drawing.
        QApplication::processEvents();
        ASSERT_FALSE(widget.control().PaintPending());
        widget.setProperty(c.Name, c.Set);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_FALSE(widget.control().PaintPending());
    }
}

TEST_F(WidgetTest, ManySettersDrawNothingAtOnceAndOneFullDrawingFollows)
{
    TPaintCounter counter(Widget);
    QSignalSpy afterDraw(&Widget, &Graph3DWidget::afterDraw);
    int handled = 0;
    // The control's own handler is counted beside the widget's signal, to show that both ways of
    // hearing about a drawing report the same single one.
    Widget.control().AfterDraw = [&](TObject*) { ++handled; };
    const QImage before = SurfaceOf(Widget);

    // Among them those whose control setters draw at once: colours, axes, frame, hidden
    // lines, water and caption.
    Widget.setTheta(20);
    Widget.setPhi(300);
    Widget.setZoomX(0.7);
    Widget.setPan(QPoint(5, 8));
    Widget.setDataColor(Qt::darkGreen);
    Widget.setUseColors(true);
    Widget.setWaterMode(WaterMode::Above);
    Widget.setWaterLevel(30);
    Widget.setDrawAxes(false);
    Widget.setShowFrame(false);
    Widget.setDrawHiddenLines(false);
    Widget.setCaption("many");
    Widget.setViewPercentage(90);
    EXPECT_TRUE(SurfaceOf(Widget) == before);
    EXPECT_EQ(afterDraw.count(), 0);
    EXPECT_EQ(handled, 0);

    // The second round would deliver a paint event that the first drawing had itself asked for, so
    // the counts of one below also rule out a follow-up drawing.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_EQ(afterDraw.count(), 1);
    EXPECT_EQ(handled, 1);
    // That drawing is the whole picture of the new settings.
    EXPECT_FALSE(SurfaceOf(Widget) == before);
    // The surface is compared with a picture drawn separately from the current settings, so a
    // setter whose value did not reach the drawing would show as a difference.
    EXPECT_TRUE(SurfaceOf(Widget) == BitmapImage(*Widget.control().CopyToBitmap(false)));
}

TEST_F(WidgetTest, ASetterKeepsTheCanvasTheControlWasGiven)
{
    // The recording canvas stands in for the control's own one, so output from a setter that drew
    // at once would be recorded. It stays empty, and the control still points to it afterwards:
    // holding back the drawing must not lose a canvas that the caller chose.
    TRecordingCanvas recording(Widget.control().ClientRect());
    Widget.control().RedirectCanvas(&recording);
    Widget.setDrawAxes(false);
    Widget.setShowFrame(false);
    EXPECT_TRUE(recording.Empty());
    EXPECT_EQ(&Widget.control().Canvas(), &recording);
    // The pen is as EraseFrame leaves it, as after the control's own setter.
    EXPECT_EQ(recording.Pen.Color, Widget.control().Color());
    // The canvas is a local that dies at the end of this test, before the fixture's widget, so the
    // control must let go of it here.
    Widget.control().RedirectCanvas(nullptr);
}

// The drawing of a setter that draws at once is the widget's next one; when it fails, the
// value is stored all the same and the failure is reported once, by the drawing.
TEST_F(WidgetTest, ASetterWhoseDrawingFailsStoresTheValueAndTheDrawingReportsIt)
{
    // Four equal samples have no height range, so the mesh cannot be built and the drawing fails.
    // That first failure is collected by the application, and it must be counted before the setter
    // is tried, since the last check expects exactly one more.
    Widget.setData(2, 2, std::vector<float>(4, 0.0f));
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(App.Exceptions(),
              std::vector<std::string>{"Graph3D.BuildTrapezes: Bad values: no range"});

    QSignalSpy spy(&Widget, &Graph3DWidget::drawAxesChanged);
    // The setter itself throws nothing. Its value and its signal are in place at once, and the
    // second exception appears only after events are processed.
    EXPECT_EQ(MessageOf([&] { Widget.setDrawAxes(false); }), "no exception");
    EXPECT_FALSE(Widget.drawAxes());
    EXPECT_EQ(spy.count(), 1);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(App.Exceptions().size(), 2u);
}

TEST_F(WidgetTest, AValueTheControlRefusesChangesNothingAndAsksForNoDrawing)
{
    QSignalSpy level(&Widget, &Graph3DWidget::waterLevelChanged);
    // The values cover just outside the range on either side, a double too large for single
    // precision, and NaN, which fails ordinary comparisons. They all have to end in the same
    // message, before a conversion to float can raise another.
    for (const double bad : {-1.0, 100.5, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(MessageOf([&] { Widget.setWaterLevel(bad); }),
                  "Waterlevel-percentage must be betwenn 0 and 100");
    }
    EXPECT_EQ(Widget.waterLevel(), 95.0);
    EXPECT_EQ(level.count(), 0);
    // NaN cannot be clamped to the zoom's range as 7.0 is, so it is refused. The zoom keeps its
    // default, compared as a widened float because that is how it is stored.
    EXPECT_EQ(MessageOf([&] { Widget.setZoomX(std::numeric_limits<double>::quiet_NaN()); }),
              "Invalid floating point operation");
    EXPECT_EQ(Widget.zoomX(), static_cast<double>(0.55f));
    EXPECT_FALSE(Widget.control().PaintPending());
}

TEST_F(WidgetTest, TheSlotsDrawAsTheirNamesSayAndAChangeOnTheControlIsAnnouncedByTheDrawing)
{
    Widget.setPan(QPoint(7, 9));
    QApplication::processEvents();
    QSignalSpy pan(&Widget, &Graph3DWidget::panChanged);
    Widget.centre();
    EXPECT_EQ(Widget.pan(), QPoint(0, 0));
    EXPECT_EQ(pan.count(), 1);
    EXPECT_TRUE(Widget.control().PaintPending());
    QApplication::processEvents();

    // The background alone, until the next drawing.
    Widget.clearPlot();
    // The corner and the middle of the 300 × 220 surface are sampled: equal pixels in the
    // background colour show that the plot is gone from the centre.
    const QImage cleared = SurfaceOf(Widget);
    EXPECT_EQ(cleared.pixel(0, 0), cleared.pixel(150, 110));
    EXPECT_EQ(QColor(cleared.pixel(150, 110)), Widget.backgroundColor());
    Widget.replot();
    QApplication::processEvents();
    EXPECT_FALSE(SurfaceOf(Widget) == cleared);

    QSignalSpy theta(&Widget, &Graph3DWidget::thetaChanged);
    // This goes past the widget's setter, so the widget cannot know of the change yet and no
    // signal is sent. The next drawing finds the difference and announces it once, even though
    // events are processed twice.
    Widget.control().SetTheta(100);
    EXPECT_EQ(theta.count(), 0);
    Widget.replot();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(theta.count(), 1);
    EXPECT_EQ(theta[0][0].toInt(), 100);
}

// Angles are in eighths of a degree, so 120 is one notch of a common wheel; x is the sideways
// part. sendEvent delivers before it returns, so the event can live on the stack and its accepted
// flag can be read straight afterwards.
void Wheel(QWidget& widget, QPoint at, QPoint angle, bool* accepted = nullptr)
{
    QWheelEvent event(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
    if (accepted)
        *accepted = event.isAccepted();
}

TEST_F(WidgetTest, TheWheelZoomsAboutTheMouse)
{
    QSignalSpy zoomX(&Widget, &Graph3DWidget::zoomXChanged);
    QSignalSpy zoomY(&Widget, &Graph3DWidget::zoomYChanged);
    QSignalSpy pan(&Widget, &Graph3DWidget::panChanged);
    const QPoint at(220, 60);
    const TPoint origin = Widget.control().GetOrigin();
    const float from = Widget.control().GetZoomX();

    Wheel(Widget, at, QPoint(0, 120));
    const float to = Widget.control().GetZoomX();
    // One notch multiplies the zoom by 1.1 in extended precision and then rounds to single, so the
    // test must do the same for an exact match: 0.55 becomes 0.605.
    EXPECT_EQ(to, static_cast<float>(from * 1.1L));
    EXPECT_EQ(Widget.control().GetZoomY(), to);
    EXPECT_EQ(zoomX.count(), 1);
    EXPECT_EQ(zoomY.count(), 1);
    EXPECT_EQ(pan.count(), 1);
    // What lay under the mouse is still there: a point at a distance d from the origin
    // before lies at d × to ÷ from after.
    const TPoint moved = Widget.control().GetOrigin();
    // For example, with an origin at x = 150 and the mouse at 220 the distance of 70 grows to 77,
    // so the origin must move to 143. It lies on whole pixels, hence the tolerance of half a
    // pixel.
    EXPECT_NEAR(moved.x + (at.x() - origin.x) * to / from, at.x(), 0.5);
    EXPECT_NEAR(moved.y + (at.y() - origin.y) * to / from, at.y(), 0.5);
    EXPECT_TRUE(Widget.control().PaintPending());

    // Back by one notch, then to the limit, where another notch changes nothing.
    Wheel(Widget, at, QPoint(0, -120));
    EXPECT_NEAR(Widget.zoomX(), from, 1e-6);
    // Forty notches in one event would give 0.55 × 1.1^40, about 25, so the zoom stops at its
    // limit of 3.
    Wheel(Widget, at, QPoint(0, 120 * 40));
    EXPECT_EQ(Widget.zoomX(), 3.0);
    // The pending drawing is finished first, so that the check below shows whether the notch at
    // the limit asked for a new one. The pan is compared too: moving the origin without a change
    // of zoom would shift the picture.
    QApplication::processEvents();
    const int changes = zoomX.count();
    const QPoint panned = Widget.pan();
    Wheel(Widget, at, QPoint(0, 120));
    EXPECT_EQ(zoomX.count(), changes);
    EXPECT_EQ(Widget.pan(), panned);
    EXPECT_FALSE(Widget.control().PaintPending());

    // A sideways wheel is not the widget's.
    bool accepted = true;
    // The flag starts as true, so the check fails unless the event really comes back ignored. Qt
    // then offers an ignored wheel event to the parent, which lets a surrounding scroll area use
    // it.
    Wheel(Widget, at, QPoint(120, 0), &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Widget.zoomX(), 3.0);
}

TEST_F(WidgetTest, TheMiddleButtonPansInEveryMouseModeAndTheLeftKeepsTheControls)
{
    for (const MouseControl mode : {MouseControl::None, MouseControl::Rotate}) {
        Widget.setMouseControl(mode);
        QApplication::processEvents();
        QSignalSpy pan(&Widget, &Graph3DWidget::panChanged);
        QSignalSpy drawn(&Widget, &Graph3DWidget::afterDraw);
        // The pan left by the first mode is still there in the second, so moves are measured from
        // the value at the start of the round.
        const QPoint start = Widget.pan();
        const int theta = Widget.theta();

        QTest::mousePress(&Widget, Qt::MiddleButton, {}, QPoint(50, 50));
        QTest::mouseMove(&Widget, QPoint(70, 40));
        EXPECT_EQ(Widget.pan(), start + QPoint(20, -10));
        QTest::mouseMove(&Widget, QPoint(80, 45));
        // The pan follows the whole distance from the press at (50, 50): (80, 45) gives (30, -5).
        // The move after the release changes nothing, which leaves two announcements for the three
        // moves.
        EXPECT_EQ(Widget.pan(), start + QPoint(30, -5));
        QTest::mouseRelease(&Widget, Qt::MiddleButton, {}, QPoint(80, 45));
        QTest::mouseMove(&Widget, QPoint(10, 10));
        EXPECT_EQ(Widget.pan(), start + QPoint(30, -5));
        EXPECT_EQ(pan.count(), 2);
        EXPECT_EQ(Widget.theta(), theta);
        QApplication::processEvents();
        EXPECT_GE(drawn.count(), 1);
    }

    // The left button rotates in the rotating mode, and the widget announces the new angle.
    QSignalSpy theta(&Widget, &Graph3DWidget::thetaChanged);
    // This part relies on the loop above ending with the rotating mode; with None last, the left
    // button would not be expected to turn the plot.
    const int before = Widget.theta();
    QTest::mousePress(&Widget, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&Widget, QPoint(130, 100));
    QTest::mouseRelease(&Widget, Qt::LeftButton, {}, QPoint(130, 100));
    EXPECT_NE(Widget.theta(), before);
    ASSERT_GE(theta.count(), 1);
    EXPECT_EQ(theta.back()[0].toInt(), Widget.theta());
}

TEST_F(WidgetTest, DataFromRowsDrawsWhatTheSamplesDraw)
{
    const std::vector<float> samples = WaveSamples(5, 6);
    std::vector<std::vector<double>> rows(5);
    QList<QList<double>> list(5);
    for (size_t k = 0; k < 5; ++k)
        for (size_t i = 0; i < 6; ++i) {
            // Rows hold one line of six samples each, so sample i of line k is at k × 6 + i. Going
            // from float to double and back is exact, so the pictures can be compared pixel for
            // pixel.
            rows[k].push_back(samples[k * 6 + i]);
            list[static_cast<qsizetype>(k)].push_back(samples[k * 6 + i]);
        }
    const TGroundRange x{-1, 1}, y{0, 8};
    Widget.setData(5, 6, samples, x, y);
    const QImage expected = BitmapImage(*Widget.control().CopyToBitmap(false)).copy();

    // Other data goes in between, because an overload that did nothing would otherwise leave the
    // expected picture in place and pass.
    Widget.setData(3, 3, WaveSamples(3, 3));
    Widget.setData(rows, x, y);
    EXPECT_TRUE(BitmapImage(*Widget.control().CopyToBitmap(false)) == expected);
    Widget.setData(3, 3, WaveSamples(3, 3));
    Widget.setData(list, x, y);
    EXPECT_TRUE(BitmapImage(*Widget.control().CopyToBitmap(false)) == expected);
    EXPECT_TRUE(Widget.control().PaintPending());
}

TEST_F(WidgetTest, BadRowsAreRefusedWithTheLinesMessagesAndTheDataStays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TBad {
        std::vector<std::vector<double>> Rows;
        const char* Message;
    };
    // The first row sets the length that later rows must match, and a row needs at least two
    // values. 1e39 is finite as a double but above the largest float, about 3.4e38, so it is
    // refused rather than stored as infinity.
    const TBad cases[] = {
        {{{1, 2, 3}, {1, 2}}, "Given line does not match: wrong length"},
        {{{1, 2}, {1, 2}, {1, 2, 3}}, "Given line does not match: wrong length"},
        {{{1}, {2}}, "Cannot create a TGraphLine with 1 value(s)"},
        {{{}, {}}, "Cannot create a TGraphLine with 0 value(s)"},
        {{{1, 2}, {1e39, 0}}, "Floating point overflow"},
        {{{1, 2}, {-1e300, 0}}, "Floating point overflow"},
    };
    const QImage before = BitmapImage(*Widget.control().CopyToBitmap(false)).copy();
    for (const TBad& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(MessageOf([&] { Widget.setData(c.Rows); }), c.Message);
        QList<QList<double>> list;
        for (const auto& row : c.Rows)
            list.push_back(QList<double>(row.begin(), row.end()));
        EXPECT_EQ(MessageOf([&] { Widget.setData(list); }), c.Message);
        // The twelve lines from the fixture must survive both overloads, including cases where the
        // first rows are good and a later one is bad: a partly replaced surface would change the
        // count or the picture.
        EXPECT_EQ(Widget.control().LineCount(), 12);
        EXPECT_TRUE(BitmapImage(*Widget.control().CopyToBitmap(false)) == before);
    }
    // NaN is a sample as it is in single precision.
    Widget.setData(std::vector<std::vector<double>>{{1, nan}, {1, 2}});
    EXPECT_TRUE(std::isnan(Widget.control().GetLine(0).GetValue(1)));
    // No rows at all is no data.
    Widget.setData(std::vector<std::vector<double>>{});
    // An empty outer list removes the data, unlike the two empty rows above, which are refused as
    // lines without values.
    EXPECT_EQ(Widget.control().LineCount(), 0);
}

TEST(WidgetLifetime, AReceiverMayDestroyTheWidget)
{
    auto* widget = new Graph3DWidget;
    QPointer<Graph3DWidget> alive(widget);
    int later = 0;
    QObject::connect(widget, &Graph3DWidget::thetaChanged, [widget] { delete widget; });
    QObject::connect(widget, &Graph3DWidget::phiChanged, [&later] { ++later; });
    // The control's change is left unannounced so that setTheta has two signals to send. The
    // receiver of the first deletes the widget, so the second must not be sent: after each signal
    // the sender has to check that the widget still exists before touching it.
    widget->control().SetPhi(10);  // announced with the next change, after theta's
    widget->setTheta(10);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(later, 0);
}

TEST(WidgetLifetime, AReceiverOfAScrollingStepMayDestroyTheWidget)
{
    TScriptedApplication app;
    TServicesGuard guard(app);
    auto* widget = new Graph3DWidget;
    QPointer<Graph3DWidget> alive(widget);
    widget->setData(4, 4, WaveSamples(4, 4));
    widget->show();
    QApplication::processEvents();
    const QPoint inside = widget->mapToGlobal(QPoint(5, 5));
    // The cursor is given in screen coordinates, so the position is mapped only after the widget
    // has been shown and placed.
    app.Cursor = TPoint{inside.x(), inside.y()};
    int stopped = 0;
    widget->control().OnStopScrolling = [&stopped](TObject*) { ++stopped; };
    QObject::connect(widget, &Graph3DWidget::scrolled, [widget] { delete widget; });
    widget->startScrolling();
    // No events are processed after startScrolling, so the step was announced and the widget
    // deleted inside that call, which must then return without using its members.
    EXPECT_TRUE(alive.isNull());
    // The control stopped its scrolling as it went.
    EXPECT_EQ(stopped, 1);
}

TEST(WidgetDesigner, APromotedPlainWidgetIsAGraph3DWidgetWithItsOwnControl)
{
    QWidget form;
    Ui::PromotedPlot ui;
    ui.setupUi(&form);
    // The form owns the plot as a child and deletes it, so the test does not. The angle and the
    // caption below are not set in this test; they show that setupUi applied the values stored in
    // the form.
    ASSERT_NE(ui.plot, nullptr);
    EXPECT_EQ(ui.plot->parentWidget(), &form);
    EXPECT_EQ(ui.plot->theta(), 45);
    EXPECT_EQ(ui.plot->caption(), "from Designer");
    EXPECT_EQ(ui.plot->control().Parent(), ui.plot);

    ui.plot->setData(3, 3, WaveSamples(3, 3));
    form.show();
    QApplication::processEvents();
    // The control has to take its size from the widget once the form is shown. The lower bound on
    // the width keeps the comparison from passing with two tiny sizes.
    EXPECT_EQ(ui.plot->control().Width(), ui.plot->width());
    EXPECT_EQ(ui.plot->control().Height(), ui.plot->height());
    EXPECT_GT(ui.plot->width(), 300);
    EXPECT_FALSE(ui.plot->control().PaintPending());
}

}  // namespace
