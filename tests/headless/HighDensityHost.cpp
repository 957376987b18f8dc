// A hosted control on a screen of device pixel ratio 2 (the test runs it with
// QT_SCALE_FACTOR=2): the host gives the surface the ratio and shows its device pixels one to
// one, while the control's size, mouse positions and bitmap copy stay in its own pixels.

#include "Check.h"
#include "support/DemoGraph.h"
#include "support/QtMouse.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/QtApplication.h>
#include <graph3d/qt/QtBridge.h>

#include <vector>

using namespace graph3d;

namespace
{

// Records where the mouse moves reach it.
class TMouseRecorder final : public TCustomControl
{
  public:
    TMouseRecorder() : TCustomControl(nullptr, 120, 80) {}
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_MOUSEMOVE)
            Moves.push_back(TPoint{LParamX(message.LParam), LParamY(message.LParam)});
        TCustomControl::WndProc(message);
    }
    std::vector<TPoint> Moves;
};

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    TQtApplication app(argc, argv);

    // The same control never shown, for the pixels of the copy.
    TGraph3D unshown(nullptr);
    AddDemoSurface(unshown);
    unshown.SetSize(300, 200);
    unshown.SetCaption("sharp");
    const std::unique_ptr<TBitmap> expected = unshown.CopyToBitmap(true);

    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    graph.SetSize(300, 200);
    graph.SetCaption("sharp");
    TControlHost host(&graph);
    host.show();
    Settle();
    Check(host.devicePixelRatioF() == 2, "the screen has ratio 2 (QT_SCALE_FACTOR=2)");
    Check(graph.PixelRatio() == 2, "the surface has the screen's ratio");
    Check(graph.Width() == 300 && graph.Height() == 200, "the control keeps its size");
    Check(host.width() == 300 && host.height() == 200, "the widget has the control's size");
    Check(graph.ClientRect() == Rect(0, 0, 300, 200), "the client area is in the control's pixels");
    Check(BitmapImage(graph.Surface()).size() == QSize(600, 400), "the surface has device pixels");

    const std::unique_ptr<TBitmap> copy = graph.CopyToBitmap(true);
    Check(copy->Width() == 300 && copy->Height() == 200 && copy->PixelRatio() == 1,
          "the copy has the control's size at ratio 1");
    Check(BitmapImage(*copy) == BitmapImage(*expected), "the copy is the unshown control's");

    QImage shown = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Check(shown.size() == QSize(600, 400), "the window holds device pixels");
    shown.setDevicePixelRatio(1);
    Check(shown == BitmapImage(graph.Surface()), "the window shows the surface one to one");

    // A resize from either side keeps the ratio and passes sizes in the control's pixels.
    graph.SetSize(250, 150);
    Settle();
    Check(host.width() == 250 && host.height() == 150, "the widget follows the control");
    Check(BitmapImage(graph.Surface()).size() == QSize(500, 300), "the surface follows at ratio 2");
    host.resize(280, 170);
    Settle();
    Check(graph.Width() == 280 && graph.Height() == 170, "the control follows the widget");

    TMouseRecorder recorder;
    TControlHost mouseHost(&recorder);
    mouseHost.show();
    Settle();
    recorder.Moves.clear();
    SendMouse(mouseHost, QEvent::MouseMove, QPoint(100, 70), Qt::NoButton, Qt::NoButton);
    Check(recorder.Moves.size() == 1 && recorder.Moves.back() == (TPoint{100, 70}),
          "mouse positions arrive in the control's pixels");
    return Failures == 0 ? 0 : 1;
}
