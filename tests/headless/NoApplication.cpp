// A program with no application object that draws text without a headless session gets
// an error naming what to create, and no application appears behind its back.

#include "Check.h"
#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>

#include <QCoreApplication>

#include <string>

using namespace graph3d;

int main()
{
    TGraph3D graph(nullptr);
    AddDemoSurface(graph);
    std::string message = MessageOf([&] { graph.CopyToBitmap(false); });
    Check(message == "Drawing text needs a QGuiApplication: create one (or a QApplication) "
                     "first, or a graph3d::THeadlessSession while drawing without a window",
          "the error names what to create");
    Check(QCoreApplication::instance() == nullptr, "no application was created");

    // A picture without any text needs no application at all.
    graph.SetDrawAxes(false);
    const std::unique_ptr<TBitmap> copy = graph.CopyToBitmap(false);
    Check(copy->Width() == 100 && copy->Pixel(50, 50) != graph.Color(),
          "a picture without text is drawn");
    return Failures == 0 ? 0 : 1;
}
