// The fast raster path beside the QPainter path (argument fast:1 and fast:0) on the same
// pictures: a full redraw after a rotation (sort, projection, clearing, axes, cells, frame)
// into a 497 × 479 bitmap, and the cells alone, for the demonstration surface and for
// grids of 250 and 1000 lines of as many samples.

#include "DemoSurface.h"
#include "graph3d/Graph3D.h"
#include "platform/FastRaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

constexpr int32_t PictureWidth = 497;
constexpr int32_t PictureHeight = 479;

struct TPicture {
    TGraph3D Graph{nullptr};
    TBitmap Target;

    TPicture()
    {
        Graph.SetSize(PictureWidth, PictureHeight);
        Target.SetSize(PictureWidth, PictureHeight);
    }
};

// A wavy dome of n lines of n samples.
void AddWavyDome(TGraph3D& graph, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        auto line = std::make_unique<TGraphLine>(n);
        line->StartPoint = Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = Point3D(static_cast<float>(n - 1), static_cast<float>(i), 0);
        for (int32_t j = 0; j < n; ++j) {
            const double u = 2.0 * j / n - 1, v = 2.0 * i / n - 1;
            line->SetValue(
                j, static_cast<float>(2 - u * u - v * v + 0.1 * std::sin(9 * u) * std::cos(7 * v)));
        }
        graph.AddLine(std::move(line));
    }
}

// Pictures are built once per process (0 lines = the demonstration surface), with the mesh
// built by a first drawing.
TPicture& Picture(int32_t lines)
{
    static std::map<int32_t, std::unique_ptr<TPicture>> pictures;
    auto& picture = pictures[lines];
    if (!picture) {
        picture = std::make_unique<TPicture>();
        if (lines == 0) {
            for (auto& line : MakeDemoSurface())
                picture->Graph.AddLine(std::move(line));
        } else {
            AddWavyDome(picture->Graph, lines);
        }
        picture->Graph.DrawGraph(picture->Target.Canvas(), false);
    }
    return *picture;
}

// Reading a pixel finishes the drawing under way, so QPainter's work is all counted.
void Finish(const TPicture& picture)
{
    benchmark::DoNotOptimize(picture.Target.Pixel(0, 0));
}

void RedrawAfterRotation(benchmark::State& state, int32_t lines)
{
    TPicture& picture = Picture(lines);
    SetFastRasterEnabled(state.range(0) != 0);
    int32_t theta = picture.Graph.GetTheta();
    for (auto _ : state) {
        theta = theta == 60 ? 61 : 60;
        picture.Graph.SetTheta(theta);
        picture.Graph.DrawGraph(picture.Target.Canvas(), false);
        Finish(picture);
    }
    SetFastRasterEnabled(true);
    state.counters["cells"] = static_cast<double>(picture.Graph.GetTrapezes().size());
}

void CellsAlone(benchmark::State& state, int32_t lines)
{
    TPicture& picture = Picture(lines);
    SetFastRasterEnabled(state.range(0) != 0);
    for (auto _ : state) {
        picture.Graph.DrawTrapezes(picture.Target.Canvas());
        Finish(picture);
    }
    SetFastRasterEnabled(true);
    state.counters["cells"] = static_cast<double>(picture.Graph.GetTrapezes().size());
}

void BM_FastRasterDemoRedraw(benchmark::State& state)
{
    RedrawAfterRotation(state, 0);
}
void BM_FastRasterDemoCells(benchmark::State& state)
{
    CellsAlone(state, 0);
}
void BM_FastRasterGrid250Redraw(benchmark::State& state)
{
    RedrawAfterRotation(state, 250);
}
void BM_FastRasterGrid250Cells(benchmark::State& state)
{
    CellsAlone(state, 250);
}
void BM_FastRasterGrid1000Redraw(benchmark::State& state)
{
    RedrawAfterRotation(state, 1000);
}
void BM_FastRasterGrid1000Cells(benchmark::State& state)
{
    CellsAlone(state, 1000);
}

BENCHMARK(BM_FastRasterDemoRedraw)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRasterDemoCells)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRasterGrid250Redraw)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRasterGrid250Cells)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRasterGrid1000Redraw)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastRasterGrid1000Cells)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
