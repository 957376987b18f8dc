#pragma once
// Graph3DWidget: a Qt widget that owns a TGraph3D and shows it, for programs written the Qt
// way. Its view and look are Q_PROPERTYs with change signals, so that they can be bound,
// animated and set in Qt Designer (promote a plain QWidget to graph3d::Graph3DWidget, header
// graph3d/qt/Graph3DWidget.h); everything else is on the control itself, control().
//
// The widget's setters repaint: each change asks for one full drawing, and however many
// properties are set in a row, the picture is drawn once, when the event loop next runs.
// (The control's own setters leave the drawing to their caller, or draw at once on the
// control's surface, a part of the picture or all of it; through the widget they do not.) The
// change signals also follow the mouse: a drag in one of the control's mouse modes with the left
// button, the wheel (zoom about the mouse) and a drag with the middle button (pan). A change made
// on the control directly is announced when the widget next draws or handles the mouse.
//
// Like every host of the control, the widget reports an exception thrown while it handles
// an event in the standard error box; its setters and slots, called by the program, throw
// the control's exceptions and change nothing then.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/WidgetsApi.h>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace graph3d
{

class GRAPH3D_WIDGETS_API Graph3DWidget : public platform::TControlHost
{
    Q_OBJECT
    Q_PROPERTY(int theta READ theta WRITE setTheta NOTIFY thetaChanged)
    Q_PROPERTY(int phi READ phi WRITE setPhi NOTIFY phiChanged)
    Q_PROPERTY(double zoomX READ zoomX WRITE setZoomX NOTIFY zoomXChanged)
    Q_PROPERTY(double zoomY READ zoomY WRITE setZoomY NOTIFY zoomYChanged)
    Q_PROPERTY(QPoint pan READ pan WRITE setPan NOTIFY panChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)
    Q_PROPERTY(QColor dataColor READ dataColor WRITE setDataColor NOTIFY dataColorChanged)
    Q_PROPERTY(QColor axesColor READ axesColor WRITE setAxesColor NOTIFY axesColorChanged)
    Q_PROPERTY(bool useColors READ useColors WRITE setUseColors NOTIFY useColorsChanged)
    Q_PROPERTY(WaterMode waterMode READ waterMode WRITE setWaterMode NOTIFY waterModeChanged)
    Q_PROPERTY(double waterLevel READ waterLevel WRITE setWaterLevel NOTIFY waterLevelChanged)
    Q_PROPERTY(bool drawAxes READ drawAxes WRITE setDrawAxes NOTIFY drawAxesChanged)
    Q_PROPERTY(bool showFrame READ showFrame WRITE setShowFrame NOTIFY showFrameChanged)
    Q_PROPERTY(bool drawHiddenLines READ drawHiddenLines WRITE setDrawHiddenLines NOTIFY
                   drawHiddenLinesChanged)
    Q_PROPERTY(
        int viewPercentage READ viewPercentage WRITE setViewPercentage NOTIFY viewPercentageChanged)
    Q_PROPERTY(MouseControl mouseControl READ mouseControl WRITE setMouseControl NOTIFY
                   mouseControlChanged)
    Q_PROPERTY(int threadCount READ threadCount WRITE setThreadCount NOTIFY threadCountChanged)
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)

  public:
    // The control's TWaterMode and TMouseControl, value for value.
    enum class WaterMode : uint8_t { None = wmNone, Above = wmAbove, Below = wmBelow };
    Q_ENUM(WaterMode)
    enum class MouseControl : uint8_t {
        None = mcNone,
        Move = mcMove,
        Rotate = mcRotate,
        Zoom = mcZoom
    };
    Q_ENUM(MouseControl)

    explicit Graph3DWidget(QWidget* parent = nullptr);
    ~Graph3DWidget() override;
    Graph3DWidget(const Graph3DWidget&) = delete;
    Graph3DWidget& operator=(const Graph3DWidget&) = delete;

    // The control the widget owns and shows, for everything the properties do not cover.
    TGraph3D& control();
    const TGraph3D& control() const;

    // The angles in degrees, as the control normalises them.
    int theta() const;
    void setTheta(int degrees);
    int phi() const;
    void setPhi(int degrees);
    // Held within 0.1 to 3 and stored in single precision, as the control does.
    double zoomX() const;
    void setZoomX(double zoom);
    double zoomY() const;
    void setZoomY(double zoom);
    QPoint pan() const;
    void setPan(QPoint pan);

    // The background (the control's Color; until set, its parent's button face colour),
    // the cells' outline while the bands are off, the axes.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    QColor dataColor() const;
    void setDataColor(const QColor& color);
    QColor axesColor() const;
    void setAxesColor(const QColor& color);
    // The cells coloured by the ten height bands (the control's SetIsodose sets them).
    bool useColors() const;
    void setUseColors(bool on);
    // A level outside 0 to 100 raises "Waterlevel-percentage must be betwenn 0 and 100".
    WaterMode waterMode() const;
    void setWaterMode(WaterMode mode);
    double waterLevel() const;
    void setWaterLevel(double percentage);

    bool drawAxes() const;
    void setDrawAxes(bool on);
    bool showFrame() const;
    void setShowFrame(bool on);
    // Off: a see-through wire frame.
    bool drawHiddenLines() const;
    void setDrawHiddenLines(bool on);
    // The farthest share of the cells drawn, held within 1 to 100.
    int viewPercentage() const;
    void setViewPercentage(int percent);
    // What a drag with the left button does.
    MouseControl mouseControl() const;
    void setMouseControl(MouseControl mode);
    // Threads sharing the work on large grids; below 1 counts as 1.
    int threadCount() const;
    void setThreadCount(int count);
    // Trimmed of blanks and control characters at both ends, as the control stores it.
    QString caption() const;
    void setCaption(const QString& caption);

    // The data in one call, as the control's SetData takes it, and from rows of numbers,
    // each stored in single precision (a finite number beyond it raises "Floating point
    // overflow"; NaN and the infinities stay, as in single precision samples); rows of
    // unequal length raise AddLine's "Given line does not match: wrong length". A failure
    // leaves the data as it was.
    void setData(int rows, int columns, std::span<const float> samples,
                 std::optional<TGroundRange> xRange = std::nullopt,
                 std::optional<TGroundRange> yRange = std::nullopt);
    void setData(const QList<QList<double>>& rows,
                 std::optional<TGroundRange> xRange = std::nullopt,
                 std::optional<TGroundRange> yRange = std::nullopt);
    void setData(const std::vector<std::vector<double>>& rows,
                 std::optional<TGroundRange> xRange = std::nullopt,
                 std::optional<TGroundRange> yRange = std::nullopt);

    void Notified(platform::TControlNotification notification) override;

  public Q_SLOTS:
    // A full drawing at the next turn of the event loop.
    void replot();
    // The data centre back in the middle (the pan becomes 0, 0), then a full drawing.
    void centre();
    // The background only, until the next drawing.
    void clearPlot();
    // The control's line-by-line animation; it runs inside this call until it stops.
    void startScrolling();
    void stopScrolling();

  Q_SIGNALS:
    void thetaChanged(int degrees);
    void phiChanged(int degrees);
    void zoomXChanged(double zoom);
    void zoomYChanged(double zoom);
    void panChanged(QPoint pan);
    void backgroundColorChanged(const QColor& color);
    void dataColorChanged(const QColor& color);
    void axesColorChanged(const QColor& color);
    void useColorsChanged(bool on);
    void waterModeChanged(graph3d::Graph3DWidget::WaterMode mode);
    void waterLevelChanged(double percentage);
    void drawAxesChanged(bool on);
    void showFrameChanged(bool on);
    void drawHiddenLinesChanged(bool on);
    void viewPercentageChanged(int percent);
    void mouseControlChanged(graph3d::Graph3DWidget::MouseControl mode);
    void threadCountChanged(int count);
    void captionChanged(const QString& caption);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct TProperties;
    struct TState;

    // The widget shows its own control only.
    using TControlHost::SetControl;

    TProperties Properties() const;
    // Runs a change of the control; when it changed a property, asks for one full drawing
    // and announces what changed. Set draws at once on the control when DrawsAtOnce.
    template <class Set> void Change(Set&& set, bool DrawsAtOnce = false);
    template <class Set> void Quietly(Set&& set);
    // Emits the change signals of the properties that differ from those last announced.
    void Announce();
    void AnnounceSoon();
    template <class Action> void Guarded(Action&& action);
    void ZoomAt(QPoint at, int wheelDelta);

    std::unique_ptr<TState> FState;
};

}  // namespace graph3d
