#pragma once
// The pictures every benchmark measures: a control of the demonstration's size showing the
// demonstration surface or a grid, and the bitmap it draws into.

#include "DemoSurface.h"
#include "FastRaster.h"
#include "Inspector.h"
#include "RasterAccess.h"
#include <graph3d/Graph3D.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace graph3d
{

constexpr int32_t PictureWidth = 497;
constexpr int32_t PictureHeight = 479;

// The demonstration surface (88 lines of 88 samples), or a grid of as many lines as samples.
enum class TSurface { Demo, Grid250, Grid1000, Grid2000, Grid4000 };

// A dome with ripples of n lines of n samples.
inline void AddGrid(TGraph3D& graph, int32_t n)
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

inline void AddSurface(TGraph3D& graph, TSurface surface)
{
    switch (surface) {
    case TSurface::Demo:
        for (auto& line : MakeDemoSurface())
            graph.AddLine(std::move(line));
        return;
    case TSurface::Grid250:
        AddGrid(graph, 250);
        return;
    case TSurface::Grid1000:
        AddGrid(graph, 1000);
        return;
    case TSurface::Grid2000:
        AddGrid(graph, 2000);
        return;
    case TSurface::Grid4000:
        AddGrid(graph, 4000);
        return;
    }
}

// The mesh, its colours and the view are calculated by a first drawing.
struct TPicture {
    TGraph3D Graph{nullptr};
    TBitmap Target;

    TPicture(TSurface surface, bool useColors)
    {
        Graph.SetSize(PictureWidth, PictureHeight);
        Target.SetSize(PictureWidth, PictureHeight);
        Graph.SetUseColors(useColors);
        AddSurface(Graph, surface);
        TGraph3DInspector(Graph).DrawGraph(Target.Canvas(), false);
    }
};

// Built once per process and shared by the benchmarks: the 1000 × 1000 mesh takes a while.
inline TPicture& Picture(TSurface surface, bool useColors)
{
    static std::map<std::pair<TSurface, bool>, std::unique_ptr<TPicture>> pictures;
    auto& picture = pictures[{surface, useColors}];
    if (!picture)
        picture = std::make_unique<TPicture>(surface, useColors);
    return *picture;
}

// Reading a pixel finishes the drawing under way, so QPainter's work is all counted.
inline void Finish(const TPicture& picture)
{
    benchmark::DoNotOptimize(picture.Target.Pixel(0, 0));
}

// The benchmark loop of a full redraw after a one-degree turn, back and forth.
inline void RedrawAfterRotation(benchmark::State& state, TPicture& picture)
{
    int32_t theta = picture.Graph.GetTheta();
    for (auto _ : state) {
        theta = theta == 60 ? 61 : 60;
        picture.Graph.SetTheta(theta);
        TGraph3DInspector(picture.Graph).DrawGraph(picture.Target.Canvas(), false);
        Finish(picture);
    }
}

inline void CountCells(benchmark::State& state, size_t cells)
{
    state.counters["cells"] = static_cast<double>(cells);
}

// The fast raster path of a shared picture's bitmap on or off while one benchmark runs, as
// it was again after it.
class TFastRasterChoice
{
  public:
    TFastRasterChoice(TBitmap& target, bool enabled)
        : FTarget(target), FWasEnabled(FastRasterEnabled(target))
    {
        SetFastRasterEnabled(target, enabled);
    }
    ~TFastRasterChoice() { SetFastRasterEnabled(FTarget, FWasEnabled); }
    TFastRasterChoice(const TFastRasterChoice&) = delete;
    TFastRasterChoice& operator=(const TFastRasterChoice&) = delete;

  private:
    TBitmap& FTarget;
    bool FWasEnabled;
};

}  // namespace graph3d
