// The cells alone (DrawTrapezes, as the last drawing projected them) into the 497 × 479
// bitmap, through the fast raster path (fast:1) and through QPainter alone (fast:0), and
// into the same bitmap at a device pixel ratio of ratio/100 (4 times the pixels at 200).

#include "BenchPictures.h"
#include "Inspector.h"

#include <benchmark/benchmark.h>

using namespace graph3d;

namespace
{

void BM_DrawCellsAlone(benchmark::State& state, TSurface surface)
{
    TPicture& picture = Picture(surface, false);
    const TFastRasterChoice fast(picture.Target, state.range(0) != 0);
    for (auto _ : state) {
        TGraph3DInspector(picture.Graph).DrawTrapezes(picture.Target.Canvas());
        Finish(picture);
    }
    CountCells(state, TGraph3DInspector(picture.Graph).CellCount());
}

void FastOnAndOff(benchmark::internal::Benchmark* b)
{
    b->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_DrawCellsAlone, DemoSurface, TSurface::Demo)->Apply(FastOnAndOff);
BENCHMARK_CAPTURE(BM_DrawCellsAlone, Grid250, TSurface::Grid250)->Apply(FastOnAndOff);
BENCHMARK_CAPTURE(BM_DrawCellsAlone, Grid1000, TSurface::Grid1000)->Apply(FastOnAndOff);

void BM_DrawCellsAtRatio(benchmark::State& state, TSurface surface)
{
    TPicture& picture = Picture(surface, false);
    TBitmap target;
    target.SetPixelRatio(static_cast<double>(state.range(0)) / 100);
    target.SetSize(picture.Target.Width(), picture.Target.Height());
    for (auto _ : state) {
        TGraph3DInspector(picture.Graph).DrawTrapezes(target.Canvas());
        benchmark::DoNotOptimize(target.Pixel(0, 0));
    }
    CountCells(state, TGraph3DInspector(picture.Graph).CellCount());
}

void Ratios(benchmark::internal::Benchmark* b)
{
    b->ArgName("ratio")->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_DrawCellsAtRatio, DemoSurface, TSurface::Demo)->Apply(Ratios);
BENCHMARK_CAPTURE(BM_DrawCellsAtRatio, Grid250, TSurface::Grid250)->Apply(Ratios);
BENCHMARK_CAPTURE(BM_DrawCellsAtRatio, Grid1000, TSurface::Grid1000)->Apply(Ratios);

}  // namespace
