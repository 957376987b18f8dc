// A console program whose application object is a QCoreApplication: the first text, and a
// headless session, say that a QGuiApplication must take its place.

#include "Check.h"
#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/Headless.h>

#include <QCoreApplication>

#include <string>

using namespace graph3d;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string expected =
        "Drawing text needs a QGuiApplication, but this program's application object is a "
        "QCoreApplication: create a QGuiApplication (or a QApplication) in its place";

    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    std::string message = MessageOf([&] { graph.CopyToBitmap(false); });
    Check(message == expected, "drawing text names the application to create");

    message = MessageOf([] { THeadlessSession session; });
    Check(message == expected, "the headless session names it too");

    graph.SetDrawAxes(false);
    const std::unique_ptr<TBitmap> copy = graph.CopyToBitmap(false);
    Check(copy->Pixel(50, 50) != graph.Color(), "a picture without text is drawn");
    return Failures == 0 ? 0 : 1;
}
