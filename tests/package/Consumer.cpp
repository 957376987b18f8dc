// A program outside the project that uses the control the way an embedding host does:
// fills it with a small surface, shows it in the Qt host widget and copies the picture.
// Exits 0 when the copy has the control's size and shows cells in the data colour.

#include "graph3d/Graph3D.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtApplication.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    TQtApplication app(argc, argv);
    TGraph3D graph(nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        auto line = std::make_unique<TGraphLine>(4);
        line->StartPoint = Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = Point3D(3, static_cast<float>(i), 0);
        for (int32_t j = 0; j < 4; ++j)
            line->SetValue(j, static_cast<float>(i * j));
        graph.AddLine(std::move(line));
    }
    graph.SetDataColor(clRed);

    TControlHost host(&graph);
    host.resize(120, 90);
    host.show();
    QApplication::processEvents();

    const std::unique_ptr<TBitmap> copy = graph.CopyToBitmap(true);
    int32_t red = 0;
    for (int32_t y = 0; y < copy->Height(); ++y)
        for (int32_t x = 0; x < copy->Width(); ++x)
            red += copy->Pixel(x, y) == clRed;
    std::printf("copy %d x %d, %d red pixels\n", copy->Width(), copy->Height(), red);
    return copy->Width() == 120 && copy->Height() == 90 && red > 0 ? 0 : 1;
}
