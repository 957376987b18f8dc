// Building the mesh, and the depth sort (with and without the projection) after a rotation,
// for the demonstration surface and a 1000 × 1000 grid; the sort alone also on one thread and
// on all the cores the process may use (threads:0).

#include "BenchPictures.h"
#include "Inspector.h"
#include "Workers.h"

#include <benchmark/benchmark.h>

using namespace graph3d;

namespace
{

void BM_BuildMesh(benchmark::State& state, TSurface surface)
{
    TGraph3D graph(nullptr);
    AddSurface(graph, surface);
    for (auto _ : state) {
        TGraph3DInspector(graph).BuildTrapezes();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(TGraph3DInspector(graph).CellCount()));
}
BENCHMARK_CAPTURE(BM_BuildMesh, DemoSurface, TSurface::Demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMesh, Grid1000, TSurface::Grid1000)->Unit(benchmark::kMillisecond);

// A rotation by 5 degrees and back: every sort starts from the order the previous one left.
// Each benchmark has a picture of its own, so no other benchmark sees its half-done views.
template <bool Project>
void SortAfterRotation(benchmark::State& state, TSurface surface, int32_t threads = 0)
{
    TPicture picture(surface, false);
    if (threads > 0)
        picture.Graph.SetThreadCount(threads);
    int32_t theta = 60;
    for (auto _ : state) {
        theta = theta == 60 ? 65 : 60;
        picture.Graph.SetTheta(theta);
        TGraph3DInspector(picture.Graph).CalcEyePoint();
        TGraph3DInspector(picture.Graph).SortTrapezes();
        if constexpr (Project)
            TGraph3DInspector(picture.Graph).ProjectTrapezes();
        benchmark::ClobberMemory();
    }
}

void BM_SortAndProjectAfterRotation(benchmark::State& state, TSurface surface)
{
    SortAfterRotation<true>(state, surface);
}
BENCHMARK_CAPTURE(BM_SortAndProjectAfterRotation, DemoSurface, TSurface::Demo)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAndProjectAfterRotation, Grid1000, TSurface::Grid1000)
    ->Unit(benchmark::kMillisecond);

void BM_SortAfterRotation(benchmark::State& state, TSurface surface)
{
    SortAfterRotation<false>(state, surface);
}
BENCHMARK_CAPTURE(BM_SortAfterRotation, DemoSurface, TSurface::Demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortAfterRotation, Grid1000, TSurface::Grid1000)
    ->Unit(benchmark::kMillisecond);

void BM_SortAfterRotationThreads(benchmark::State& state, TSurface surface)
{
    const auto asked = static_cast<int32_t>(state.range(0));
    const int32_t threads = asked == 0 ? platform::DefaultThreadCount() : asked;
    SortAfterRotation<false>(state, surface, threads);
    state.counters["threads"] = threads;
}
BENCHMARK_CAPTURE(BM_SortAfterRotationThreads, Grid1000, TSurface::Grid1000)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
