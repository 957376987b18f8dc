#include <graph3d/qt/Graph3DWidget.h>

#include <graph3d/platform/Application.h>
#include <graph3d/qt/QtBridge.h>

#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace graph3d
{

using namespace platform;

namespace
{

// Each notch of the wheel (120 eighths of a degree) zooms in or out by this factor.
constexpr long double WheelZoomStep = 1.1L;

// A canvas that draws nothing, for what the control's own setters draw at once: the
// widget's next full drawing replaces all of it.
class TNowhereCanvas final : public TCanvas
{
  public:
    explicit TNowhereCanvas(TRect clip) : FClip(clip) {}
    void FillRect(const TRect&) override {}
    void LineTo(int32_t x, int32_t y) override { FPenPos = TPoint{x, y}; }
    void Polygon(std::span<const TPoint>) override {}
    void TextOut(int32_t, int32_t, const std::string&) override {}
    TPoint TextExtent(const std::string& text) override
    {
        const QFontMetrics metrics(ToQFont(Font));
        return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
    }
    TRect ClipRect() const override { return FClip; }
    void BrushCopy(const TRect&, const TBitmap&, const TRect&, TColor) override {}

  private:
    TRect FClip;
};

// A double as the control's single-precision setters take it: within `limit` either way, so
// that the conversion is defined, NaN kept for the control to refuse.
float Bounded(double value, double limit)
{
    return static_cast<float>(std::isnan(value) ? value : std::clamp(value, -limit, limit));
}

// A sample in single precision. NaN (a missing sample) and the infinities stay what they are,
// for the control to judge as it judges them in single precision; a finite number too large
// for single precision cannot be stored and raises EOverflow.
float Single(double value)
{
    return std::isfinite(value) ? ToSingle(value) : static_cast<float>(value);
}

// Rows of numbers as the control's SetData takes them. Rows of fewer than two numbers are
// left for TGraphLine to refuse.
template <class Rows> std::vector<float> Flattened(const Rows& rows, int32_t& columns)
{
    if (rows.empty()) {
        columns = 0;
        return {};
    }
    columns = CheckedInt32(static_cast<int64_t>(rows.front().size()));
    CheckedInt32(static_cast<int64_t>(rows.size()));
    std::vector<float> samples;
    if (columns < 2)
        return samples;
    samples.reserve(rows.size() * static_cast<size_t>(columns));
    for (const auto& row : rows) {
        if (static_cast<int64_t>(row.size()) != columns)
            throw Exception("Given line does not match: wrong length");
        for (const double value : row)
            samples.push_back(Single(value));
    }
    return samples;
}

}  // namespace

// What the properties read, as last announced or as they are now.
struct Graph3DWidget::TProperties {
    int Theta = 0;
    int Phi = 0;
    double ZoomX = 0;
    double ZoomY = 0;
    QPoint Pan;
    QColor BackgroundColor;
    QColor DataColor;
    QColor AxesColor;
    bool UseColors = false;
    WaterMode Water = WaterMode::None;
    double WaterLevel = 0;
    bool DrawAxes = false;
    bool ShowFrame = false;
    bool DrawHiddenLines = false;
    int ViewPercentage = 0;
    MouseControl Mouse = MouseControl::None;
    int ThreadCount = 0;
    QString Caption;

    friend bool operator==(const TProperties&, const TProperties&) = default;
};

struct Graph3DWidget::TState {
    TGraph3D Graph{nullptr};
    TProperties Announced;
    bool AnnounceQueued = false;
    // A setter of the control is drawing nowhere: its AfterDraw is not the widget's.
    bool Quiet = false;
    // A drag with the middle button: where it started, and the pan then.
    std::optional<QPoint> PanFrom;
    QPoint PanStart;
};

Graph3DWidget::Graph3DWidget(QWidget* parent)
    : TControlHost(nullptr, parent), FState(std::make_unique<TState>())
{
    SetControl(&FState->Graph);
    FState->Announced = Properties();
}

// The control goes before the widget's state, and not as the host's: its destructor may
// still stop its scrolling and fire OnStopScrolling.
Graph3DWidget::~Graph3DWidget()
{
    SetControl(nullptr);
}

TGraph3D& Graph3DWidget::control()
{
    return FState->Graph;
}

const TGraph3D& Graph3DWidget::control() const
{
    return FState->Graph;
}

Graph3DWidget::TProperties Graph3DWidget::Properties() const
{
    const TGraph3D& graph = FState->Graph;
    TProperties now;
    now.Theta = graph.GetTheta();
    now.Phi = graph.GetPhi();
    now.ZoomX = graph.GetZoomX();
    now.ZoomY = graph.GetZoomY();
    now.Pan = QPoint(graph.GetPan().x, graph.GetPan().y);
    now.BackgroundColor = ToQColor(graph.Color());
    now.DataColor = ToQColor(graph.GetDataColor());
    now.AxesColor = ToQColor(graph.GetAxesColor());
    now.UseColors = graph.GetUseColors();
    now.Water = static_cast<WaterMode>(graph.GetWaterMode());
    now.WaterLevel = graph.GetWaterLevel();
    now.DrawAxes = graph.GetDrawAxes();
    now.ShowFrame = graph.GetShowFrame();
    now.DrawHiddenLines = graph.GetDrawHiddenLines();
    now.ViewPercentage = graph.GetViewPercentage();
    now.Mouse = static_cast<MouseControl>(graph.GetMouseControl());
    now.ThreadCount = graph.GetThreadCount();
    now.Caption = QString::fromStdString(graph.GetCaption());
    return now;
}

// A setter that draws at once does so on a canvas that keeps nothing; the canvas the
// control draws on then holds the pen, brush and font that drawing left, as it would have.
template <class Set> void Graph3DWidget::Quietly(Set&& set)
{
    TGraph3D& graph = FState->Graph;
    TCanvas& canvas = graph.Canvas();
    TCanvas* const redirected = &canvas == &graph.Surface().Canvas() ? nullptr : &canvas;
    TNowhereCanvas nowhere(graph.ClientRect());
    nowhere.Pen = canvas.Pen;
    nowhere.Brush = canvas.Brush;
    nowhere.Font = canvas.Font;
    TNotifyEvent afterDraw = std::exchange(graph.AfterDraw, nullptr);
    graph.RedirectCanvas(&nowhere);
    FState->Quiet = true;
    // No handler runs in between, so the control is still there afterwards.
    const auto restore = [&] {
        FState->Quiet = false;
        graph.RedirectCanvas(redirected);
        graph.AfterDraw = std::move(afterDraw);
        canvas.Pen = nowhere.Pen;
        canvas.Brush = nowhere.Brush;
        canvas.Font = nowhere.Font;
    };
    try {
        set();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

template <class Set> void Graph3DWidget::Change(Set&& set, bool DrawsAtOnce)
{
    const TProperties before = Properties();
    if (!DrawsAtOnce) {
        set();
    } else {
        try {
            Quietly(set);
        } catch (...) {
            // A value that was stored makes the error one of the drawing, which the full
            // drawing asked for below meets again and reports.
            if (Properties() == before)
                throw;
        }
    }
    if (Properties() == before)
        return;
    FState->Graph.Invalidate();
    Announce();
}

namespace
{
// Emits `signal` with the new value when it differs from the one last announced, and
// answers whether it did.
template <class Widget, class T, class Signal>
bool Emitted(Widget* widget, T& announced, const T& now, Signal signal)
{
    if (announced == now)
        return false;
    announced = now;
    Q_EMIT(widget->*signal)(now);
    return true;
}
}  // namespace

// One signal at a time, each with the state as it is after the receivers of the ones
// before, which may change properties again or destroy the widget.
void Graph3DWidget::Announce()
{
    const QPointer<Graph3DWidget> self(this);
    for (;;) {
        const TProperties now = Properties();
        TProperties& was = FState->Announced;
        if (now == was)
            return;
        (void)(Emitted(this, was.Theta, now.Theta, &Graph3DWidget::thetaChanged) ||
               Emitted(this, was.Phi, now.Phi, &Graph3DWidget::phiChanged) ||
               Emitted(this, was.ZoomX, now.ZoomX, &Graph3DWidget::zoomXChanged) ||
               Emitted(this, was.ZoomY, now.ZoomY, &Graph3DWidget::zoomYChanged) ||
               Emitted(this, was.Pan, now.Pan, &Graph3DWidget::panChanged) ||
               Emitted(this, was.BackgroundColor, now.BackgroundColor,
                       &Graph3DWidget::backgroundColorChanged) ||
               Emitted(this, was.DataColor, now.DataColor, &Graph3DWidget::dataColorChanged) ||
               Emitted(this, was.AxesColor, now.AxesColor, &Graph3DWidget::axesColorChanged) ||
               Emitted(this, was.UseColors, now.UseColors, &Graph3DWidget::useColorsChanged) ||
               Emitted(this, was.Water, now.Water, &Graph3DWidget::waterModeChanged) ||
               Emitted(this, was.WaterLevel, now.WaterLevel, &Graph3DWidget::waterLevelChanged) ||
               Emitted(this, was.DrawAxes, now.DrawAxes, &Graph3DWidget::drawAxesChanged) ||
               Emitted(this, was.ShowFrame, now.ShowFrame, &Graph3DWidget::showFrameChanged) ||
               Emitted(this, was.DrawHiddenLines, now.DrawHiddenLines,
                       &Graph3DWidget::drawHiddenLinesChanged) ||
               Emitted(this, was.ViewPercentage, now.ViewPercentage,
                       &Graph3DWidget::viewPercentageChanged) ||
               Emitted(this, was.Mouse, now.Mouse, &Graph3DWidget::mouseControlChanged) ||
               Emitted(this, was.ThreadCount, now.ThreadCount,
                       &Graph3DWidget::threadCountChanged) ||
               Emitted(this, was.Caption, now.Caption, &Graph3DWidget::captionChanged));
        if (!self)
            return;
    }
}

// From inside the control's drawing and scrolling, the signals wait for the event loop.
void Graph3DWidget::AnnounceSoon()
{
    if (FState->AnnounceQueued)
        return;
    FState->AnnounceQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FState->AnnounceQueued = false;
            Announce();
        },
        Qt::QueuedConnection);
}

void Graph3DWidget::Notified(platform::TControlNotification notification)
{
    if (FState->Quiet)
        return;
    AnnounceSoon();
    TControlHost::Notified(notification);
}

int Graph3DWidget::theta() const
{
    return FState->Graph.GetTheta();
}

void Graph3DWidget::setTheta(int degrees)
{
    Change([&] { FState->Graph.SetTheta(degrees); });
}

int Graph3DWidget::phi() const
{
    return FState->Graph.GetPhi();
}

void Graph3DWidget::setPhi(int degrees)
{
    Change([&] { FState->Graph.SetPhi(degrees); });
}

double Graph3DWidget::zoomX() const
{
    return FState->Graph.GetZoomX();
}

// Beyond the zoom's limits a value is as good as the limit.
void Graph3DWidget::setZoomX(double zoom)
{
    Change([&] { FState->Graph.SetZoomX(Bounded(zoom, 4)); });
}

double Graph3DWidget::zoomY() const
{
    return FState->Graph.GetZoomY();
}

void Graph3DWidget::setZoomY(double zoom)
{
    Change([&] { FState->Graph.SetZoomY(Bounded(zoom, 4)); });
}

QPoint Graph3DWidget::pan() const
{
    const TPoint p = FState->Graph.GetPan();
    return QPoint(p.x, p.y);
}

void Graph3DWidget::setPan(QPoint pan)
{
    Change([&] { FState->Graph.SetPan(Point(pan.x(), pan.y())); });
}

QColor Graph3DWidget::backgroundColor() const
{
    return ToQColor(FState->Graph.Color());
}

void Graph3DWidget::setBackgroundColor(const QColor& color)
{
    Change([&] { FState->Graph.SetColor(FromQColor(color)); });
}

QColor Graph3DWidget::dataColor() const
{
    return ToQColor(FState->Graph.GetDataColor());
}

void Graph3DWidget::setDataColor(const QColor& color)
{
    Change([&] { FState->Graph.SetDataColor(FromQColor(color)); });
}

QColor Graph3DWidget::axesColor() const
{
    return ToQColor(FState->Graph.GetAxesColor());
}

void Graph3DWidget::setAxesColor(const QColor& color)
{
    Change([&] { FState->Graph.SetAxesColor(FromQColor(color)); });
}

bool Graph3DWidget::useColors() const
{
    return FState->Graph.GetUseColors();
}

void Graph3DWidget::setUseColors(bool on)
{
    Change([&] { FState->Graph.SetUseColors(on); }, true);
}

Graph3DWidget::WaterMode Graph3DWidget::waterMode() const
{
    return static_cast<WaterMode>(FState->Graph.GetWaterMode());
}

void Graph3DWidget::setWaterMode(WaterMode mode)
{
    if (mode == waterMode())
        return;
    TGraph3D& graph = FState->Graph;
    Change([&] { graph.SetWaterLevel(static_cast<TWaterMode>(mode), graph.GetWaterLevel()); },
           true);
}

double Graph3DWidget::waterLevel() const
{
    return FState->Graph.GetWaterLevel();
}

// A level beyond single precision is as far outside 0 to 100 as any.
void Graph3DWidget::setWaterLevel(double percentage)
{
    TGraph3D& graph = FState->Graph;
    const float level = Bounded(percentage, 1000);
    if (level == graph.GetWaterLevel())
        return;
    Change([&] { graph.SetWaterLevel(graph.GetWaterMode(), level); }, true);
}

bool Graph3DWidget::drawAxes() const
{
    return FState->Graph.GetDrawAxes();
}

void Graph3DWidget::setDrawAxes(bool on)
{
    Change([&] { FState->Graph.SetDrawAxes(on); }, true);
}

bool Graph3DWidget::showFrame() const
{
    return FState->Graph.GetShowFrame();
}

void Graph3DWidget::setShowFrame(bool on)
{
    Change([&] { FState->Graph.SetShowFrame(on); }, true);
}

bool Graph3DWidget::drawHiddenLines() const
{
    return FState->Graph.GetDrawHiddenLines();
}

void Graph3DWidget::setDrawHiddenLines(bool on)
{
    Change([&] { FState->Graph.SetDrawHiddenLines(on); }, true);
}

int Graph3DWidget::viewPercentage() const
{
    return FState->Graph.GetViewPercentage();
}

void Graph3DWidget::setViewPercentage(int percent)
{
    Change(
        [&] { FState->Graph.SetViewPercentage(static_cast<int8_t>(std::clamp(percent, 1, 100))); });
}

Graph3DWidget::MouseControl Graph3DWidget::mouseControl() const
{
    return static_cast<MouseControl>(FState->Graph.GetMouseControl());
}

void Graph3DWidget::setMouseControl(MouseControl mode)
{
    Change([&] { FState->Graph.SetMouseControl(static_cast<TMouseControl>(mode)); });
}

int Graph3DWidget::threadCount() const
{
    return FState->Graph.GetThreadCount();
}

void Graph3DWidget::setThreadCount(int count)
{
    Change([&] { FState->Graph.SetThreadCount(count); });
}

QString Graph3DWidget::caption() const
{
    return QString::fromStdString(FState->Graph.GetCaption());
}

void Graph3DWidget::setCaption(const QString& caption)
{
    Change([&] { FState->Graph.SetCaption(caption.toStdString()); }, true);
}

void Graph3DWidget::setData(int rows, int columns, std::span<const float> samples,
                            std::optional<TGroundRange> xRange, std::optional<TGroundRange> yRange)
{
    FState->Graph.SetData(rows, columns, samples, xRange, yRange);
    replot();
}

void Graph3DWidget::setData(const QList<QList<double>>& rows, std::optional<TGroundRange> xRange,
                            std::optional<TGroundRange> yRange)
{
    int32_t columns = 0;
    const std::vector<float> samples = Flattened(rows, columns);
    setData(static_cast<int>(rows.size()), columns, samples, xRange, yRange);
}

void Graph3DWidget::setData(const std::vector<std::vector<double>>& rows,
                            std::optional<TGroundRange> xRange, std::optional<TGroundRange> yRange)
{
    int32_t columns = 0;
    const std::vector<float> samples = Flattened(rows, columns);
    setData(static_cast<int>(rows.size()), columns, samples, xRange, yRange);
}

void Graph3DWidget::replot()
{
    FState->Graph.Invalidate();
}

void Graph3DWidget::centre()
{
    FState->Graph.Centre();
    replot();
    Announce();
}

void Graph3DWidget::clearPlot()
{
    FState->Graph.ClearPlot();
}

// The control's loop runs its handlers and the event loop; they may destroy the widget.
void Graph3DWidget::startScrolling()
{
    const QPointer<Graph3DWidget> self(this);
    FState->Graph.StartScrolling();
    if (self)
        Announce();
}

void Graph3DWidget::stopScrolling()
{
    FState->Graph.StopScrolling();
}

// Exceptions must not cross Qt's event loop: the error box reports them, as the host does.
template <class Action> void Graph3DWidget::Guarded(Action&& action)
{
    try {
        action();
    } catch (...) {
        ShowCurrentException();
    }
}

// The middle button pans, whatever the mouse mode; the left button is the control's. The
// control's handling may destroy the widget, so nothing of it is touched after that
// unless it is still there.
void Graph3DWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        FState->PanFrom = event->position().toPoint();
        FState->PanStart = pan();
        event->accept();
        return;
    }
    const QPointer<Graph3DWidget> self(this);
    TControlHost::mousePressEvent(event);
    if (self)
        Guarded([this] { Announce(); });
}

