// The pipeline's stages on their own, without a control: the mesh build from lines, the cell
// store's sort and placing pass, the view's values, the colouring and the axis lines.

#include "Inspector.h"
#include "Workers.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace graph3d;

namespace
{

const platform::TWorkers OneThread(1);

// Three lines of three samples on the ground square 0..2 × 0..2, height k + i at sample i of
// line k: sample (k, i) normalises to (50 i, 50 k, 25 (k + i)).
TLines RampLines()
{
    TLines Lines;
    for (int32_t k = 0; k < 3; ++k) {
        auto Line = std::make_unique<TGraphLine>(3);
        Line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        Line->EndPoint = Point3D(2, static_cast<float>(k), 0);
        for (int32_t i = 0; i < 3; ++i)
            Line->SetValue(i, static_cast<float>(k + i));
        Lines.push_back(std::move(Line));
    }
    return Lines;
}

TMesh RampMesh(const TLines& Lines, const TMeshScale& Scale = {})
{
    TMeshBuild Build(Lines, OneThread);
    (void)Build.Measure(Scale, "Val");
    return Build.Make();
}

TView SomeView()
{
    const TAngle Theta = AngleOf(60), Phi = AngleOf(330);
    return TView{Theta.Cos, Theta.Sin, Phi.Cos, Phi.Sin, 2, 1.5f, Point(100, 120)};
}

}  // namespace

TEST(MeshBuildStage, MeasuresTheDataAndMakesTheCellsLineByLine)
{
    const TLines Lines = RampLines();
    TMeshBuild Build(Lines, OneThread);
    const TMeshRange Range = Build.Measure({}, "Val");
    EXPECT_EQ(Range.DataZMin, 0.0f);
    EXPECT_EQ(Range.DataZMax, 4.0f);
    EXPECT_EQ(Range.LabelZ, "Val (1.3 Pi)");

    TMesh Mesh = Build.Make();
    EXPECT_EQ(Mesh.Centre, Point3D(50, 50, 50));
    EXPECT_EQ(Mesh.RowLength, 3u);
    ASSERT_EQ(Mesh.Order.size(), 4u);
    ASSERT_EQ(Mesh.Vertices.size(), 9u);
    const TUnfilledVector<TDepthKey> Order = Mesh.Order;
    const TUnfilledVector<float> Ground = Mesh.Ground;
    // The cells' records, made from the mesh when they are read.
    TCellStore Store;
    Store.Assign(std::move(Mesh));
    const TUnfilledVector<TTrapeze>& Cells = TGraph3DInspector::CellsOf(Store);
    ASSERT_EQ(Cells.size(), 4u);
    for (uint32_t c = 0; c < 4; ++c) {
        const auto k = static_cast<float>(c / 2), i = static_cast<float>(c % 2);
        const TTrapeze& Cell = Cells[c];
        EXPECT_EQ(Cell.Line, static_cast<int32_t>(c / 2));
        EXPECT_EQ(Cell.Sample, static_cast<int32_t>(c % 2));
        EXPECT_EQ(Cell.Corners[0], Point3D(50 * i, 50 * k, 25 * (k + i)));
        EXPECT_EQ(Cell.Corners[2], Point3D(50 * i + 50, 50 * k + 50, 25 * (k + i) + 50));
        EXPECT_EQ(Cell.Centroid, Point3D(50 * i + 25, 50 * k + 25, 25 * (k + i) + 25));
        EXPECT_EQ(Cell.Screen[0], TPoint{});  // nothing placed, coloured or sorted yet
        EXPECT_EQ(Cell.Color, 0u);
        EXPECT_EQ(Cell.Distance, 0);
        EXPECT_EQ(Order[c].Cell, c);
        EXPECT_EQ(Ground[2 * c], Cell.Centroid.x);
        EXPECT_EQ(Ground[2 * c + 1], Cell.Centroid.y);
    }
}

