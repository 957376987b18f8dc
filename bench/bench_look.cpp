// The pieces of the plotting-tool look, on their own: tick values and labels, the colour
// bar's layout, fitting the view on the control's projection, and the shading of a
// 1000 × 1000 mesh's cells; and on the control: a redraw after a rotation of the 1000 × 1000
// grid in each cell style, shaded or not, and the ticks, the colour bar and Fit themselves.

#include "BenchPictures.h"
#include "ColorBar.h"
#include "ColorMaps.h"
#include "Colouring.h"
#include "FastShading.h"
#include "Fit.h"
#include "Shading.h"
#include "Ticks.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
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

// The same mesh's cells coloured by viridis by height and shaded as the colouring pass shades
// them: from the corners (a first colouring) or from the kept normals (a turn), through the
// extended precision reference (argument 0) or the double computation with its fall-back (1).
struct TShadedMesh {
    static constexpr int N = 1000;
    struct TCellCorners {
        TPoint3D Corners[4];
        TColor Base;
    };
    std::vector<TCellCorners> Cells;
    std::vector<TShadingCell> Kept;
    TLight Light;

    TShadedMesh()
    {
        std::vector<TPoint3D> Samples;
        for (int k = 0; k < N; ++k)
            for (int i = 0; i < N; ++i) {
                const float x = static_cast<float>(i) / 10, y = static_cast<float>(k) / 10;
                Samples.push_back(Point3D(x, y, 50 + 40 * std::sin(x / 7) * std::cos(y / 5)));
            }
        for (int k = 0; k + 1 < N; ++k)
            for (int i = 0; i + 1 < N; ++i) {
                const TPoint3D* Row = &Samples[static_cast<size_t>(k) * N];
                const float z = (Row[i].z + Row[N + i + 1].z) / 2;
                Cells.push_back(TCellCorners{{Row[i], Row[i + 1], Row[N + i + 1], Row[N + i]},
                                             MapColor(ColorMapTables[0].Colors, z)});
                Kept.push_back(TShadingCell{UnitNormal(Cells.back().Corners), Cells.back().Base});
            }
        const TView v = DefaultView();
        Light = LightFor(v.CosTheta, v.SinTheta, v.CosPhi, v.SinPhi, DefaultLightAzimuth,
                         DefaultLightElevation);
    }
};

const TShadedMesh& ShadedMesh()
{
    static const TShadedMesh Mesh;
    return Mesh;
}

