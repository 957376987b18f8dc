// The control's cell styles, shading and colour maps: filled cells leave no background inside
// the surface, filled-outlined cells keep their outlines in the data colour, shaded cells are
// lit by the light relative to the viewer with the factor the geometry gives, identically on
// every thread count, and a colour map colours by the normalised height.

#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include "support/RecordingCanvas.h"

#include "Inspector.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

constexpr TColor Background = clWhite;

// A bump on 8 × 8 samples: cells of some twenty pixels on a 240-pixel control, so that most
// pixels of a cell lie well inside it. No axes, no frame: only the cells are drawn.
void FillBump(TGraph3D& graph, int32_t Size = 240)
{
    graph.SetSize(Size, Size);
    graph.SetColor(Background);
    graph.SetDrawAxes(false);
    graph.SetShowFrame(false);
    graph.SetUseColors(true);
    for (int k = 0; k < 8; ++k) {
        auto line = std::make_unique<TGraphLine>(8);
        line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        line->EndPoint = Point3D(7, static_cast<float>(k), 0);
        for (int i = 0; i < 8; ++i)
            line->SetValue(
                i, 10 - static_cast<float>((i - 3.5) * (i - 3.5) + (k - 3.5) * (k - 3.5)) / 2);
        graph.AddLine(std::move(line));
    }
}

// Whether the pixel's centre lies inside the quadrilateral, at least half a pixel from each
// edge, so that it is inside by any fill rule.
bool WellInside(const TPoint (&Q)[4], int32_t x, int32_t y)
{
    const double px = x + 0.5, py = y + 0.5;
    bool inside = false;
    for (int a = 0, b = 3; a < 4; b = a++) {
        const double ax = Q[a].x, ay = Q[a].y, bx = Q[b].x, by = Q[b].y;
        const double length = std::hypot(bx - ax, by - ay);
        if (length > 0 && std::fabs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length < 0.5)
            return false;
        if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax)
            inside = !inside;
    }
    return inside;
}

// The pixels well inside some cell that show the background.
size_t BackgroundInsideCells(TGraph3D& graph)
{
    const std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);
    std::set<std::pair<int32_t, int32_t>> Found;
    for (const TTrapeze& Cell : graph.GetTrapezes()) {
        int32_t Left = Picture->Width(), Top = Picture->Height(), Right = 0, Bottom = 0;
        for (const TPoint& p : Cell.Screen) {
            Left = std::max(0, std::min(Left, p.x));
            Top = std::max(0, std::min(Top, p.y));
            Right = std::min(Picture->Width() - 1, std::max(Right, p.x));
            Bottom = std::min(Picture->Height() - 1, std::max(Bottom, p.y));
        }
        for (int32_t y = Top; y <= Bottom; ++y)
            for (int32_t x = Left; x <= Right; ++x)
                if (WellInside(Cell.Screen, x, y) && Picture->Pixel(x, y) == Background)
                    Found.insert({x, y});
    }
    return Found.size();
}

