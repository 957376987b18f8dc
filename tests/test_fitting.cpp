// Fit on the control: the largest zoom at which the box, the axes with their labels, the
// ticks and the colour bar fit the picture less a margin of 4 % on each side, with equal
// pixel scales across and up, centred; the angles kept, the pan discarded.

#include "support/DemoGraph.h"

#include "Inspector.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace graph3d;

namespace
{

struct TBox {
    int32_t Left, Top, Right, Bottom;  // right and bottom excluded
};

// The pixels that are not the background, left of Limit.
TBox DrawnPixels(const TBitmap& Picture, TColor Background, int32_t Limit)
{
    TBox Box{Picture.Width(), Picture.Height(), 0, 0};
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (int32_t x = 0; x < std::min(Limit, Picture.Width()); ++x)
            if (Picture.Pixel(x, y) != Background) {
                Box.Left = std::min(Box.Left, x);
                Box.Top = std::min(Box.Top, y);
                Box.Right = std::max(Box.Right, x + 1);
                Box.Bottom = std::max(Box.Bottom, y + 1);
            }
    return Box;
}

int32_t Margin(int32_t Length)
{
    return (Length * 4 + 99) / 100;
}

}  // namespace

// The elevation-like grid from two sides, plain, with ticks, and with ticks and the colour
// bar: everything drawn lies inside the margins, and touches them (within 2 pixels) on at
// least one side. The angles stay; the pan is gone; the scales are equal.
TEST(Fitting, PictureFillsTheAreaLessItsMargins)
{
    const struct {
        int32_t Theta, Phi;
        bool Ticks, Bar;
        int32_t Width, Height;
    } cases[] = {
        {60, 330, false, false, 500, 480}, {40, 330, false, false, 500, 480},
        {60, 330, true, false, 500, 480},  {40, 330, true, false, 500, 480},
        {60, 330, true, true, 640, 480},   {40, 330, true, true, 640, 480},
        {60, 330, true, false, 800, 300},  {40, 330, true, true, 300, 700},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        graph.SetSize(c.Width, c.Height);
        graph.SetColor(clWhite);
        graph.SetShowFrame(false);
        graph.SetUseColors(true);
        graph.SetColorMap("viridis");
        graph.SetCellStyle(csFilled);
        graph.SetShowTicks(c.Ticks);
        graph.SetShowColorBar(c.Bar);
        graph.SetTheta(c.Theta);
        graph.SetPhi(c.Phi);
        graph.SetData(60, 70, ElevationSamples(60, 70));
        graph.Paint();
        graph.SetPan(Point(13, -7));
        graph.Fit();
        EXPECT_EQ(graph.GetTheta(), c.Theta);
        EXPECT_EQ(graph.GetPhi(), c.Phi);
        EXPECT_EQ(graph.GetPan(), Point(0, 0));
        EXPECT_EQ(graph.GetScaleX(), graph.GetScaleY());

        TGraph3DInspector g(graph);
        const std::optional<TColorBarLayout> Bar = g.ColorBar();
        ASSERT_EQ(Bar.has_value(), c.Bar);
        const int32_t AreaWidth = Bar ? Bar->PlotArea.right : c.Width;
        const std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);
        const TBox Box = DrawnPixels(*Picture, clWhite, AreaWidth);
        const int32_t mx = Margin(AreaWidth), my = Margin(c.Height);
        const std::string Case = "θ " + std::to_string(c.Theta) + (c.Ticks ? " ticks" : "") +
                                 (c.Bar ? " bar" : "") + " " + std::to_string(c.Width) + "x" +
                                 std::to_string(c.Height);
        EXPECT_GE(Box.Left, mx) << Case;
        EXPECT_GE(Box.Top, my) << Case;
        EXPECT_LE(Box.Right, AreaWidth - mx) << Case;
        EXPECT_LE(Box.Bottom, c.Height - my) << Case;
        const bool Touches = Box.Left - mx <= 2 || Box.Top - my <= 2 ||
                             AreaWidth - mx - Box.Right <= 2 || c.Height - my - Box.Bottom <= 2;
        EXPECT_TRUE(Touches) << Case << ": " << Box.Left << "," << Box.Top << " - " << Box.Right
                             << "," << Box.Bottom;
        // Centred: the spare room is shared between the sides.
        EXPECT_LE(std::abs((Box.Left - mx) - (AreaWidth - mx - Box.Right)), 4) << Case;
        EXPECT_LE(std::abs((Box.Top - my) - (c.Height - my - Box.Bottom)), 4) << Case;
    }
}

// A wide picture keeps the plot's proportions: the zooms differ, the pixel scales do not,
// and the plot is as tall as the height allows rather than as wide as the width.
TEST(Fitting, WidePictureKeepsEqualScales)
{
    TGraph3D graph(nullptr);
    graph.SetSize(800, 300);
    graph.SetData(60, 70, ElevationSamples(60, 70));
    graph.Fit();
    EXPECT_EQ(graph.GetScaleX(), graph.GetScaleY());
    EXPECT_NE(graph.GetZoomX(), graph.GetZoomY());
    EXPECT_FLOAT_EQ(graph.GetZoomX() * 800, graph.GetZoomY() * 300);
    // Drawing keeps the fit: the scales come from the size and the zooms as they always do.
    graph.Paint();
    EXPECT_EQ(graph.GetScaleX(), graph.GetScaleY());
}

// Fit builds the mesh it fits; it fails as the build fails and leaves the view alone then.
TEST(Fitting, BuildsTheMeshFirstAndKeepsTheViewWhenTheBuildFails)
{
    TGraph3D graph(nullptr);
    graph.SetSize(400, 300);
    graph.SetData(60, 70, ElevationSamples(60, 70));
    EXPECT_FALSE(graph.GetMeshBuilt());
    graph.Fit();
    EXPECT_TRUE(graph.GetMeshBuilt());

    TGraph3D flat(nullptr);
    flat.SetSize(400, 300);
    flat.SetData(2, 2, std::vector<float>{1, 1, 1, 1});
    const float Zoom = flat.GetZoomX();
    EXPECT_THROW(flat.Fit(), Exception);
    EXPECT_EQ(flat.GetZoomX(), Zoom);
}