void BM_ShadeCellCorners(benchmark::State& state)
{
    const TShadedMesh& Mesh = ShadedMesh();
    const bool Fast = state.range(0) != 0, Pairs = state.range(0) == 2;
    for (auto _ : state) {
        uint32_t Sum = 0;
        CleanVectorRegisters();
        const TLightD InDouble(Mesh.Light);
        auto Shade = [&](TColor Color, const TShadedMesh::TCellCorners& c) {
            if (Color == Unproven)
                Color = ShadePlainColor(c.Base, ShadeFactor(Mesh.Light, UnitNormal(c.Corners)));
            return Color;
        };
        size_t k = 0;
        if (Pairs)
            for (; k + 1 < Mesh.Cells.size(); k += 2) {
                const auto &a = Mesh.Cells[k], &b = Mesh.Cells[k + 1];
                const TColorPair Two =
                    FastShadedColors(InDouble, a.Base, b.Base, a.Corners, b.Corners);
                Sum += Shade(Two[0], a) + Shade(Two[1], b);
            }
        for (; k < Mesh.Cells.size(); ++k) {
            const auto& c = Mesh.Cells[k];
            Sum += Shade(Fast ? FastShadedColor(InDouble, c.Base, c.Corners) : Unproven, c);
        }
        benchmark::DoNotOptimize(Sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Mesh.Cells.size()));
}
// The reference (0), the double computation one cell (1) or two cells (2) at a time.
BENCHMARK(BM_ShadeCellCorners)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ShadeKeptNormals(benchmark::State& state)
{
    const TShadedMesh& Mesh = ShadedMesh();
    const bool Fast = state.range(0) != 0, Pairs = state.range(0) == 2;
    for (auto _ : state) {
        uint32_t Sum = 0;
        CleanVectorRegisters();
        const TLightD InDouble(Mesh.Light);
        size_t k = 0;
        if (Pairs)
            for (; k + 1 < Mesh.Kept.size(); k += 2) {
                const TColorPair Two =
                    ShadedColors(Mesh.Light, InDouble, Mesh.Kept[k], Mesh.Kept[k + 1]);
                Sum += Two[0] + Two[1];
            }
        for (; k < Mesh.Kept.size(); ++k) {
            const TShadingCell& c = Mesh.Kept[k];
            Sum += Fast ? ShadedColor(Mesh.Light, InDouble, c) : ShadedColor(Mesh.Light, c);
        }
        benchmark::DoNotOptimize(Sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Mesh.Kept.size()));
}
BENCHMARK(BM_ShadeKeptNormals)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The colour of each of the mesh's cells as a first shaded colouring by viridis finds it, from
// the cells as the mesh holds them, by the reference (0) or the double computation (1).
void BM_ColourCells(benchmark::State& state)
{
    const TShadedMesh& Mesh = ShadedMesh();
    static const std::vector<TTrapeze> Cells = [&Mesh] {
        std::vector<TTrapeze> c(Mesh.Cells.size());
        for (size_t k = 0; k < c.size(); ++k) {
            for (int j = 0; j < 4; ++j)
                c[k].Corners[j] = Mesh.Cells[k].Corners[j];
            c[k].Centroid = Point3D(0, 0, (c[k].Corners[0].z + c[k].Corners[2].z) / 2);
        }
        return c;
    }();
    TColouring Colouring;
    Colouring.UseColors = true;
    Colouring.Map = &ColorMapTables[0].Colors;
    Colouring.Shaded = true;
    Colouring.Light = Mesh.Light;
    const bool Fast = state.range(0) != 0, Pairs = state.range(0) == 2;
    for (auto _ : state) {
        uint32_t Sum = 0;
        CleanVectorRegisters();
        const TLightD InDouble(Colouring.Light);
        size_t k = 0;
        if (Pairs)
            for (; k + 1 < Cells.size(); k += 2) {
                const TTrapeze &a = Cells[k], &b = Cells[k + 1];
                const TColorPair Two = ShadedCellColors(Colouring, InDouble, a.Corners,
                                                        a.Centroid.z, b.Corners, b.Centroid.z);
                Sum += Two[0] + Two[1];
            }
        for (; k < Cells.size(); ++k) {
            const TTrapeze& Cell = Cells[k];
            Sum += Fast ? CellColor(Colouring, InDouble, Cell) : CellColor(Colouring, Cell);
        }
        benchmark::DoNotOptimize(Sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Cells.size()));
}
BENCHMARK(BM_ColourCells)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The 1000 × 1000 grid coloured by height, in a cell style, shaded or not, with a colour map
// or the bands; built and drawn once per process.
struct TLookPicture {
    TGraph3D Graph{nullptr};
    TBitmap Target;

    TLookPicture(TCellStyle Style, bool Shading, const std::string& Map)
    {
        Graph.SetSize(PictureWidth, PictureHeight);
        Target.SetSize(PictureWidth, PictureHeight);
        Graph.SetUseColors(true);
        Graph.SetCellStyle(Style);
        Graph.SetShading(Shading);
        Graph.SetColorMap(Map);
        AddSurface(Graph, TSurface::Grid1000);
        TGraph3DInspector(Graph).DrawGraph(Target.Canvas(), false);
    }
};

TLookPicture& LookPicture(TCellStyle Style, bool Shading, const std::string& Map)
{
    static std::map<std::tuple<TCellStyle, bool, std::string>, std::unique_ptr<TLookPicture>>
        Pictures;
    auto& Picture = Pictures[{Style, Shading, Map}];
    if (!Picture)
        Picture = std::make_unique<TLookPicture>(Style, Shading, Map);
    return *Picture;
}

