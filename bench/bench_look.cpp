// The pieces of the plotting-tool look, on their own: tick values and labels, the colour
// bar's layout, fitting the view on the control's projection, and the shading of a
// 1000 × 1000 mesh's cells.

#include "ColorBar.h"
#include "ColorMaps.h"
#include "Fit.h"
#include "Shading.h"
#include "Ticks.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace graph3d;

namespace
{

// The view at θ 60, φ 330 as the control holds it.
TView DefaultView()
{
    const float t = ToSingle(60 * 0.017453L), p = ToSingle(330 * 0.017453L);
    return TView{ToSingle(std::cos(static_cast<Extended>(t))),
                 ToSingle(std::sin(static_cast<Extended>(t))),
                 ToSingle(std::cos(static_cast<Extended>(p))),
                 ToSingle(std::sin(static_cast<Extended>(p))),
                 1,
                 1,
                 Point(0, 0)};
}

class TViewProjection final : public TScaledProjection
{
  public:
    TPoint Project(const TPoint3D& P, float ScaleX, float ScaleY) const override
    {
        TView v = FView;
        v.ScaleX = ScaleX;
        v.ScaleY = ScaleY;
        return ScreenPoint(v, P);
    }

  private:
    TView FView = DefaultView();
};

class TFixedMeasure final : public TTextMeasure
{
  public:
    TPoint TextExtent(const std::string& Text) const override
    {
        return Point(7 * static_cast<int32_t>(Text.size()), 13);
    }
};

void BM_TicksAndLabels(benchmark::State& state)
{
    for (auto _ : state) {
        // The three axes of a bathymetry grid.
        for (const auto& Range : {std::pair{0.0f, 90.0f}, {0.0f, 119.0f}, {-1437.0f, 2205.0f}}) {
            const TTicks Ticks = NiceTicks(Range.first, Range.second);
            for (size_t i = 0; i < Ticks.size(); ++i)
                benchmark::DoNotOptimize(TickLabel(Ticks, i));
        }
    }
}
BENCHMARK(BM_TicksAndLabels)->Unit(benchmark::kMicrosecond);

void BM_ColorBarLayout(benchmark::State& state)
{
    const TColorMap Map = FindColorMap("viridis");
    const auto Bands = DefaultIsodoses();
    const TFixedMeasure Measure;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LayoutColorBar(Rect(0, 0, 800, 600), Map, Bands, -1437, 2205, Measure));
}
BENCHMARK(BM_ColorBarLayout)->Unit(benchmark::kMicrosecond);

// The box's corners, the axes' ends with their labels and 21 tick labels: what a fit of a
// picture with ticks measures.
void BM_FitView(benchmark::State& state)
{
    std::vector<TFitElement> Elements;
    for (const float x : {0.0f, 100.0f})
        for (const float y : {0.0f, 100.0f})
            for (const float z : {0.0f, 100.0f})
                Elements.push_back({Point3D(x, y, z)});
    Elements.push_back({Point3D(110, 0, 0), Rect(0, 0, 8, 13)});
    Elements.push_back({Point3D(0, 110, 0), Rect(0, 0, 8, 13)});
    Elements.push_back({Point3D(0, 0, 110), Rect(5, 0, 95, 13)});
    for (int i = 0; i <= 6; ++i) {
        const float v = static_cast<float>(i) * 100 / 6;
        Elements.push_back({Point3D(v, 0, 0), Rect(-14, 6, 14, 19)});
        Elements.push_back({Point3D(0, v, 0), Rect(-35, -6, -7, 7)});
        Elements.push_back({Point3D(0, 0, v), Rect(-35, -6, -7, 7)});
    }
    const TViewProjection Projection;
    for (auto _ : state)
        benchmark::DoNotOptimize(FitView(Projection, Elements, 800, 600, Rect(0, 0, 700, 600)));
}
BENCHMARK(BM_FitView)->Unit(benchmark::kMicrosecond);

// A 1000 × 1000 mesh's cells shaded one by one: the cost shading adds to the colour pass.
void BM_ShadeCells(benchmark::State& state)
{
    constexpr int N = 1000;
    std::vector<TPoint3D> Samples;
    for (int k = 0; k < N; ++k)
        for (int i = 0; i < N; ++i) {
            const float x = static_cast<float>(i) / 10, y = static_cast<float>(k) / 10;
            Samples.push_back(Point3D(x, y, 50 + 40 * std::sin(x / 7) * std::cos(y / 5)));
        }
    const TView v = DefaultView();
    const TLight Light = LightFor(v.CosTheta, v.SinTheta, v.CosPhi, v.SinPhi, DefaultLightAzimuth,
                                  DefaultLightElevation);
    for (auto _ : state) {
        uint32_t Sum = 0;
        for (int k = 0; k + 1 < N; ++k)
            for (int i = 0; i + 1 < N; ++i) {
                const TPoint3D* Row = &Samples[static_cast<size_t>(k) * N];
                const TPoint3D Corners[4] = {Row[i], Row[i + 1], Row[N + i + 1], Row[N + i]};
                Sum += ShadeColor(RGB(200, 120, 40), ShadeFactor(Light, Corners));
            }
        benchmark::DoNotOptimize(Sum);
    }
    state.SetItemsProcessed(state.iterations() * (N - 1) * (N - 1));
}
BENCHMARK(BM_ShadeCells)->Unit(benchmark::kMillisecond);

}  // namespace
