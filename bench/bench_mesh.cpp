// Building the mesh, and the depth sort and projection after a rotation, for the
// demonstration surface (88 × 88) and a 1000 × 1000 grid.

#include "DemoSurface.h"
#include "graph3d/Graph3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The demonstration surface for 88, otherwise a smooth dome over an N × N grid.
void AddSurface(TGraph3D& graph, int32_t n)
{
    if (n == DemoLineCount) {
        for (auto& line : MakeDemoSurface())
            graph.AddLine(std::move(line));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        auto line = std::make_unique<TGraphLine>(n);
        line->StartPoint = Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = Point3D(static_cast<float>(n - 1), static_cast<float>(i), 0);
        for (int32_t j = 0; j < n; ++j) {
            const double u = (j - n / 2.0) / n, v = (i - n / 2.0) / n;
            const double ripple = 0.1 * std::sin(6 * u) * std::cos(6 * v);
            line->SetValue(j, static_cast<float>(1 - u * u - v * v + ripple));
        }
        graph.AddLine(std::move(line));
    }
}

// A control of the demonstration's size with its view fully calculated.
struct TView {
    TGraph3D Graph{nullptr};

    explicit TView(int32_t n)
    {
        Graph.SetSize(497, 479);
        AddSurface(Graph, n);
        Graph.BuildTrapezes();
        Graph.CalcScale();
        Graph.Centre();
        Graph.CalcEyePoint();
        Graph.SortTrapezes();
        Graph.ProjectTrapezes();
    }
};

void BM_BuildTrapezes(benchmark::State& state)
{
    TGraph3D graph(nullptr);
    AddSurface(graph, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        graph.BuildTrapezes();
        benchmark::DoNotOptimize(graph.GetTrapezes().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(graph.GetTrapezes().size()));
}
BENCHMARK(BM_BuildTrapezes)->Arg(88)->Arg(1000)->Unit(benchmark::kMillisecond);

// A rotation by 5 degrees and back: every sort starts from the order the previous one left.
void BM_SortAndProjectAfterRotation(benchmark::State& state)
{
    TView view(static_cast<int32_t>(state.range(0)));
    int32_t theta = 60;
    for (auto _ : state) {
        theta = theta == 60 ? 65 : 60;
        view.Graph.SetTheta(theta);
        view.Graph.CalcEyePoint();
        view.Graph.SortTrapezes();
        view.Graph.ProjectTrapezes();
        benchmark::DoNotOptimize(view.Graph.GetTrapezes().data());
    }
}
BENCHMARK(BM_SortAndProjectAfterRotation)->Arg(88)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SortAfterRotation(benchmark::State& state)
{
    TView view(static_cast<int32_t>(state.range(0)));
    int32_t theta = 60;
    for (auto _ : state) {
        theta = theta == 60 ? 65 : 60;
        view.Graph.SetTheta(theta);
        view.Graph.CalcEyePoint();
        view.Graph.SortTrapezes();
        benchmark::DoNotOptimize(view.Graph.GetTrapezes().data());
    }
}
BENCHMARK(BM_SortAfterRotation)->Arg(88)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
