// The work shared between threads gives exactly what one thread gives: the same cells in the
// same depth order with the same screen points, distances and colours, and the same pixels.

#include "Inspector.h"
#include "support/DemoGraph.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/QtBridge.h>

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Lines of Samples heights each, drawn from Pick(line, sample).
void AddGrid(TGraph3D& graph, int32_t Lines, int32_t Samples,
             const std::function<float(int32_t, int32_t)>& Pick)
{
    for (int32_t k = 0; k < Lines; ++k) {
        auto line = std::make_unique<TGraphLine>(Samples);
        line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        line->EndPoint = Point3D(static_cast<float>(Samples - 1), static_cast<float>(k), 0);
        for (int32_t i = 0; i < Samples; ++i)
            line->SetValue(i, Pick(k, i));
        graph.AddLine(std::move(line));
    }
}

// Heights from a handful of values, so that many cells are equally far from the eye and
// the order among them is the sort's own.
std::function<void(TGraph3D&)> FewHeights(int32_t Lines, int32_t Samples, uint32_t Seed)
{
    return [=](TGraph3D& graph) {
        std::mt19937 random(Seed);
        AddGrid(graph, Lines, Samples,
                [&random](int32_t, int32_t) { return static_cast<float>(random() % 4); });
    };
}

struct TGrid {
    const char* Name;
    std::function<void(TGraph3D&)> Fill;
};

// The pass grain is 16384 elements and a pass splits from two pieces on: a single line pair
// of 32767, 32768 and 32769 cells falls on either side of it.
const TGrid Grids[] = {
    {"DemoSurface", [](TGraph3D& g) { AddDemoSurface(g); }},
    {"FewHeights200", FewHeights(200, 200, 7)},
    {"FewHeights131x157", FewHeights(131, 157, 11)},
    {"LinePairBelowTwoPieces", FewHeights(2, 32768, 3)},
    {"LinePairAtTwoPieces", FewHeights(2, 32769, 5)},
    {"LinePairAboveTwoPieces", FewHeights(2, 32770, 9)},
    // The first ranges of its depth sort are partitioned by several threads.
    {"FewHeights260", FewHeights(260, 260, 13)},
    {"Dome250",
     [](TGraph3D& g) {
         AddGrid(g, 250, 250, [](int32_t k, int32_t i) {
             const float u = (i - 125) / 125.0f, v = (k - 125) / 125.0f;
             return 1 - u * u - v * v;
         });
     }},
};

struct TViewCase {
    const char* Name;
    int32_t Theta, Phi;
    float Zoom;
    bool UseColors, HiddenLines;
};

// At phi 90 and 270 the eye lies above the centre: every distance is nearly the same and the
// comparison is not transitive. A zoom of 3 puts much of the surface outside the picture.
const TViewCase Views[] = {
    {"Default", 60, 330, 0.55f, true, true},    {"FromAbove", 0, 90, 0.55f, true, true},
    {"FromBelow", 45, 270, 0.55f, false, true}, {"WireFrame", 200, 10, 0.55f, true, false},
    {"ZoomedIn", 123, 300, 3.0f, true, true},
};

struct TResult {
    std::vector<TTrapeze> Cells;  // in depth order
    QImage Pixels;
};

TResult Draw(const TGrid& Grid, const TViewCase& View, int32_t Threads)
{
    TGraph3D graph(nullptr);
    graph.SetBounds(0, 0, 320, 240);
    graph.SetThreadCount(Threads);
    graph.SetUseColors(View.UseColors);
    graph.SetDrawHiddenLines(View.HiddenLines);
    graph.SetTheta(View.Theta);
    graph.SetPhi(View.Phi);
    graph.SetZoomX(View.Zoom);
    graph.SetZoomY(View.Zoom);
    Grid.Fill(graph);
    TBitmap picture;
    picture.SetSize(graph.Width(), graph.Height());
    TGraph3DInspector(graph).DrawGraph(picture.Canvas(), false);

    return TResult{ToVector(graph.GetTrapezes()), BitmapImage(picture).copy()};
}