// The control commits the label before the cells are made; a fixed range the heights cannot
// be scaled by fails only then.
TEST(MeshBuildStage, AFixedRangeNamesItselfInTheLabelBeforeTheCellsAreMade)
{
    const TLines Lines = RampLines();
    {
        TCellStore Store;
        Store.Assign(RampMesh(Lines, {true, 0, 8}));
        EXPECT_EQ(TGraph3DInspector::CellsOf(Store)[3].Corners[2].z, 50.0f);  // height 4 of 0..8
    }
    TMeshBuild Build(Lines, OneThread);
    const TMeshRange Range = Build.Measure({true, 7, 7}, "Dose");
    EXPECT_EQ(Range.LabelZ, "Dose (0 Pi)");
    EXPECT_EQ(Range.DataZMax, 4.0f);
    EXPECT_THROW((void)Build.Make(), EZeroDivide);

    TLines Flat = RampLines();
    for (auto& Line : Flat)
        for (int32_t i = 0; i < 3; ++i)
            Line->SetValue(i, 1);
    TMeshBuild FlatBuild(Flat, OneThread);
    try {
        (void)FlatBuild.Measure({}, "Val");
        ADD_FAILURE() << "measured flat data";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Graph3D.BuildTrapezes: Bad values: no range");
    }
}

TEST(CellStoreStage, ThePlacingPassWritesOutlinesAndWhatElseItIsAskedFor)
{
    const TLines Lines = RampLines();
    TCellStore Store;
    Store.Assign(RampMesh(Lines));
    const TView View = SomeView();
    const TWater Water{wmAbove, 40};
    TColouring Colouring;
    Colouring.UseColors = true;
    for (uint32_t k = 0; k < 10; ++k)
        Colouring.Isodoses[k] = TIsodose{10.0f * static_cast<float>(k + 1), RGB(k, 0, 0)};
    Colouring.Water = Water;
    const TPoint3D Eye = Point3D(0, 0, 0);

    Store.Place(View, Water, {}, OneThread);
    for (size_t c = 0; c < Store.size(); ++c) {
        const TTrapeze& Cell = Store.DepthView()[c].get();
        for (int n = 0; n < 4; ++n) {
            TPoint3D Corner = Cell.Corners[n];
            Corner.z = std::max(Corner.z, 40.0f);
            EXPECT_EQ(Cell.Screen[n], ScreenPoint(View, Corner)) << c << " " << n;
        }
        EXPECT_EQ(Cell.Color, 0u);  // asked for nothing else
        EXPECT_EQ(Cell.Distance, 0);
    }

    Store.Place(View, Water, {&Colouring, &Eye}, OneThread);
    // Centroid heights 25 (lifted to the water's 40), 50, 50 and 75; ground distances of the
    // centroids (25 or 75, 25 or 75) from the eye.
    const TColor Colours[] = {RGB(3, 0, 0), RGB(4, 0, 0), RGB(4, 0, 0), RGB(7, 0, 0)};
    const double Distances[] = {1250, 6250, 6250, 11250};
    for (size_t c = 0; c < Store.size(); ++c) {
        EXPECT_EQ(Store.DepthView()[c].get().Color, Colours[c]) << c;
        EXPECT_EQ(Store.DepthView()[c].get().Distance, Distances[c]) << c;
    }
}

// A view that cannot be projected leaves every outline as it was; the colours and distances
// the pass was to write are written all the same.
TEST(CellStoreStage, AFailedPlacingKeepsTheOutlinesAndStillColours)
{
    const TLines Lines = RampLines();
    TCellStore Store;
    Store.Assign(RampMesh(Lines));
    const TView View = SomeView();
    Store.Place(View, {}, {}, OneThread);
    std::vector<TTrapeze> Before;
    for (size_t c = 0; c < Store.size(); ++c)
        Before.push_back(Store.DepthView()[c].get());

    TView Far = View;
    Far.ScaleY = 3e38f;
    TColouring Plain;
    Plain.DataColor = clGreen;
    const TPoint3D Eye = Point3D(0, 0, 0);
    EXPECT_THROW(Store.Place(Far, {}, {&Plain, &Eye}, OneThread), EInvalidOp);
    for (size_t c = 0; c < Store.size(); ++c) {
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(Store.DepthView()[c].get().Screen[n], Before[c].Screen[n]);
        EXPECT_EQ(Store.DepthView()[c].get().Color, clGreen);
        EXPECT_EQ(Store.DepthView()[c].get().Distance,
                  Distance2D(Store.DepthView()[c].get().Centroid, Eye));
    }
}