// A redraw after a one-degree turn, back and forth: with shading, every cell's colour is
// found again too, since the light turns with the viewer.
void BM_LookRedrawAfterRotation(benchmark::State& state, TCellStyle Style, bool Shading,
                                const std::string& Map)
{
    TLookPicture& Picture = LookPicture(Style, Shading, Map);
    Picture.Graph.SetThreadCount(state.range(0) == 0 ? platform::DefaultThreadCount()
                                                     : static_cast<int32_t>(state.range(0)));
    int32_t Theta = Picture.Graph.GetTheta();
    for (auto _ : state) {
        Theta = Theta == 60 ? 61 : 60;
        Picture.Graph.SetTheta(Theta);
        TGraph3DInspector(Picture.Graph).DrawGraph(Picture.Target.Canvas(), false);
        benchmark::DoNotOptimize(Picture.Target.Pixel(0, 0));
    }
    state.counters["cores"] = platform::DefaultThreadCount();
}

void OneThreadAndAll(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, Outline, csOutline, false, "bands")
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, Filled, csFilled, false, "bands")
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, FilledShaded, csFilled, true, "bands")
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, OutlineViridis, csOutline, false, "viridis")
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, FilledShadedViridis, csFilled, true, "viridis")
    ->Apply(OneThreadAndAll);
BENCHMARK_CAPTURE(BM_LookRedrawAfterRotation, FilledOutlinedShaded, csFilledOutlined, true,
                  "viridis")
    ->Apply(OneThreadAndAll);

// What the ticks, the colour bar and Fit add to a drawing of the demonstration surface with
// text measured by the raster canvas: the decorations drawn alone, and a fit.
struct TDecoratedPicture {
    TGraph3D Graph{nullptr};
    TBitmap Target;

    TDecoratedPicture()
    {
        Graph.SetSize(800, 600);
        Target.SetSize(800, 600);
        Graph.SetUseColors(true);
        Graph.SetColorMap("viridis");
        Graph.SetShowTicks(true);
        Graph.SetShowColorBar(true);
        AddSurface(Graph, TSurface::Demo);
        TGraph3DInspector(Graph).DrawGraph(Target.Canvas(), false);
    }
};

TDecoratedPicture& DecoratedPicture()
{
    static TDecoratedPicture Picture;
    return Picture;
}

void BM_DrawTicks(benchmark::State& state)
{
    TDecoratedPicture& Picture = DecoratedPicture();
    for (auto _ : state) {
        TGraph3DInspector(Picture.Graph).DrawTicks(Picture.Target.Canvas());
        benchmark::DoNotOptimize(Picture.Target.Pixel(0, 0));
    }
}
BENCHMARK(BM_DrawTicks)->Unit(benchmark::kMicrosecond);

void BM_DrawColorBar(benchmark::State& state)
{
    TDecoratedPicture& Picture = DecoratedPicture();
    for (auto _ : state) {
        TGraph3DInspector(Picture.Graph).DrawColorBar(Picture.Target.Canvas());
        benchmark::DoNotOptimize(Picture.Target.Pixel(0, 0));
    }
}
BENCHMARK(BM_DrawColorBar)->Unit(benchmark::kMicrosecond);

// The fit itself: the cells placed for the fitted view again (which the next drawing does)
// outside the timing.
void BM_Fit(benchmark::State& state)
{
    TDecoratedPicture& Picture = DecoratedPicture();
    for (auto _ : state) {
        state.PauseTiming();
        TGraph3DInspector(Picture.Graph).Recalculate();
        state.ResumeTiming();
        Picture.Graph.Fit();
        benchmark::DoNotOptimize(Picture.Graph.GetZoomX());
    }
}
BENCHMARK(BM_Fit)->Unit(benchmark::kMicrosecond);

}  // namespace
