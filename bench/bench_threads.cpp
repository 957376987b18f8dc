// The pipeline on one thread and on all the cores the process may use (threads:0): a redraw
// after a rotation, also step by step (the depth sort with the cells' distances, the
// projection, the drawing of the cells), and the first picture (the mesh build included),
// for the demonstration surface and the 1000 × 1000, 2000 × 2000 and 4000 × 4000 grids. The first
// picture also reports its peak memory per cell: run it alone (--benchmark_filter) for that figure
// to mean anything.

#include "BenchPictures.h"
#include "Inspector.h"
#include "Workers.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>

using namespace graph3d;

namespace
{

int32_t ThreadsOf(const benchmark::State& state)
{
    const auto asked = static_cast<int32_t>(state.range(0));
    return asked == 0 ? platform::DefaultThreadCount() : asked;
}

void ReportThreads(benchmark::State& state, int32_t threads, size_t cells)
{
    state.counters["threads"] = threads;
    state.counters["cores"] = platform::DefaultThreadCount();
    CountCells(state, cells);
}

void BM_RedrawAfterRotationThreads(benchmark::State& state, TSurface surface)
{
    TPicture& picture = Picture(surface, true);
    const int32_t threads = ThreadsOf(state);
    picture.Graph.SetThreadCount(threads);
    RedrawAfterRotation(state, picture);
    ReportThreads(state, threads, TGraph3DInspector(picture.Graph).CellCount());
}

// The redraw's steps after a one-degree turn, each timed on its own: the counters are
// milliseconds per redraw.
void BM_RedrawStepsThreads(benchmark::State& state, TSurface surface)
{
    using TClock = std::chrono::steady_clock;
    TPicture& picture = Picture(surface, true);
    const int32_t threads = ThreadsOf(state);
    picture.Graph.SetThreadCount(threads);
    TGraph3DInspector inspect(picture.Graph);
    std::array<double, 3> seconds{};
    int32_t theta = picture.Graph.GetTheta();
    for (auto _ : state) {
        theta = theta == 60 ? 61 : 60;
        picture.Graph.SetTheta(theta);
        const auto start = TClock::now();
        inspect.CalcEyePoint();
        inspect.SortTrapezes();
        const auto sorted = TClock::now();
        inspect.ProjectTrapezes();
        const auto placed = TClock::now();
        inspect.DrawTrapezes(picture.Target.Canvas());
        Finish(picture);
        const auto drawn = TClock::now();
        seconds[0] += std::chrono::duration<double>(sorted - start).count();
        seconds[1] += std::chrono::duration<double>(placed - sorted).count();
        seconds[2] += std::chrono::duration<double>(drawn - placed).count();
    }
    inspect.AngleChanged() = false;
    const auto redraws = static_cast<double>(state.iterations());
    state.counters["sort_ms"] = 1e3 * seconds[0] / redraws;
    state.counters["project_ms"] = 1e3 * seconds[1] / redraws;
    state.counters["draw_ms"] = 1e3 * seconds[2] / redraws;
    ReportThreads(state, threads, TGraph3DInspector(picture.Graph).CellCount());
}

// Resident memory now, in bytes.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024;
}

void BM_FirstPictureThreads(benchmark::State& state, TSurface surface)
{
    const int32_t threads = ThreadsOf(state);
    const double before = ResidentBytes();
    TGraph3D graph(nullptr);
    graph.SetSize(PictureWidth, PictureHeight);
    graph.SetUseColors(true);
    graph.SetThreadCount(threads);
    TBitmap target;
    target.SetSize(PictureWidth, PictureHeight);
    AddSurface(graph, surface);
    const double lines = ResidentBytes() - before;
    for (auto _ : state) {
        TGraph3DInspector(graph).MeshBuilt() = false;
        TGraph3DInspector(graph).DrawGraph(target.Canvas(), false);
        benchmark::DoNotOptimize(target.Pixel(0, 0));
    }
    const size_t cells = TGraph3DInspector(graph).CellCount();
    ReportThreads(state, threads, cells);
    // The lines belong to the host: what the picture adds on top of them.
    state.counters["peak_B_per_cell"] =
        (PeakResidentBytes() - before - lines) / static_cast<double>(cells);
}

void OneThreadAndAll(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_RedrawAfterRotationThreads, DemoSurface, TSurface::Demo)
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawAfterRotationThreads, Grid1000, TSurface::Grid1000)
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawAfterRotationThreads, Grid2000, TSurface::Grid2000)
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawAfterRotationThreads, Grid4000, TSurface::Grid4000)
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawStepsThreads, DemoSurface, TSurface::Demo)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawStepsThreads, Grid1000, TSurface::Grid1000)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawStepsThreads, Grid2000, TSurface::Grid2000)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_RedrawStepsThreads, Grid4000, TSurface::Grid4000)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_FirstPictureThreads, DemoSurface, TSurface::Demo)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_FirstPictureThreads, Grid1000, TSurface::Grid1000)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_FirstPictureThreads, Grid2000, TSurface::Grid2000)->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_FirstPictureThreads, Grid4000, TSurface::Grid4000)->Apply(OneThreadAndAll);

}  // namespace