// A plain colour's channels.
int Red(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
int Green(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

}  // namespace

// The filled styles paint every pixel inside the surface, with hidden lines drawn or not;
// the outline style leaves the insides in the background.
TEST(CellStyle, FilledCellsLeaveNoBackgroundInsideTheSurface)
{
    const struct {
        TCellStyle Style;
        bool HiddenLines;
        bool Solid;
    } cases[] = {
        {csFilled, true, true},          {csFilled, false, true},  {csFilledOutlined, true, true},
        {csFilledOutlined, false, true}, {csOutline, true, false}, {csOutline, false, false},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        FillBump(graph);
        graph.SetCellStyle(c.Style);
        graph.SetDrawHiddenLines(c.HiddenLines);
        graph.Paint();
        const size_t Found = BackgroundInsideCells(graph);
        if (c.Solid)
            EXPECT_EQ(Found, 0u) << "style " << int{c.Style} << " hidden lines " << c.HiddenLines;
        else
            EXPECT_GT(Found, 1000u)
                << "style " << int{c.Style} << " hidden lines " << c.HiddenLines;
    }
}

// Each cell, farthest first, is drawn with the pen and brush its style gives it.
TEST(CellStyle, PenAndBrushOfEachStyle)
{
    constexpr TColor Data = RGB(0, 160, 0);
    const struct {
        TCellStyle Style;
        bool HiddenLines;
        bool PenIsData;
        bool FillIsCell;  // else the background, or no fill without hidden lines
    } cases[] = {
        {csOutline, true, false, false},      {csOutline, false, false, false},
        {csFilled, true, false, true},        {csFilled, false, false, true},
        {csFilledOutlined, true, true, true}, {csFilledOutlined, false, true, true},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        FillBump(graph);
        graph.SetDataColor(Data);
        graph.SetCellStyle(c.Style);
        graph.SetDrawHiddenLines(c.HiddenLines);
        TRecordingCanvas canvas(graph.ClientRect());
        TGraph3DInspector(graph).DrawGraph(canvas, false);
        const std::vector<TDrawRecord> Cells = canvas.Polygons();
        const TTrapezeRange Sorted = graph.GetTrapezes();
        ASSERT_EQ(Cells.size(), Sorted.size());
        for (size_t i = 0; i < Cells.size(); ++i) {
            const TTrapeze& Cell = Sorted[Sorted.size() - 1 - i];
            const TDrawRecord& r = Cells[i];
            EXPECT_EQ(r.Pen.Color, c.PenIsData ? Data : Cell.Color) << i;
            if (c.FillIsCell) {
                EXPECT_EQ(r.Brush.Style, bsSolid) << i;
                EXPECT_EQ(r.Brush.Color, Cell.Color) << i;
            } else {
                EXPECT_EQ(r.Brush.Style, c.HiddenLines ? bsSolid : bsClear) << i;
                EXPECT_EQ(r.Brush.Color, graph.Color()) << i;
            }
        }
    }
}

// Filled-outlined: the data colour shows only on cell outlines, and the nearest cell, drawn
// last, keeps its whole outline in it.
TEST(CellStyle, FilledOutlinedCellsShowTheirOutlinesInTheDataColour)
{
    constexpr TColor Data = RGB(0, 160, 0);
    TGraph3D graph(nullptr);
    FillBump(graph);
    graph.SetDataColor(Data);
    graph.SetCellStyle(csFilledOutlined);
    graph.Paint();
    const std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);

    // The outlines as the raster draws them, every cell's and the nearest one's alone.
    auto Outlines = [&graph](size_t First, size_t End) {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(graph.Width(), graph.Height());
        b->Canvas().Brush.Color = clWhite;
        b->Canvas().FillRect(Rect(0, 0, graph.Width(), graph.Height()));
        b->Canvas().Brush.Style = bsClear;
        b->Canvas().Pen.Color = clBlack;
        const TTrapezeRange Cells = graph.GetTrapezes();
        for (size_t i = First; i < End; ++i)
            b->Canvas().Polygon(Cells[i].get().Screen);
        return b;
    };
    const std::unique_ptr<TBitmap> Every = Outlines(0, graph.GetTrapezes().size());
    const std::unique_ptr<TBitmap> Nearest = Outlines(0, 1);
    size_t DataPixels = 0, CellPixels = 0;
    for (int32_t y = 0; y < Picture->Height(); ++y)
        for (int32_t x = 0; x < Picture->Width(); ++x) {
            const TColor p = Picture->Pixel(x, y);
            if (p == Data) {
                ++DataPixels;
                EXPECT_EQ(Every->Pixel(x, y), clBlack)
                    << "data colour off the outlines at " << x << "," << y;
            } else if (p != Background) {
                ++CellPixels;
            }
            if (Nearest->Pixel(x, y) == clBlack) {
                EXPECT_EQ(p, Data) << "nearest cell's outline at " << x << "," << y;
            }
        }
    EXPECT_GT(DataPixels, 500u);
    EXPECT_GT(CellPixels, 5000u);
}

