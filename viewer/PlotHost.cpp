#include "viewer/PlotHost.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace graph3d::viewer
{

namespace
{

// The control's mode between drags: a press of the left button rotates.
constexpr TMouseControl RestMode = mcRotate;
// Each notch of the wheel (120 units) zooms by 10 %.
constexpr double NotchFactor = 1.1;
// A wheel zoom is drawn in full once the wheel has rested this long.
constexpr int WheelRestMilliseconds = 250;

}  // namespace

TPlotHost::TPlotHost(TGraph3D* Graph, TDrawClock& Clock, QWidget* Parent)
    : TControlHost(Graph, Parent), FGraph(Graph), FClock(Clock)
{
    // The middle button's drag is the control's own drag too, in its pan mode.
    SetControlButtons(Qt::LeftButton | Qt::MiddleButton);
    Graph->SetMouseControl(RestMode);
    FWheelEnd.setSingleShot(true);
    FWheelEnd.setInterval(WheelRestMilliseconds);
    connect(&FWheelEnd, &QTimer::timeout, this, &TPlotHost::EndWheel);
}

bool TPlotHost::event(QEvent* Event)
{
    TDrawClock::TScope Timing(FClock);
    return TControlHost::event(Event);
}

void TPlotHost::mousePressEvent(QMouseEvent* Event)
{
    const Qt::MouseButton Button = Event->button();
    if (Button != Qt::LeftButton && Button != Qt::MiddleButton) {
        TControlHost::mousePressEvent(Event);
        return;
    }
    Event->accept();
    if (FButton != Qt::NoButton)
        return;  // one drag at a time
    const bool Pan = Button == Qt::MiddleButton || Event->modifiers().testFlag(Qt::ShiftModifier);
    // A wheel zoom still under way goes on as this drag, without a full drawing between.
    FWheelEnd.stop();
    FButton = Button;
    Graph().SetMouseControl(Pan ? mcMove : mcRotate);
    TControlHost::mousePressEvent(Event);
}

void TPlotHost::mouseMoveEvent(QMouseEvent* Event)
{
    TControlHost::mouseMoveEvent(Event);
    if (FButton == Qt::NoButton)
        return;
    // Outside the widget the control has ended the drag with its full drawing.
    if (FLive && rect().contains(Event->position().toPoint()))
        Graph().Paint();
    Q_EMIT viewChanged();
}

void TPlotHost::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() != FButton || FButton == Qt::NoButton) {
        if (Event->button() != Qt::LeftButton && Event->button() != Qt::MiddleButton)
            TControlHost::mouseReleaseEvent(Event);
        return;
    }
    FButton = Qt::NoButton;
    TControlHost::mouseReleaseEvent(Event);
    Graph().SetMouseControl(RestMode);
    Q_EMIT dragFinished();
}

void TPlotHost::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FButton == Qt::NoButton &&
        !Event->modifiers().testFlag(Qt::ShiftModifier)) {
        Event->accept();
        Q_EMIT fitRequested();
        return;
    }
    mousePressEvent(Event);
}

void TPlotHost::wheelEvent(QWheelEvent* Event)
{
    Event->accept();
    if (FButton != Qt::NoButton)
        return;
    const int Delta =
        Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->pixelDelta().y();
    if (Delta != 0)
        ZoomBy(std::pow(NotchFactor, Delta / 120.0));
}

// A zoom drag of the control from the middle of the plot: a move of dx pixels adds
// dx / Width to ZoomX, and one of dy takes dy / Height from ZoomY.
void TPlotHost::ZoomBy(double Factor)
{
    TGraph3D& G = Graph();
    if (G.Width() <= 0 || G.Height() <= 0)
        return;
    const long double ZoomX = G.GetZoomX(), ZoomY = G.GetZoomY();
    // Message positions are 16-bit: no step goes further than the plot's own size allows.
    const auto Step = [](long double Pixels) {
        return static_cast<int>(std::clamp<long double>(std::nearbyint(Pixels), -16000, 16000));
    };
    const int Dx = Step((Factor - 1) * ZoomX * G.Width());
    // ZoomY follows ZoomX's change in proportion, so the shape of the plot is kept.
    const long double Ratio = (ZoomX + static_cast<long double>(Dx) / G.Width()) / ZoomX;
    const int Dy = -Step((Ratio - 1) * ZoomY * G.Height());
    if (Dx == 0 && Dy == 0)
        return;
    FWheelAt = QPoint(G.Width() / 2, G.Height() / 2);
    G.SetMouseControl(mcZoom);
    // The control's handlers may close the window; the host then touches nothing more.
    if (!SendMouse(WM_LBUTTONDOWN, FWheelAt))
        return;
    FWheelAt += QPoint(Dx, Dy);
    if (!SendMouse(WM_MOUSEMOVE, FWheelAt))
        return;
    G.SetMouseControl(RestMode);
    FWheelEnd.start();
    if (FLive)
        G.Paint();
    Q_EMIT viewChanged();
}

void TPlotHost::FinishWheel()
{
    if (!FWheelEnd.isActive())
        return;
    FWheelEnd.stop();
    EndWheel();
}

void TPlotHost::EndWheel()
{
    TDrawClock::TScope Timing(FClock);
    if (SendMouse(WM_LBUTTONUP, FWheelAt))
        Q_EMIT dragFinished();
}

}  // namespace graph3d::viewer
