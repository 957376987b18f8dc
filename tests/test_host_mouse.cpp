// Real Qt mouse events on the host widget reach the control's drag handling: press, move
// and release rotate the view and end with a full drawing.

#include "support/DemoGraph.h"
#include "support/QtMouse.h"
#include "support/ScriptedApplication.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

TEST(HostMouse, PressMoveAndReleaseRotateTheViewAndDrawInFull)
{
    TScriptedApplication app;  // records error reports instead of showing a box
    TServicesGuard guard(app);
    TGraph3D graph(nullptr);
    graph.SetSize(400, 300);
    AddDemoSurface(graph);
    graph.SetMouseControl(mcRotate);
    int afterDraws = 0;
    graph.AfterDraw = [&](TObject*) { ++afterDraws; };

    TControlHost host(&graph);
    host.show();
    QCoreApplication::processEvents();
    const int paints = afterDraws;

    SendMouse(host, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    SendMouse(host, QEvent::MouseMove, QPoint(300, 150), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(graph.GetTheta(), 15);
    EXPECT_EQ(afterDraws, paints) << "only the preview while the button is held";

    SendMouse(host, QEvent::MouseButtonRelease, QPoint(300, 150), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(afterDraws, paints + 1);

    // Dragging out of the widget ends the drag there, as a leave.
    SendMouse(host, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton);
    SendMouse(host, QEvent::MouseMove, QPoint(500, 150), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(afterDraws, paints + 2);
    SendMouse(host, QEvent::MouseButtonRelease, QPoint(500, 150), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(afterDraws, paints + 2);
    EXPECT_EQ(graph.GetTheta(), 15);

    EXPECT_TRUE(app.Exceptions().empty()) << app.Exceptions().front();
}

// A window that owns a control and the host showing it, and destroys them in either order.
class TPlotWindow : public QWidget
{
  public:
    explicit TPlotWindow(bool hostFirst) : FHostFirst(hostFirst)
    {
        Graph->SetSize(400, 300);
        AddDemoSurface(*Graph);
        Graph->SetMouseControl(mcRotate);
        Host = new TControlHost(Graph.get(), this);
    }
    ~TPlotWindow() override
    {
        if (FHostFirst)
            delete Host;
        Graph.reset();
    }

    std::unique_ptr<TGraph3D> Graph = std::make_unique<TGraph3D>(nullptr);
    TControlHost* Host;

  private:
    bool FHostFirst;
};

// The release of a drag that suspended the scrolling resumes the loop inside the host's
// mouse event; a queued event of that loop closes the window. The loop, the control's
// handling and the host's all return without touching what is gone, and an error raised
// on the way is reported, not lost and not let into Qt.
TEST(HostMouse, AWindowClosedInsideTheScrollingLoopOfAReleaseLeavesNothingBehind)
{
    for (const bool hostFirst : {false, true})
        for (const bool raise : {false, true}) {
            SCOPED_TRACE(testing::Message() << "host first " << hostFirst << ", raise " << raise);
            TScriptedApplication app;
            TServicesGuard guard(app);
            auto window = std::make_unique<TPlotWindow>(hostFirst);
            TControlHost& host = *window->Host;
            app.Cursor = window->Graph->ClientToScreen(Point(200, 150));
            app.Queue([&] {
                SendMouse(host, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton,
                          Qt::LeftButton);
                SendMouse(host, QEvent::MouseMove, QPoint(210, 150), Qt::NoButton, Qt::LeftButton);
            });
            window->Graph->StartScrolling();
            ASSERT_TRUE(window->Graph->GetScrolling()) << "the drag suspended the scrolling";

            app.Queue([&] {
                window.reset();
                if (raise)
                    throw Exception("Window closed");
            });
            SendMouse(host, QEvent::MouseButtonRelease, QPoint(210, 150), Qt::LeftButton,
                      Qt::NoButton);

            EXPECT_EQ(window, nullptr);
            EXPECT_EQ(app.ProcessMessagesCalls(), 2);
            EXPECT_EQ(app.Exceptions(), raise ? std::vector<std::string>{"Window closed"}
                                              : std::vector<std::string>{});
        }
}
}  // namespace