// The first shaded colouring of a mesh keeps nothing (a single picture never turns); from the
// second on, the normals and base colours are kept and reused. Each way gives every cell the
// colour it has on its own, through the placing pass and the colour pass alike, until a new
// mesh starts over.
TEST(CellStoreStage, ShadedColoursAreTheSameWhetherTheirPartsAreKeptOrNot)
{
    const TLines Lines = RampLines();
    TColouring Colouring;
    Colouring.UseColors = true;
    Colouring.Map = &ColorMapTables[0].Colors;
    Colouring.Shaded = true;
    const TView View = SomeView();
    Colouring.Light = LightFor(View.CosTheta, View.SinTheta, View.CosPhi, View.SinPhi, 300, 30);
    TColouring Flooded = Colouring;
    Flooded.Water = TWater{wmAbove, 40};

    TCellStore Store;
    auto ExpectOwnColours = [&Store](const TColouring& C, size_t Kept, const char* Step) {
        EXPECT_EQ(TGraph3DInspector::ShadingCellsOf(Store), Kept) << Step;
        for (const TTrapeze& Cell : TGraph3DInspector::CellsOf(Store))
            EXPECT_EQ(Cell.Color, CellColor(C, Cell))
                << Step << " " << Cell.Line << " " << Cell.Sample;
    };
    for (int Mesh = 0; Mesh < 2; ++Mesh) {
        Store.Assign(RampMesh(Lines));
        Store.Place(View, {}, {&Colouring, nullptr}, OneThread);
        ExpectOwnColours(Colouring, 0, "first");
        Store.Colour(Colouring, OneThread);
        ExpectOwnColours(Colouring, Store.size(), "second");
        Store.Place(View, Flooded.Water, {&Flooded, nullptr}, OneThread);
        ExpectOwnColours(Flooded, Store.size(), "new water");
        Store.Colour(Flooded, OneThread);
        ExpectOwnColours(Flooded, Store.size(), "kept");
    }
}

TEST(CellStoreStage, SortingFromTheEyeReordersTheKeysAndNotTheCells)
{
    std::vector<TTrapeze> Cells(3);
    const float Xs[] = {5, 1, 3};
    for (size_t c = 0; c < Cells.size(); ++c)
        Cells[c].Centroid = Point3D(Xs[c], 0, 9);
    TCellStore Store;
    Store.Assign(TGraph3DInspector::MeshOf(Cells));

    Store.SortFrom(Point3D(0, 0, 0), OneThread);
    EXPECT_EQ(Store.DepthView()[0].get().Centroid.x, 1.0f);
    EXPECT_EQ(Store.DepthView()[1].get().Centroid.x, 3.0f);
    EXPECT_EQ(Store.DepthView()[2].get().Centroid.x, 5.0f);
    EXPECT_EQ(TGraph3DInspector::CellsOf(Store)[0].Centroid.x, 5.0f);
    EXPECT_EQ(Store.DepthView()[0].get().Distance,
              0);  // the cells' own distances are a pass of their own

    Store.SetDistances(Point3D(0, 0, 0));
    EXPECT_EQ(Store.DepthView()[0].get().Distance, 1);
    EXPECT_EQ(Store.DepthView()[2].get().Distance, 25);
    ASSERT_EQ(Store.DepthView().size(), 3u);
    EXPECT_EQ(Store.DepthView()[1].get().Centroid.x, 3.0f);
}

