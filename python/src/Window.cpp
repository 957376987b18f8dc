/*
 * Shows a grid in a viewer window and blocks in a local event loop until that window is closed.
 * The timer calls Poll in the window's own thread, so another thread can ask for closing through
 * whatever Poll reads, without touching a Qt object.
 */
#include "Window.h"

#include "viewer/ViewerWindow.h"

#include <QEventLoop>
#include <QTimer>

namespace graph3d::python
{

namespace
{

TWindowView ViewOf(const TGraph3D& Graph)
{
    return TWindowView{Graph.GetTheta(), Graph.GetPhi(), Graph.GetZoomX(), Graph.GetZoomY()};
}

}  // namespace

void RunWindow(render::TGrid Grid, const render::TRenderOptions& Options, const std::string& Title,
               const std::function<void(const TWindowView&)>& Shown,
               const std::function<bool()>& Poll, TWindowView& Left)
{
    // Nothing of the user's settings is read or kept: the window shows what the plot says.
    viewer::TViewerWindow Window(Options, false);
    Window.ShowGrid(std::move(Grid), QString::fromStdString(Title));
    // Otherwise Qt could quit the whole application when this window, as the last one, closes.
    Window.setAttribute(Qt::WA_QuitOnClose, false);
    QEventLoop Loop;
    QObject::connect(&Window, &viewer::TViewerWindow::closed, &Loop, &QEventLoop::quit);
    QTimer Timer;
    QObject::connect(&Timer, &QTimer::timeout, &Window, [&] {
        if (Poll())
            Window.close();
    });
    Window.show();
    Shown(ViewOf(Window.Graph()));
    Timer.start(50);
    Loop.exec();
    Left = ViewOf(Window.Graph());
}

}  // namespace graph3d::python
