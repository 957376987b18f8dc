// Real Qt mouse events on the host widget reach the control's drag handling: press, move
// and release rotate the view and end with a full drawing.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>
#include "support/DemoGraph.h"
#include "support/QtMouse.h"
#include "support/ScriptedApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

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

}  // namespace
