// A full redraw after a rotation (depth sort, projection, clearing, axes and cells) of the
// demonstration surface and of a 1000 × 1000 grid, and the floor it is measured against:
// QPainter alone drawing the same outlined cells on a raster of the same size.

#include "DemoSurface.h"
#include "graph3d/Graph3D.h"
#include "platform/FastRaster.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int32_t TargetWidth = 497;
constexpr int32_t TargetHeight = 479;

struct TScene {
    TGraph3D Graph{nullptr};
    TBitmap Target;

    explicit TScene(bool UseColors)
    {
        Graph.SetSize(TargetWidth, TargetHeight);
        Target.SetSize(TargetWidth, TargetHeight);
        Graph.SetUseColors(UseColors);
    }
};

// A dome with ripples over an N × N grid.
void AddGrid(TGraph3D& graph, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        auto line = std::make_unique<TGraphLine>(n);
        line->StartPoint = Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = Point3D(static_cast<float>(n - 1), static_cast<float>(i), 0);
        for (int32_t j = 0; j < n; ++j) {
            const double u = (j - n / 2.0) / n, v = (i - n / 2.0) / n;
            line->SetValue(j, static_cast<float>(1 - u * u - v * v +
                                                 0.05 * std::sin(40 * u) * std::cos(40 * v)));
        }
        graph.AddLine(std::move(line));
    }
}

// Scenes are built once per process: the 1000 × 1000 mesh takes a while.
TScene& DemoScene(bool UseColors)
{
    static std::array<std::unique_ptr<TScene>, 2> scenes;
    auto& scene = scenes[UseColors];
    if (!scene) {
        scene = std::make_unique<TScene>(UseColors);
        for (auto& line : MakeDemoSurface())
            scene->Graph.AddLine(std::move(line));
        scene->Graph.DrawGraph(scene->Target.Canvas(), false);
    }
    return *scene;
}

TScene& GridScene(bool UseColors)
{
    static std::array<std::unique_ptr<TScene>, 2> scenes;
    auto& scene = scenes[UseColors];
    if (!scene) {
        scene = std::make_unique<TScene>(UseColors);
        AddGrid(scene->Graph, 1000);
        scene->Graph.DrawGraph(scene->Target.Canvas(), false);
    }
    return *scene;
}

// Argument 1 draws through the platform's fast raster path, 0 through QPainter alone.
void RedrawAfterRotation(benchmark::State& state, TScene& scene)
{
    const bool wasEnabled = FastRasterEnabled();
    SetFastRasterEnabled(state.range(0) != 0);
    int32_t theta = scene.Graph.GetTheta();
    for (auto _ : state) {
        theta = theta == 60 ? 61 : 60;
        scene.Graph.SetTheta(theta);
        scene.Graph.DrawGraph(scene.Target.Canvas(), false);
        benchmark::DoNotOptimize(scene.Target.Pixel(0, 0));  // finishes the drawing
    }
    SetFastRasterEnabled(wasEnabled);
    state.counters["cells"] = static_cast<double>(scene.Graph.GetTrapezes().size());
}

// The cells as the last drawing left them, farthest first, with their outline colours.
struct TQuads {
    std::vector<std::array<QPoint, 4>> Points;
    std::vector<QColor> Colors;
};

TQuads QuadsOf(const TGraph3D& graph)
{
    TQuads quads;
    const auto& cells = graph.GetTrapezes();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        std::array<QPoint, 4> points;
        for (size_t n = 0; n < 4; ++n)
            points[n] = QPoint(it->Screen[n].x, it->Screen[n].y);
        quads.Points.push_back(points);
        const TColor c = ColorToRGB(it->Color);
        quads.Colors.emplace_back(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return quads;
}

void QPainterFloor(benchmark::State& state, const TGraph3D& graph)
{
    const TQuads quads = QuadsOf(graph);
    const TColor background = ColorToRGB(graph.Color());
    const QColor fill(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    QImage image(TargetWidth, TargetHeight, QImage::Format_RGB32);
    image.fill(fill);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(fill);
        QColor current;
        for (size_t i = 0; i < quads.Points.size(); ++i) {
            if (quads.Colors[i] != current) {
                current = quads.Colors[i];
                painter.setPen(QPen(current, 0));
            }
            painter.drawPolygon(quads.Points[i].data(), 4);
        }
        painter.end();
        benchmark::DoNotOptimize(image.pixel(0, 0));
    }
    state.counters["cells"] = static_cast<double>(quads.Points.size());
}

void BM_DemoRedrawAfterRotation(benchmark::State& state)
{
    RedrawAfterRotation(state, DemoScene(false));
}
BENCHMARK(BM_DemoRedrawAfterRotation)
    ->ArgName("fast")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_DemoRedrawAfterRotationUseColors(benchmark::State& state)
{
    RedrawAfterRotation(state, DemoScene(true));
}
BENCHMARK(BM_DemoRedrawAfterRotationUseColors)
    ->ArgName("fast")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_DemoQPainterFloor(benchmark::State& state)
{
    QPainterFloor(state, DemoScene(false).Graph);
}
BENCHMARK(BM_DemoQPainterFloor)->Unit(benchmark::kMillisecond);

void BM_DemoQPainterFloorUseColors(benchmark::State& state)
{
    QPainterFloor(state, DemoScene(true).Graph);
}
BENCHMARK(BM_DemoQPainterFloorUseColors)->Unit(benchmark::kMillisecond);

void BM_Grid1000RedrawAfterRotation(benchmark::State& state)
{
    RedrawAfterRotation(state, GridScene(false));
}
BENCHMARK(BM_Grid1000RedrawAfterRotation)
    ->ArgName("fast")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_Grid1000RedrawAfterRotationUseColors(benchmark::State& state)
{
    RedrawAfterRotation(state, GridScene(true));
}
BENCHMARK(BM_Grid1000RedrawAfterRotationUseColors)
    ->ArgName("fast")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_Grid1000QPainterFloor(benchmark::State& state)
{
    QPainterFloor(state, GridScene(false).Graph);
}
BENCHMARK(BM_Grid1000QPainterFloor)->Unit(benchmark::kMillisecond);

void BM_Grid1000QPainterFloorUseColors(benchmark::State& state)
{
    QPainterFloor(state, GridScene(true).Graph);
}
BENCHMARK(BM_Grid1000QPainterFloorUseColors)->Unit(benchmark::kMillisecond);

}  // namespace