// A plane tilted towards the default light (from the upper left behind the eye) is brighter
// than one tilted away, each by 0.3 + 0.7 n·L for its normal n turned towards the viewer and
// the light L, as the test works them out from the view's angles.
TEST(Shading, PlaneFacingTheLightIsBrighterByTheExpectedFactor)
{
    constexpr TColor Base = RGB(200, 180, 160);
    // The screen's right and up and the way to the eye in the cube, at θ 60 and φ 330.
    const long double t = static_cast<float>(60 * 0.017453L),
                      p = static_cast<float>(330 * 0.017453L);
    const long double ct = static_cast<float>(std::cos(t)), st = static_cast<float>(std::sin(t));
    const long double cp = static_cast<float>(std::cos(p)), sp = static_cast<float>(std::sin(p));
    auto Unit = [](long double x, long double y, long double z) {
        const long double l = std::sqrt(x * x + y * y + z * z);
        return std::array<long double, 3>{x / l, y / l, z / l};
    };
    const auto Right = Unit(st, -ct, 0), Up = Unit(ct * sp, st * sp, cp),
               Eye = Unit(cp * ct, cp * st, -sp);
    const long double Deg = 3.141592653589793238462643383279502884L / 180;
    const long double a = 315 * Deg, e = 45 * Deg;
    std::array<long double, 3> L{};
    for (int k = 0; k < 3; ++k)
        L[k] = std::cos(e) * std::sin(a) * Right[k] + std::cos(e) * std::cos(a) * Up[k] +
               std::sin(e) * Eye[k];

    // One cell, a plane rising along x or falling along it: normalised, z = x or 100 - x.
    auto Shaded = [](bool Rising) {
        TGraph3D graph(nullptr);
        graph.SetDataColor(Base);
        graph.SetShading(true);
        AddLineOfHeights(graph, 0, {0, Rising ? 10.0f : -10.0f});
        AddLineOfHeights(graph, 1, {0, Rising ? 10.0f : -10.0f});
        graph.Paint();
        return graph.GetTrapezes()[0].get().Color;
    };
    auto Factor = [&](long double nx, long double nz) {
        const auto n = Unit(nx, 0, nz);
        long double Lit = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
        if (n[0] * Eye[0] + n[1] * Eye[1] + n[2] * Eye[2] < 0)
            Lit = -Lit;
        return 0.3L + 0.7L * std::max(0.0L, Lit);
    };
    const long double Rising = Factor(-1, 1), Falling = Factor(1, 1);
    ASSERT_GT(Rising, Falling + 0.2L) << "the rising plane faces the light";
    for (const auto& [Colour, f] :
         {std::pair{Shaded(true), Rising}, std::pair{Shaded(false), Falling}}) {
        EXPECT_NEAR(Red(Colour), 200 * f, 0.5L + 1e-9L);
        EXPECT_NEAR(Green(Colour), 180 * f, 0.5L + 1e-9L);
        EXPECT_NEAR(Blue(Colour), 160 * f, 0.5L + 1e-9L);
    }
    EXPECT_NEAR(static_cast<long double>(Red(Shaded(true))) / Red(Shaded(false)), Rising / Falling,
                0.02L);
}

// Shading is off until asked for: the same control with it off keeps the plain colours.
TEST(Shading, OffByDefaultAndTheLightIsCheckedBeforeItIsStored)
{
    TGraph3D graph(nullptr);
    EXPECT_FALSE(graph.GetShading());
    EXPECT_EQ(graph.GetLightAzimuth(), 315);
    EXPECT_EQ(graph.GetLightElevation(), 45);
    EXPECT_EQ(MessageOf([&] { graph.SetLight(361, 0); }),
              "Light azimuth must be between 0 and 360");
    EXPECT_EQ(MessageOf([&] { graph.SetLight(10, NAN); }),
              "Light elevation must be between -90 and 90");
    EXPECT_EQ(graph.GetLightAzimuth(), 315);
    EXPECT_EQ(graph.GetLightElevation(), 45);
    graph.SetLight(90, -10);
    EXPECT_EQ(graph.GetLightAzimuth(), 90);
    EXPECT_EQ(graph.GetLightElevation(), -10);
    EXPECT_EQ(MessageOf([&] { graph.SetCellStyle(static_cast<TCellStyle>(3)); }),
              "Unknown cell style 3");
    EXPECT_EQ(graph.GetCellStyle(), csOutline);
}

