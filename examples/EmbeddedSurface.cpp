// A minimal Qt program that embeds the surface-plot control: one window showing
// z = sin(x)·cos(y) on a 60 × 60 grid, coloured by height and turned by dragging.
// With --smoke it quits after the first full drawing, exiting 0 only if one happened.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/QtApplication.h>

#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

using namespace graph3d;

namespace
{

constexpr int32_t GridSize = 60;

// Line i runs along x from -π to π at y = -π + 2π·i / (GridSize - 1).
std::unique_ptr<TGraphLine> SurfaceLine(int32_t i)
{
    constexpr double Pi = std::numbers::pi;
    const double y = -Pi + 2 * Pi * i / (GridSize - 1);
    auto line = std::make_unique<TGraphLine>(GridSize);
    line->StartPoint = Point3D(static_cast<float>(-Pi), static_cast<float>(y), 0);
    line->EndPoint = Point3D(static_cast<float>(Pi), static_cast<float>(y), 0);
    for (int32_t j = 0; j < GridSize; ++j)
        line->SetValue(j, static_cast<float>(std::sin(line->GetX(j)) * std::cos(y)));
    return line;
}

// Ten bands from blue at the bottom to red at the top.
void UseBlueToRedBands(TGraph3D& graph)
{
    for (uint8_t k = 0; k < 10; ++k)
        graph.SetIsodose(k, RGB(25 * (k + 1), 40, 250 - 25 * k), 10.0f * (k + 1));
    graph.SetUseColors(true);
}

}  // namespace

int main(int argc, char** argv)
{
    TQtApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;

    TGraph3D graph(nullptr);
    for (int32_t i = 0; i < GridSize; ++i)
        graph.AddLine(SurfaceLine(i));
    graph.SetCaption("z = sin(x) cos(y): drag to rotate");
    UseBlueToRedBands(graph);
    graph.SetMouseControl(mcRotate);

    // The window and the control share one size: setting it on the control sizes the window.
    TControlHost host(&graph);
    host.setWindowTitle("Graph3D embedding example");
    graph.SetSize(480, 400);
    graph.SetHint("drag with the left button to turn the surface");
    graph.SetShowHint(true);

    int draws = 0;
    QObject::connect(&host, &TControlHost::afterDraw, &app, [&] {
        ++draws;
        if (smoke)
            app.quit();
    });
    host.show();
    if (smoke)
        QTimer::singleShot(10000, &app, [&app] { app.exit(1); });

    const int result = app.exec();
    if (smoke)
        std::printf("%d full drawing(s)\n", draws);
    return smoke && draws == 0 ? 1 : result;
}
