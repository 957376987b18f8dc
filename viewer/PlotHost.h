#pragma once
// The viewer's plot widget: the platform's host for the control, with the mouse a viewer
// needs. The left button rotates, the middle button (or Shift with the left) pans, the wheel
// zooms, each through the control's own mouse modes, so that a drag previews the axes alone
// and the release draws the full picture; a double-click asks for the view to be fitted.
// A small grid is drawn in full at every step of a drag as well.

#include "viewer/DrawClock.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>

#include <QTimer>

namespace graph3d::viewer
{

class TPlotHost : public platform::TControlHost
{
    Q_OBJECT
  public:
    TPlotHost(TGraph3D* Graph, TDrawClock& Clock, QWidget* Parent = nullptr);

    // Draws the full picture after every step of a drag, not only at its end.
    void SetLiveDrawing(bool Live) { FLive = Live; }
    bool LiveDrawing() const { return FLive; }

    // A drag or a wheel zoom is under way: the picture shows only the preview.
    bool Dragging() const { return FButton != Qt::NoButton || FWheelEnd.isActive(); }

    // Ends a wheel zoom now, with its full drawing.
    void FinishWheel();

  signals:
    // The angles, the zoom or the pan changed during a drag.
    void viewChanged();
    // A drag or a wheel zoom ended; the full picture is drawn.
    void dragFinished();
    // A double-click with the left button.
    void fitRequested();

  protected:
    bool event(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

  private:
    TGraph3D& Graph() const { return *FGraph; }
    void ZoomBy(double Factor);
    void EndWheel();

    TGraph3D* FGraph;
    TDrawClock& FClock;
    bool FLive = false;
    // The button whose drag is under way.
    Qt::MouseButton FButton = Qt::NoButton;
    // The wheel's zoom is a zoom drag of the control, ended once the wheel has rested.
    QTimer FWheelEnd;
    QPoint FWheelAt;
};

}  // namespace graph3d::viewer