// The light turns with the viewer: after a turn, a shaded surface has the colours a new
// control shows at the new angle, and they differ from those before the turn.
TEST(Shading, ColoursFollowTheViewAfterATurn)
{
    auto Colours = [](TGraph3D& graph) {
        std::vector<std::pair<std::pair<int32_t, int32_t>, TColor>> c;
        for (const TTrapeze& Cell : graph.GetTrapezes())
            c.push_back({{Cell.Line, Cell.Sample}, Cell.Color});
        std::sort(c.begin(), c.end());
        return c;
    };
    TGraph3D turned(nullptr), fresh(nullptr);
    for (TGraph3D* g : {&turned, &fresh}) {
        FillBump(*g);
        g->SetShading(true);
        g->SetColorMap("viridis");
    }
    turned.Paint();
    const auto Before = Colours(turned);
    turned.SetTheta(150);
    turned.Paint();
    fresh.SetTheta(150);
    fresh.Paint();
    EXPECT_EQ(Colours(turned), Colours(fresh));
    EXPECT_NE(Colours(turned), Before);

    // Under water the surface is lit as the flat level it is drawn at: every cell wholly
    // below it takes one colour, that of a flat cell at the level.
    const auto Turned = Colours(turned);
    turned.SetWaterLevel(wmAbove, 60);
    TGraph3D flooded(nullptr);
    FillBump(flooded);
    flooded.SetShading(true);
    flooded.SetColorMap("viridis");
    flooded.SetTheta(150);
    flooded.SetWaterLevel(wmAbove, 60);
    EXPECT_EQ(Colours(turned), Colours(flooded));
    std::set<TColor> UnderWater;
    for (const TTrapeze& Cell : turned.GetTrapezes())
        if (std::all_of(std::begin(Cell.Corners), std::end(Cell.Corners),
                        [](const TPoint3D& c) { return c.z < 60; }))
            UnderWater.insert(Cell.Color);
    EXPECT_EQ(UnderWater.size(), 1u);
    EXPECT_NE(Colours(turned), Turned);
}

// A grid large enough for every pass and the banded drawing to be shared gives the same cell
// colours and the same pixels on one thread and on several, in each filled style, shaded.
TEST(Shading, IdenticalOnEveryThreadCount)
{
    for (const TCellStyle Style : {csFilled, csFilledOutlined}) {
        std::vector<TColor> Reference;
        std::unique_ptr<TBitmap> ReferencePicture;
        for (const int32_t Threads : {1, 2, 7}) {
            TGraph3D graph(nullptr);
            graph.SetThreadCount(Threads);
            graph.SetSize(400, 400);
            graph.SetUseColors(true);
            graph.SetColorMap("turbo");
            graph.SetCellStyle(Style);
            graph.SetShading(true);
            graph.SetData(200, 200, WaveSamples(200, 200));
            graph.Paint();
            std::vector<TColor> Colours;
            for (const TTrapeze& Cell : graph.GetTrapezes())
                Colours.push_back(Cell.Color);
            std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);
            if (Threads == 1) {
                ASSERT_GT(Colours.size(), 32768u) << "large enough for the banded drawing";
                Reference = Colours;
                ReferencePicture = std::move(Picture);
                continue;
            }
            EXPECT_EQ(Colours, Reference) << Threads << " threads";
            bool Same = true;
            for (int32_t y = 0; y < 400 && Same; ++y)
                for (int32_t x = 0; x < 400 && Same; ++x)
                    Same = Picture->Pixel(x, y) == ReferencePicture->Pixel(x, y);
            EXPECT_TRUE(Same) << Threads << " threads, style " << int{Style};
        }
    }
}