TEST(ViewStage, TheCentredOriginShowsTheCentreOnTheMiddlePixel)
{
    const TPoint3D Centre = Point3D(37.5f, 61.25f, 12);
    for (const int32_t Theta : {0, 60, 135, 270, 359})
        for (const int32_t Phi : {330, 30, 90}) {
            const TAngle T = AngleOf(Theta), P = AngleOf(Phi);
            TView View{T.Cos, T.Sin, P.Cos, P.Sin, 2.2f, 1.65f, Point(-5, 7)};
            View.Origin = CentredOrigin(View, Centre, 400, 301);
            EXPECT_EQ(ScreenPoint(View, Centre), Point(200, 150)) << Theta << " " << Phi;
            EXPECT_EQ(Degrees(T.Radians), Theta);
        }
    EXPECT_EQ(PannedOrigin(Point(10, 20), Point(1, 1), Point(4, -3)), Point(13, 16));
    EXPECT_THROW((void)PannedOrigin(Point(std::numeric_limits<int32_t>::max() - 5, 0), Point(0, 0),
                                    Point(10, 0)),
                 EIntOverflow);
}

TEST(ColouringStage, TheWaterClampDecidesTheBandOfACell)
{
    TColouring Colouring;
    Colouring.DataColor = clBlue;
    for (uint32_t k = 0; k < 10; ++k)
        Colouring.Isodoses[k] = TIsodose{10.0f * static_cast<float>(k + 1), RGB(k, 0, 0)};
    const struct {
        bool UseColors;
        TWater Water;
        float Height;
        TColor Expected;
    } Cases[] = {
        {false, {}, 55, clBlue},                  // one colour for every cell
        {true, {}, 55, RGB(5, 0, 0)},             // the first band not exceeded
        {true, {}, 60, RGB(5, 0, 0)},             // a band's own percentage is in it
        {true, {}, 101, RGB(9, 0, 0)},            // above every band, the last one
        {true, {wmAbove, 42}, 5, RGB(4, 0, 0)},   // lifted to the water
        {true, {wmBelow, 42}, 95, RGB(4, 0, 0)},  // cut down to it
        {true, {wmBelow, 42}, 5, RGB(0, 0, 0)},   // below the water stays
        {true,
         {static_cast<TWaterMode>(7), 42},
         95,
         RGB(9, 0, 0)},  // an unknown mode clamps nothing
    };
    for (const auto& c : Cases) {
        Colouring.UseColors = c.UseColors;
        Colouring.Water = c.Water;
        TTrapeze Cell{};
        Cell.Centroid = Point3D(0, 0, c.Height);
        EXPECT_EQ(CellColor(Colouring, Cell), c.Expected)
            << c.Height << " " << static_cast<int>(c.Water.Mode);
    }
    EXPECT_EQ(ClampToWater({wmAbove, 42}, 42), 42.0f);
    EXPECT_EQ(ClampToWater({wmBelow, 42}, 42), 42.0f);
}

TEST(AxisLinesStage, FiveLinesInTheirDrawingOrderWithTheirProbes)
{
    const TPoint3D Centre = Point3D(10, 20, 30);
    const struct {
        TPoint3D From, To, Probe;
        TAxisLabel Label;
        int32_t LabelDx;
    } Expected[] = {
        {{0, 0, 0}, {110, 0, 0}, {10, 0, 0}, TAxisLabel::X, 0},
        {{0, 0, 0}, {0, 110, 0}, {0, 20, 0}, TAxisLabel::Y, 0},
        {{0, 0, 0}, {0, 0, 110}, {0, 0, 30}, TAxisLabel::Z, 5},
        {{0, 100, 0}, {100, 100, 0}, {10, 100, 0}, TAxisLabel::None, 0},
        {{100, 0, 0}, {100, 100, 0}, {100, 20, 0}, TAxisLabel::None, 0},
    };
    ASSERT_EQ(AxisLines.size(), std::size(Expected));
    for (size_t i = 0; i < AxisLines.size(); ++i) {
        EXPECT_EQ(AxisLines[i].From, Expected[i].From) << i;
        EXPECT_EQ(AxisLines[i].To, Expected[i].To) << i;
        EXPECT_EQ(ProbeOf(AxisLines[i], Centre), Expected[i].Probe) << i;
        EXPECT_EQ(AxisLines[i].Label, Expected[i].Label) << i;
        EXPECT_EQ(AxisLines[i].LabelDx, Expected[i].LabelDx) << i;
    }
}
