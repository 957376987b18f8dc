// Faults the fuzz target found, each reduced to the few calls that show it.

#include "Inspector.h"
#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using namespace graph3d;

namespace
{

constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();

}  // namespace

// The z label sits 5 pixels right of the axis end; with the end panned out to the largest
// x, adding those 5 overflowed and the label jumped to the far left.
TEST(Hardening, ZLabelOfAnAxisPannedToTheIntegerLimitStaysBeyondIt)
{
    TGraph3D graph(nullptr);
    // With no lines the z axis ends straight above the origin, at the origin's x.
    graph.SetPan(Point(MaxInt - graph.GetOrigin().x, graph.GetPan().y));
    ASSERT_EQ(graph.GetOrigin().x, MaxInt);

    TRecordingCanvas canvas;
    TGraph3DInspector(graph).DrawAxis(2, true, psSolid, canvas);  // the z axis

    const auto lines = canvas.Lines();
    const auto texts = canvas.Texts();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(lines[0].Points[1].x, MaxInt);
    EXPECT_EQ(texts[0].Text, "Val");
    EXPECT_EQ(texts[0].Points[0].x, MaxInt);
}

// Text is placed from its top-left corner and moves the pen to its right end; at the
// integer limits both the end and Qt's text rectangle overflowed.
TEST(Hardening, TextAtTheIntegerLimitsDrawsNothingAndKeepsThePenAtTheLimit)
{
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = clRed;

    canvas.TextOut(MaxInt - 2, 10, "Val");
    EXPECT_EQ(canvas.PenPos(), Point(MaxInt, 10));
    canvas.TextOut(0, MaxInt, "Val");
    canvas.TextOut(std::numeric_limits<int32_t>::min(), 10, "Val");

    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), clWhite) << "at " << x << ", " << y;
}

// A pan drag adds each move to the pan; beyond the 32-bit range the sum wrapped round.
// It now fails like SetPan does, before the move has changed or drawn anything.
TEST(Hardening, PanDragBeyondTheIntegerRangeFailsAndChangesNothing)
{
    TGraph3D graph(nullptr);
    graph.SetMouseControl(mcMove);
    graph.SetPan(Point(std::numeric_limits<int32_t>::min() + 100, -10));
    const TPoint pan = graph.GetPan();
    const TPoint origin = graph.GetOrigin();
    TRecordingCanvas canvas;
    graph.RedirectCanvas(&canvas);

    graph.Perform(WM_LBUTTONDOWN, 0, MakeLParam(200, 0));
    try {
        graph.Perform(WM_MOUSEMOVE, 0, MakeLParam(-200, 0));
        FAIL() << "a pan of " << int64_t{pan.x} - 400 << " was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Integer overflow");
    }
    EXPECT_EQ(graph.GetPan(), pan);
    EXPECT_EQ(graph.GetOrigin(), origin);
    EXPECT_TRUE(canvas.Empty());
    graph.RedirectCanvas(nullptr);
}

// Centring moves the origin wherever the data centre now projects. When the pan was
// already zero (as after a first centring) nothing marked the move, so the next drawing kept
// the cells where they were while the axes followed the new origin: after a zoom, by the
// "Centre" button or by a zooming drag's move of zero pixels.
TEST(Hardening, CentringAfterAZoomMovesTheCellsWithTheOrigin)
{
    const std::function<void(TGraph3D&)> centrings[] = {
        [](TGraph3D& graph) { graph.Centre(); },
        [](TGraph3D& graph) {
            graph.SetMouseControl(mcZoom);
            graph.Perform(WM_LBUTTONDOWN, 0, MakeLParam(30, 30));
            graph.Perform(WM_MOUSEMOVE, 0, MakeLParam(30, 30));
            graph.Perform(WM_LBUTTONUP, 0, MakeLParam(30, 30));
        },
    };
    for (const auto& centre : centrings) {
        TGraph3D graph(nullptr);
        TRecordingCanvas canvas;
        graph.RedirectCanvas(&canvas);
        AddLineOfHeights(graph, 0, {0, 0, 0});
        AddLineOfHeights(graph, 1, {0, 1, 2});
        AddLineOfHeights(graph, 2, {0, 2, 4});
        TGraph3DInspector(graph).DrawGraph(canvas, false);
        graph.SetZoomX(2);
        graph.SetZoomY(2);
        TGraph3DInspector(graph).DrawGraph(canvas,
                                           false);  // scaled about the old origin, not centred
        const TPoint origin = graph.GetOrigin();

        centre(graph);
        TGraph3DInspector(graph).Recalculate();

        ASSERT_NE(graph.GetOrigin(), origin);
        for (const TTrapeze& cell : graph.GetTrapezes())
            for (const size_t n : {0u, 1u, 2u, 3u})
                EXPECT_EQ(cell.Screen[n], TGraph3DInspector(graph).Project(cell.Corners[n]))
                    << "corner " << n;
        graph.RedirectCanvas(nullptr);
    }
}

// The first recalculation after lines were added builds the mesh and then places and
// projects it. When placing failed (here the centre, normalised against a tiny fixed range,
// projects beyond the integers), the mesh counted as built, so the next recalculation
// skipped the placing and left the cells unprojected.
TEST(Hardening, RecalculationThatFailsAfterTheBuildIsRedoneInFull)
{
    TGraph3D graph(nullptr);
    graph.SetFixedScale(true);
    graph.SetFixedZMin(0);
    graph.SetFixedZMax(1e-36f);
    for (int32_t k = 0; k < 2; ++k) {
        auto line = std::make_unique<TGraphLine>(2);
        line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        line->EndPoint = Point3D(1, static_cast<float>(k), 0);
        line->SetValue(0, static_cast<float>(2 * k));
        line->SetValue(1, static_cast<float>(2 * k + 1));
        graph.AddLine(std::move(line));
    }
    try {
        TGraph3DInspector(graph).Recalculate();
        FAIL() << "the centre was placed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }

    graph.SetFixedScale(false);
    TGraph3DInspector(graph).Recalculate();

    ASSERT_EQ(graph.GetTrapezes().size(), 1u);
    const TTrapeze& cell = graph.GetTrapezes()[0];
    EXPECT_EQ(cell.Corners[3], Point3D(0, 100, 100 * 2.0f / 3));
    for (const size_t n : {0u, 1u, 2u, 3u})
        EXPECT_EQ(cell.Screen[n], TGraph3DInspector(graph).Project(cell.Corners[n]))
            << "corner " << n;
}