// Cells at normalised heights 0, 50 and 100 take a map's first, middle (Round(127.5) = 128)
// and last entries: matplotlib's published colours.
TEST(ColorMap, CellsAtTheBottomMiddleAndTopTakeTheTablesEnds)
{
    const struct {
        const char* Name;
        TColor First, Middle, Last;
    } cases[] = {
        {"viridis", RGB(0x44, 0x01, 0x54), RGB(0x21, 0x91, 0x8c), RGB(0xfd, 0xe7, 0x25)},
        {"magma", RGB(0x00, 0x00, 0x04), RGB(0xb7, 0x37, 0x79), RGB(0xfc, 0xfd, 0xbf)},
        {"gray", RGB(0, 0, 0), RGB(0x80, 0x80, 0x80), RGB(0xff, 0xff, 0xff)},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        graph.SetUseColors(true);
        graph.SetColorMap(c.Name);
        EXPECT_EQ(graph.GetColorMap(), c.Name);
        // Flat cells at 0, 25, 50, 75 and 100 between two lines.
        for (const float y : {0.0f, 1.0f})
            AddLineOfHeights(graph, y, {0, 0, 50, 50, 100, 100});
        graph.Paint();
        std::vector<TColor> BySample(5);
        for (const TTrapeze& Cell : graph.GetTrapezes())
            BySample[static_cast<size_t>(Cell.Sample)] = Cell.Color;
        EXPECT_EQ(BySample[0], c.First) << c.Name;
        EXPECT_EQ(BySample[2], c.Middle) << c.Name;
        EXPECT_EQ(BySample[4], c.Last) << c.Name;
    }
}

// An unknown name lists the known ones and changes nothing; "bands" goes back to the bands,
// and ten bands from a map colour as the map's steps.
TEST(ColorMap, NamesAndBandsFromAMap)
{
    TGraph3D graph(nullptr);
    EXPECT_EQ(graph.GetColorMap(), "bands");
    EXPECT_EQ(TGraph3D::ColorMapNames(),
              (std::vector<std::string>{"bands", "viridis", "cividis", "magma", "inferno", "plasma",
                                        "turbo", "gray"}));
    graph.SetColorMap("magma");
    EXPECT_EQ(MessageOf([&] { graph.SetColorMap("Viridis"); }),
              "Unknown color map \"Viridis\"; the known maps are: bands, viridis, cividis, "
              "magma, inferno, plasma, turbo, gray");
    EXPECT_EQ(MessageOf([&] { graph.SetIsodosesFromColorMap("jet"); }),
              "Unknown color map \"jet\"; the known maps are: bands, viridis, cividis, "
              "magma, inferno, plasma, turbo, gray");
    EXPECT_EQ(graph.GetColorMap(), "magma");
    EXPECT_EQ(graph.GetIsodose(0).Percentage, 70);

    graph.SetIsodosesFromColorMap("gray");
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(graph.GetIsodose(k).Percentage, static_cast<float>((k + 1) * 10)) << k;
        const auto v = static_cast<uint32_t>(std::nearbyint(k * 255.0 / 9));
        EXPECT_EQ(graph.GetIsodose(k).Color, RGB(v, v, v)) << k;
    }
    graph.SetColorMap("bands");
    graph.SetUseColors(true);
    for (const float y : {0.0f, 1.0f})
        AddLineOfHeights(graph, y, {0, 0, 100, 100});
    graph.Paint();
    // Heights 0, 50 and 100: bands 0, 4 and 9, entries 0, Round(4 × 255 ÷ 9) and 255.
    const TColor Expected[] = {RGB(0, 0, 0), RGB(113, 113, 113), RGB(255, 255, 255)};
    for (const TTrapeze& Cell : graph.GetTrapezes())
        EXPECT_EQ(Cell.Color, Expected[Cell.Sample]) << Cell.Sample;
    graph.SetIsodosesFromColorMap("bands");
    EXPECT_EQ(graph.GetIsodose(9).Color, clYellow);
    EXPECT_EQ(graph.GetIsodose(0).Percentage, 70);
}
