// A program that renders a picture before it has any application object, inside a
// headless session, and then creates its own QApplication and shows the control in a
// window: the window appears and shows the same picture.

#include "Check.h"
#include "support/DemoGraph.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/Headless.h>
#include <graph3d/qt/QtApplication.h>
#include <graph3d/qt/QtBridge.h>

#include <QWindow>

using namespace graph3d;

int main(int argc, char** argv)
{
    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    graph.SetSize(300, 200);
    std::unique_ptr<TBitmap> early;
    {
        THeadlessSession session;
        Check(session.OwnsApplication(), "the session creates the application");
        graph.SetCaption("rendered first");
        early = graph.CopyToBitmap(false);
    }
    Check(QCoreApplication::instance() == nullptr, "the session's application is gone with it");
    Check(early->Width() == 300 && early->Height() == 200, "the early picture has the size");

    TQtApplication app(argc, argv);
    TControlHost host(&graph);
    host.show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    Check(host.isVisible(), "the window is visible");
    Check(host.windowHandle() && host.windowHandle()->isExposed(), "the window is exposed");
    const QImage shown = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::unique_ptr<TBitmap> now = graph.CopyToBitmap(false);
    Check(shown == BitmapImage(*now), "the window shows the control's picture");
    return Failures == 0 ? 0 : 1;
}