// The first difference, described, or an empty text.
std::string Difference(const TResult& One, const TResult& Many)
{
    if (One.Cells.size() != Many.Cells.size())
        return "cell count " + std::to_string(Many.Cells.size());
    for (size_t i = 0; i < One.Cells.size(); ++i) {
        const TTrapeze &a = One.Cells[i], &b = Many.Cells[i];
        const std::string at = "cell " + std::to_string(i) + " of the depth order: ";
        if (a.Line != b.Line || a.Sample != b.Sample)
            return at + "another cell";
        for (size_t n = 0; n < 4; ++n)
            if (a.Screen[n] != b.Screen[n] || !(a.Corners[n] == b.Corners[n]))
                return at + "corner " + std::to_string(n);
        if (!(a.Centroid == b.Centroid) || a.Distance != b.Distance || a.Color != b.Color)
            return at + "centroid, distance or colour";
    }
    if (One.Pixels == Many.Pixels)
        return "";
    for (int y = 0; y < One.Pixels.height(); ++y)
        for (int x = 0; x < One.Pixels.width(); ++x)
            if (One.Pixels.pixel(x, y) != Many.Pixels.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "the picture's size";
}

class ThreadsOnGrid : public ::testing::TestWithParam<TGrid>
{
};

TEST_P(ThreadsOnGrid, EveryCountGivesTheOneThreadCellsAndPixels)
{
    for (const TViewCase& view : Views) {
        const TResult one = Draw(GetParam(), view, 1);
        for (const int32_t threads : {2, 3, 16}) {
            SCOPED_TRACE(std::string(view.Name) + ", " + std::to_string(threads) + " threads");
            EXPECT_EQ(Difference(one, Draw(GetParam(), view, threads)), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, ThreadsOnGrid, ::testing::ValuesIn(Grids),
                         [](const ::testing::TestParamInfo<TGrid>& info) {
                             return std::string(info.param.Name);
                         });

// A control turned and redrawn keeps agreeing with one thread: each sort starts from the
// order the last one left, and the colours and screen points are updated in place.
TEST(Threads, RedrawsAfterChangesStayIdentical)
{
    const TGrid& grid = Grids[1];
    TGraph3D one(nullptr), many(nullptr);
    TBitmap onePicture, manyPicture;
    for (TGraph3D* g : {&one, &many}) {
        g->SetBounds(0, 0, 200, 150);
        g->SetUseColors(true);
        grid.Fill(*g);
    }
    one.SetThreadCount(1);
    many.SetThreadCount(5);
    onePicture.SetSize(200, 150);
    manyPicture.SetSize(200, 150);
    const std::function<void(TGraph3D&)> changes[] = {
        [](TGraph3D& g) { g.SetTheta(61); },
        [](TGraph3D& g) { g.SetPhi(90); },
        [](TGraph3D& g) { g.SetWaterLevel(wmAbove, 40); },
        [](TGraph3D& g) { g.SetPan(Point(30, -20)); },
        [](TGraph3D& g) { g.SetIsodose(3, clBlue, 12); },
        [](TGraph3D& g) { g.SetViewPercentage(60); },
        [](TGraph3D& g) {
            g.SetFirstLine(40);
            g.SetLastLine(90);
        },
        [](TGraph3D& g) {
            g.SetViewPercentage(100);
            g.SetLastLine(120);
        },
        [](TGraph3D& g) { g.SetWaterLevel(wmBelow, 70); },
        [](TGraph3D& g) { g.SetCellStyle(csFilledOutlined); },
        [](TGraph3D& g) {
            g.SetShading(true);
            g.SetTheta(75);
        },
        [](TGraph3D& g) {
            g.SetColorMap("viridis");
            g.SetDataColor(clRed);
        },
        [](TGraph3D& g) { g.SetThreadCount(1); },
    };
    for (size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE("after change " + std::to_string(step));
        changes[step](one);
        changes[step](many);
        TGraph3DInspector(one).DrawGraph(onePicture.Canvas(), false);
        TGraph3DInspector(many).DrawGraph(manyPicture.Canvas(), false);
        EXPECT_EQ(
            Difference(TResult{ToVector(one.GetTrapezes()), BitmapImage(onePicture).copy()},
                       TResult{ToVector(many.GetTrapezes()), BitmapImage(manyPicture).copy()}),
            "");
    }
}

TEST(Threads, CountDefaultsToTheCoresAndIsAtLeastOne)
{
    TGraph3D graph(nullptr);
    EXPECT_GE(graph.GetThreadCount(), 1);
    graph.SetThreadCount(0);
    EXPECT_EQ(graph.GetThreadCount(), 1);
    graph.SetThreadCount(-5);
    EXPECT_EQ(graph.GetThreadCount(), 1);
    graph.SetThreadCount(7);
    EXPECT_EQ(graph.GetThreadCount(), 7);
}

}  // namespace