void Graph3DWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (FState->PanFrom && (event->buttons() & Qt::MiddleButton)) {
        const QPoint moved = event->position().toPoint() - *FState->PanFrom;
        Guarded([&] { setPan(FState->PanStart + moved); });
        return;
    }
    FState->PanFrom.reset();
    const QPointer<Graph3DWidget> self(this);
    TControlHost::mouseMoveEvent(event);
    if (self)
        Guarded([this] { Announce(); });
}

void Graph3DWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        FState->PanFrom.reset();
        event->accept();
        return;
    }
    const QPointer<Graph3DWidget> self(this);
    TControlHost::mouseReleaseEvent(event);
    if (self)
        Guarded([this] { Announce(); });
}

void Graph3DWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    Guarded([&] { ZoomAt(event->position().toPoint(), delta); });
}

// Zooms both ways about a point of the widget: the origin moves towards the point as the
// picture shrinks and away from it as it grows, so that what lies under the point stays.
void Graph3DWidget::ZoomAt(QPoint at, int wheelDelta)
{
    TGraph3D& graph = FState->Graph;
    const long double factor = std::pow(WheelZoomStep, wheelDelta / 120.0L);
    Change([&] {
        const float fromX = graph.GetZoomX();
        const float fromY = graph.GetZoomY();
        graph.SetZoomX(Bounded(static_cast<double>(fromX * factor), 4));
        graph.SetZoomY(Bounded(static_cast<double>(fromY * factor), 4));
        const TPoint origin = graph.GetOrigin();
        const TPoint pan = graph.GetPan();
        try {
            const int64_t dx = Round((static_cast<Extended>(at.x()) - origin.x) *
                                     (1 - graph.GetZoomX() / static_cast<Extended>(fromX)));
            const int64_t dy = Round((static_cast<Extended>(at.y()) - origin.y) *
                                     (1 - graph.GetZoomY() / static_cast<Extended>(fromY)));
            graph.SetPan(Point(CheckedInt32(pan.x + dx), CheckedInt32(pan.y + dy)));
        } catch (...) {
            graph.SetZoomX(fromX);
            graph.SetZoomY(fromY);
            throw;
        }
    });
}

}  // namespace graph3d
