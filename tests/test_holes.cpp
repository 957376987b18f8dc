// Missing samples: with SetMissingValues on, a NaN height is a hole. The range, the centre
// and the normalisation take the samples present, a cell with a missing corner is not made,
// and data with no range of their own fail as they always did; off, NaN fails as before.

#include "support/DemoGraph.h"
#include "support/MessageOf.h"

#include "Inspector.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace graph3d;

namespace
{

// A plane of Rows × Columns samples, height i + k at sample i of line k, with NaN at the
// samples given.
void AddPlane(TGraph3D& graph, int32_t Rows, int32_t Columns,
              const std::set<std::pair<int32_t, int32_t>>& Missing)
{
    std::vector<float> Samples;
    for (int32_t k = 0; k < Rows; ++k)
        for (int32_t i = 0; i < Columns; ++i)
            Samples.push_back(Missing.count({k, i}) ? NAN : static_cast<float>(i + k));
    graph.SetData(Rows, Columns, Samples);
}

std::set<std::pair<int32_t, int32_t>> CellsOf(const TGraph3D& graph)
{
    std::set<std::pair<int32_t, int32_t>> Cells;
    for (const TTrapeze& Cell : graph.GetTrapezes())
        Cells.insert({Cell.Line, Cell.Sample});
    return Cells;
}

// Whether the pixel's centre lies inside the convex quadrilateral, Margin pixels from each edge.
bool Inside(const TPoint (&Q)[4], int32_t x, int32_t y, double Margin)
{
    const double px = x + 0.5, py = y + 0.5;
    int Side = 0;
    for (int a = 0, b = 3; a < 4; b = a++) {
        const double ex = Q[a].x - Q[b].x, ey = Q[a].y - Q[b].y;
        const double Cross = ex * (py - Q[b].y) - ey * (px - Q[b].x);
        if (std::fabs(Cross) / std::hypot(ex, ey) < Margin)
            return false;
        const int s = Cross > 0 ? 1 : -1;
        if (Side != 0 && s != Side)
            return false;
        Side = s;
    }
    return true;
}

}  // namespace

// The 5 × 5 grid with its middle sample missing makes the 12 cells that do not have it as a
// corner; seen from straight above, filled, nothing is drawn inside the hole, while the
// cells around it are solid.
TEST(Holes, AMissingSampleLeavesAHoleOfFourCells)
{
    TGraph3D graph(nullptr);
    graph.SetMissingValues(true);
    graph.SetSize(200, 200);
    graph.SetColor(clWhite);
    graph.SetDataColor(RGB(0, 0, 160));
    graph.SetCellStyle(csFilled);
    graph.SetDrawAxes(false);
    graph.SetShowFrame(false);
    graph.SetPhi(270);
    AddPlane(graph, 5, 5, {{2, 2}});
    graph.Paint();

    std::set<std::pair<int32_t, int32_t>> Expected;
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = 0; i < 4; ++i)
            if (!((k == 1 || k == 2) && (i == 1 || i == 2)))
                Expected.insert({k, i});
    EXPECT_EQ(CellsOf(graph), Expected);
    EXPECT_EQ(graph.GetTrapezes().size(), 12u);

    // The hole spans samples 1 to 3 of lines 1 to 3: normalised 25 to 75 on the ground.
    const TGraph3DInspector g(graph);
    const TPoint Hole[4] = {g.Project(Point3D(25, 25, 0)), g.Project(Point3D(75, 25, 0)),
                            g.Project(Point3D(75, 75, 0)), g.Project(Point3D(25, 75, 0))};
    const std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);
    size_t InHole = 0, InCells = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            if (Inside(Hole, x, y, 1.5)) {
                ++InHole;
                EXPECT_EQ(Picture->Pixel(x, y), clWhite) << x << "," << y;
            }
            for (const TTrapeze& Cell : graph.GetTrapezes())
                if (Inside(Cell.Screen, x, y, 0.5)) {
                    ++InCells;
                    EXPECT_EQ(Picture->Pixel(x, y), RGB(0, 0, 160)) << x << "," << y;
                }
        }
    EXPECT_GT(InHole, 200u);
    EXPECT_GT(InCells, 1000u);
}

