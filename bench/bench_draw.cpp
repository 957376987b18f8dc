// A full redraw after a rotation (depth sort, projection, clearing, frame, axes and cells)
// into the 497 × 479 bitmap, through the fast raster path (fast:1) and through QPainter
// alone (fast:0), and the floor it is measured against: QPainter alone drawing the same
// outlined cells on a raster of the same size.

#include "BenchPictures.h"
#include "Inspector.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace graph3d;

namespace
{

void BM_RedrawAfterRotation(benchmark::State& state, TSurface surface)
{
    TPicture& picture = Picture(surface, state.range(1) != 0);
    const TFastRasterChoice fast(picture.Target, state.range(0) != 0);
    RedrawAfterRotation(state, picture);
    CountCells(state, TGraph3DInspector(picture.Graph).CellCount());
}

void FastOnAndOffWithAndWithoutColors(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"fast", "UseColors"})->ArgsProduct({{1, 0}, {0, 1}});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_RedrawAfterRotation, DemoSurface, TSurface::Demo)
    ->Apply(FastOnAndOffWithAndWithoutColors);
BENCHMARK_CAPTURE(BM_RedrawAfterRotation, Grid250, TSurface::Grid250)
    ->Apply(FastOnAndOffWithAndWithoutColors);
BENCHMARK_CAPTURE(BM_RedrawAfterRotation, Grid1000, TSurface::Grid1000)
    ->Apply(FastOnAndOffWithAndWithoutColors);

// The cells as the last drawing left them, farthest first, with their outline colours.
struct TQuads {
    std::vector<std::array<QPoint, 4>> Points;
    std::vector<QColor> Colors;
};

TQuads QuadsOf(const TGraph3D& graph)
{
    TQuads quads;
    const TTrapezeRange cells = graph.GetTrapezes();
    for (size_t i = cells.size(); i-- > 0;) {
        const TTrapeze& cell = cells[i];
        std::array<QPoint, 4> points;
        for (size_t n = 0; n < 4; ++n)
            points[n] = QPoint(cell.Screen[n].x, cell.Screen[n].y);
        quads.Points.push_back(points);
        const TColor c = ColorToRGB(cell.Color);
        quads.Colors.emplace_back(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return quads;
}

void BM_QPainterFloorOutlinedCells(benchmark::State& state, TSurface surface)
{
    const TGraph3D& graph = Picture(surface, state.range(0) != 0).Graph;
    const TQuads quads = QuadsOf(graph);
    const TColor background = ColorToRGB(graph.Color());
    const QColor fill(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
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
    CountCells(state, quads.Points.size());
}

void WithAndWithoutColors(benchmark::internal::Benchmark* b)
{
    b->ArgName("UseColors")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_QPainterFloorOutlinedCells, DemoSurface, TSurface::Demo)
    ->Apply(WithAndWithoutColors);
BENCHMARK_CAPTURE(BM_QPainterFloorOutlinedCells, Grid250, TSurface::Grid250)
    ->Apply(WithAndWithoutColors);
BENCHMARK_CAPTURE(BM_QPainterFloorOutlinedCells, Grid1000, TSurface::Grid1000)
    ->Apply(WithAndWithoutColors);

}  // namespace