// The range, the centre and the normalisation come from the samples present.
TEST(Holes, RangeAndCentreIgnoreMissingSamples)
{
    TGraph3D graph(nullptr);
    graph.SetMissingValues(true);
    // Heights i + k on 3 × 3 with the lowest (0, at sample 0 of line 0) missing.
    AddPlane(graph, 3, 3, {{0, 0}});
    graph.Paint();
    ASSERT_TRUE(graph.GetMeshBuilt());
    EXPECT_EQ(graph.GetFixedZMin(), 1);
    EXPECT_EQ(graph.GetFixedZMax(), 4);
    EXPECT_EQ(CellsOf(graph), (std::set<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {1, 1}}));
    // The mean of the eight samples present: x and y 9/8, height 18/8, normalised into
    // x and y 0..2 and heights 1..4.
    const TPoint3D Centre = graph.GetCentre();
    EXPECT_FLOAT_EQ(Centre.x, 56.25f);
    EXPECT_FLOAT_EQ(Centre.y, 56.25f);
    EXPECT_FLOAT_EQ(Centre.z, 41.666668f);
    for (const TTrapeze& Cell : graph.GetTrapezes())
        for (const TPoint3D& c : Cell.Corners) {
            EXPECT_GE(c.z, 0);
            EXPECT_LE(c.z, 100);
        }
}

// Without a NaN, holes change nothing: the same cells in the same order with the same
// points and colours, and the same label.
TEST(Holes, WithoutMissingSamplesTheMeshIsTheSame)
{
    TGraph3D plain(nullptr), holes(nullptr);
    holes.SetMissingValues(true);
    for (TGraph3D* g : {&plain, &holes}) {
        g->SetSize(300, 300);
        g->SetUseColors(true);
        AddDemoSurface(*g);
        g->Paint();
    }
    const std::vector<TTrapeze> a = ToVector(plain.GetTrapezes());
    const std::vector<TTrapeze> b = ToVector(holes.GetTrapezes());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(TTrapeze)), 0) << i;
    }
    EXPECT_EQ(plain.GetCentre(), holes.GetCentre());
    EXPECT_EQ(plain.GetLabelZ(), holes.GetLabelZ());
}

// Data without two different samples present have no range; an infinity stays an error
// with its message; with holes off, NaN fails as it always did, and switching holes on
// builds the mesh again.
TEST(Holes, NoRangeInfinitiesAndNaNWithHolesOff)
{
    const std::string NoRange = "Graph3D.BuildTrapezes: Bad values: no range";
    const struct {
        const char* Case;
        std::vector<float> Samples;  // 2 × 3
    } cases[] = {
        {"all missing", {NAN, NAN, NAN, NAN, NAN, NAN}},
        {"one value", {NAN, 5, NAN, NAN, NAN, NAN}},
        {"one value twice", {5, NAN, NAN, NAN, NAN, 5}},
        {"one line present", {1, 2, 3, NAN, NAN, NAN}},  // no range across the lines
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        graph.SetMissingValues(true);
        graph.SetData(2, 3, c.Samples);
        EXPECT_EQ(MessageOf([&] { TGraph3DInspector(graph).Recalculate(); }), NoRange) << c.Case;
        EXPECT_FALSE(graph.GetMeshBuilt()) << c.Case;
    }

    for (const bool Holes : {false, true}) {
        TGraph3D graph(nullptr);
        graph.SetMissingValues(Holes);
        graph.SetData(2, 3, std::vector<float>{1, INFINITY, 3, 4, 5, 6});
        EXPECT_EQ(MessageOf([&] { TGraph3DInspector(graph).Recalculate(); }),
                  "Floating point overflow")
            << Holes;
    }

    TGraph3D graph(nullptr);
    graph.SetData(2, 3, std::vector<float>{1, 2, NAN, 4, 5, 6});
    EXPECT_EQ(MessageOf([&] { TGraph3DInspector(graph).Recalculate(); }),
              "Invalid floating point operation");
    EXPECT_FALSE(graph.GetMissingValues());
    graph.SetMissingValues(true);
    TGraph3DInspector(graph).Recalculate();
    EXPECT_EQ(graph.GetTrapezes().size(), 1u);
    // Switched off again, the next build fails as before and keeps the lines.
    graph.SetMissingValues(false);
    EXPECT_FALSE(graph.GetMeshBuilt());
    EXPECT_EQ(MessageOf([&] { TGraph3DInspector(graph).Recalculate(); }),
              "Invalid floating point operation");
    EXPECT_EQ(graph.LineCount(), 2);
}
