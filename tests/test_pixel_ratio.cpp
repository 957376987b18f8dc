// Bitmaps and controls with a device pixel ratio above 1: the same shapes in the same
// places as at ratio 1, drawn in device pixels, with one-pixel lines one device pixel wide
// and text at the device's resolution; sizes, coordinates and the bitmap copy unchanged.

#include "FastRaster.h"
#include "PainterCanvas.h"
#include "RasterAccess.h"
#include "support/DemoGraph.h"

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/SysUtils.h>
#include <graph3d/qt/QtBridge.h>

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// The device pixels of a bitmap, as plain colours.
TColor DevicePixel(const TBitmap& bitmap, int x, int y)
{
    return FromQColor(QColor(BitmapImage(bitmap).pixel(x, y)));
}

// One character per device pixel of a row: '.' for white, '#' for anything else.
std::string DeviceRow(const TBitmap& bitmap, int y)
{
    std::string row;
    for (int x = 0; x < BitmapImage(bitmap).width(); ++x)
        row += DevicePixel(bitmap, x, y) == clWhite ? '.' : '#';
    return row;
}

// Where the ratio-1 picture is one colour over a pixel and its eight neighbours, the
// ratio-2 picture has that colour over the pixel's 2 x 2 device pixels: the same shapes in
// the same places, whatever happens along their edges. With `only`, just the pixels of that
// colour are compared. Returns the device pixels that differ.
int64_t DifferencesAwayFromEdges(const QImage& one, const QImage& two, int64_t* compared,
                                 std::optional<QRgb> only = std::nullopt)
{
    int64_t differences = 0;
    *compared = 0;
    for (int y = 1; y + 1 < one.height(); ++y)
        for (int x = 1; x + 1 < one.width(); ++x) {
            const QRgb colour = one.pixel(x, y);
            bool uniform = !only || colour == *only;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = one.pixel(x + dx, y + dy) == colour;
            if (!uniform)
                continue;
            ++*compared;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    differences += two.pixel(2 * x + dx, 2 * y + dy) != colour;
        }
    return differences;
}

// Both ways of drawing: the fast path and QPainter.
class PixelRatioCanvas : public ::testing::TestWithParam<bool>
{
  protected:
    TBitmap Blank(int32_t width, int32_t height, double ratio) const
    {
        TBitmap bitmap;
        platform::SetFastRasterEnabled(bitmap, GetParam());
        bitmap.SetPixelRatio(ratio);
        bitmap.SetSize(width, height);
        return bitmap;
    }
};

TEST_P(PixelRatioCanvas, ShapesScaleAndOnePixelLinesStayOneDevicePixelWide)
{
    TBitmap b = Blank(8, 6, 2);
    ASSERT_EQ(b.Width(), 8);
    ASSERT_EQ(b.Height(), 6);
    ASSERT_EQ(BitmapImage(b).size(), QSize(16, 12));
    EXPECT_EQ(b.Canvas().ClipRect(), Rect(0, 0, 8, 6));

    // A square outlined in black, filled in red: its outline runs along the device pixels
    // of its corners, and the fill covers what lies between.
    b.Canvas().Pen.Color = clBlack;
    b.Canvas().Brush.Color = clRed;
    const TPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    b.Canvas().Polygon(square);
    EXPECT_EQ(DeviceRow(b, 1), "................");
    EXPECT_EQ(DeviceRow(b, 2), "..#########.....");
    EXPECT_EQ(DeviceRow(b, 5), "..#########.....");
    EXPECT_EQ(DeviceRow(b, 8), "..#########.....");
    EXPECT_EQ(DeviceRow(b, 9), "................");
    for (int y = 3; y < 8; ++y) {
        EXPECT_EQ(DevicePixel(b, 2, y), clBlack) << y;
        EXPECT_EQ(DevicePixel(b, 3, y), clRed) << y;
        EXPECT_EQ(DevicePixel(b, 9, y), clRed) << y;
        EXPECT_EQ(DevicePixel(b, 10, y), clBlack) << y;
    }
    EXPECT_EQ(b.Pixel(3, 2), clRed);  // a pixel of the bitmap is its top-left device pixel

    // A line keeps its length in the bitmap's pixels and its one device pixel of width;
    // the pen position stays in the bitmap's pixels.
    b.Canvas().Pen.Color = RGB(0, 160, 0);
    b.Canvas().MoveTo(0, 5);
    b.Canvas().LineTo(6, 5);
    EXPECT_EQ(b.Canvas().PenPos(), (TPoint{6, 5}));
    EXPECT_EQ(DeviceRow(b, 10), "############....");
    EXPECT_EQ(DeviceRow(b, 11), "................");
}

TEST_P(PixelRatioCanvas, TheSamePictureAsAtRatioOneScaledUp)
{
    const auto draw = [](TBitmap& b) {
        TCanvas& c = b.Canvas();
        c.Brush.Color = RGB(212, 208, 200);
        c.FillRect(Rect(0, 0, 60, 40));
        c.Pen.Color = clBlack;
        c.Brush.Color = clYellow;
        const TPoint cell[] = {{5, 5}, {40, 8}, {45, 30}, {9, 26}};
        c.Polygon(cell);
        c.Brush.Color = clBlue;
        const TPoint triangle[] = {{30, 2}, {58, 20}, {20, 38}};
        c.Polygon(triangle);
        c.Pen.Width = 3;
        c.MoveTo(2, 36);
        c.LineTo(50, 36);
    };
    TBitmap one = Blank(60, 40, 1);
    TBitmap two = Blank(60, 40, 2);
    draw(one);
    draw(two);
    int64_t compared = 0;
    EXPECT_EQ(DifferencesAwayFromEdges(BitmapImage(one), BitmapImage(two), &compared), 0);
    EXPECT_GT(compared, 1000);
}

TEST_P(PixelRatioCanvas, TextKeepsItsLayoutAndIsDrawnAtTheDevicesResolution)
{
    const auto write = [](TBitmap& b) {
        b.Canvas().Font.Color = clBlack;
        b.Canvas().Brush.Style = bsClear;
        b.Canvas().TextOut(4, 3, "Val (2.5E3 Pi)");
        return b.Canvas().PenPos();
    };
    TBitmap one = Blank(120, 24, 1);
    TBitmap two = Blank(120, 24, 2);
    EXPECT_EQ(write(one), write(two));
    // Glyphs merely scaled up would fill every 2 x 2 block with one colour; finer ones do not.
    const QImage& image = BitmapImage(two);
    int mixed = 0;
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const int dark = (image.pixel(x, y) != qRgb(255, 255, 255)) +
                             (image.pixel(x + 1, y) != qRgb(255, 255, 255)) +
                             (image.pixel(x, y + 1) != qRgb(255, 255, 255)) +
                             (image.pixel(x + 1, y + 1) != qRgb(255, 255, 255));
            inked += dark > 0;
            mixed += dark > 0 && dark < 4;
        }
    EXPECT_GT(inked, 20);
    EXPECT_GT(mixed, inked / 4);
}

INSTANTIATE_TEST_SUITE_P(FastAndPainter, PixelRatioCanvas, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Fast" : "Painter"; });

TEST(PixelRatio, ChangingTheRatioKeepsTheSizeAndThePictureScaled)
{
    TBitmap b;
    b.SetSize(4, 3);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRect(Rect(1, 1, 3, 2));
    b.SetPixelRatio(2);
    EXPECT_EQ(b.PixelRatio(), 2);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(DeviceRow(b, 1), "........");
    EXPECT_EQ(DeviceRow(b, 2), "..####..");
    EXPECT_EQ(DeviceRow(b, 3), "..####..");
    EXPECT_EQ(DeviceRow(b, 4), "........");

    // A resize keeps the ratio; a copy takes it on with the pixels.
    b.SetSize(5, 3);
    EXPECT_EQ(BitmapImage(b).size(), QSize(10, 6));
    TBitmap copy;
    copy.Assign(b);
    EXPECT_EQ(copy.PixelRatio(), 2);
    EXPECT_EQ(BitmapImage(copy), BitmapImage(b));

    // A fractional ratio rounds the device size.
    b.SetPixelRatio(1.5);
    EXPECT_EQ(BitmapImage(b).size(), QSize(8, 5));
    EXPECT_EQ(b.Canvas().ClipRect(), Rect(0, 0, 5, 3));
}

TEST(PixelRatio, ARatioOutsideOneToSixteenIsRefusedAndChangesNothing)
{
    TBitmap b;
    b.SetSize(4, 3);
    b.SetPixelRatio(2);
    for (const double ratio : {0.5, 0.0, -1.0, 17.0, std::nan("")}) {
        try {
            b.SetPixelRatio(ratio);
            ADD_FAILURE() << ratio;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().rfind("Invalid pixel ratio: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(b.PixelRatio(), 2);
        EXPECT_EQ(BitmapImage(b).size(), QSize(8, 6));
    }
}

TEST(PixelRatio, ColourReplacingCopyWorksOnDevicePixels)
{
    TBitmap b;
    b.SetPixelRatio(2);
    b.SetSize(6, 4);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRect(Rect(0, 0, 6, 4));
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().BrushCopy(Rect(1, 1, 4, 3), b, Rect(1, 1, 4, 3), clRed);
    EXPECT_EQ(DeviceRow(b, 1), "############");
    EXPECT_EQ(DeviceRow(b, 2), "##......####");
    EXPECT_EQ(DeviceRow(b, 5), "##......####");
    EXPECT_EQ(DeviceRow(b, 6), "############");
}

// The vector canvas of the export copies from a finer bitmap the part of the picture asked
// for, at the bitmap's full resolution.
TEST(PixelRatio, TheVectorCanvasCopiesTheSourcesDevicePixels)
{
    TBitmap source;
    source.SetPixelRatio(2);
    source.SetSize(6, 4);
    source.Canvas().Brush.Color = clRed;
    source.Canvas().FillRect(Rect(0, 0, 6, 4));
    source.Canvas().Brush.Color = clBlue;
    source.Canvas().FillRect(Rect(3, 2, 6, 4));

    QImage target(12, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        platform::TPainterCanvas canvas(painter, 12, 8, std::nullopt);
        canvas.Brush.Color = clWhite;
        canvas.BrushCopy(Rect(0, 0, 12, 8), source, Rect(0, 0, 6, 4), clRed);
    }
    EXPECT_EQ(target.pixel(5, 3), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(6, 4), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(11, 7), qRgb(0, 0, 255));
}

// The demonstration surface with its axes, labels and caption.
class PixelRatioGraph : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Graph.SetSize(300, 220);
        AddDemoSurface(Graph);
        Graph.SetCaption("Ratio");
        Graph.SetUseColors(true);
    }

    TGraph3D Graph{nullptr};
};

TEST_F(PixelRatioGraph, TheSameCellsInTheSamePlacesAndTheCopyUnchanged)
{
    Graph.Paint();
    const QImage one = BitmapImage(Graph.Surface()).copy();
    const auto copyOne = Graph.CopyToBitmap(true);

    Graph.SetPixelRatio(2);
    EXPECT_TRUE(Graph.PaintPending());
    Graph.PaintIfInvalid();
    EXPECT_EQ(Graph.Width(), 300);
    EXPECT_EQ(Graph.ClientRect(), Rect(0, 0, 300, 220));
    const QImage& two = BitmapImage(Graph.Surface());
    ASSERT_EQ(two.size(), QSize(600, 440));

    // Cells are outlined in their colour and filled in the control's: where many meet, the
    // coarse picture is all outlines, and the finer one shows the insides between them.
    // Wherever the coarse picture shows a cell's inside or the background, so does the
    // finer one.
    int64_t compared = 0;
    const int64_t differences =
        DifferencesAwayFromEdges(one, two, &compared, ToQColor(Graph.Color()).rgb());
    EXPECT_GT(compared, 300 * 220 / 2);
    EXPECT_EQ(differences, 0) << differences << " of " << compared;

    const auto copyTwo = Graph.CopyToBitmap(true);
    EXPECT_EQ(copyTwo->PixelRatio(), 1);
    EXPECT_EQ(BitmapImage(*copyTwo), BitmapImage(*copyOne));
}

// The vertical axis at the back is a dashed line one device pixel wide at ratio 2, where
// merely scaling the coarse picture would make it two.
TEST_F(PixelRatioGraph, TheVerticalAxisIsOneDevicePixelWide)
{
    Graph.SetUseColors(false);
    Graph.SetPixelRatio(2);
    Graph.Paint();
    const QImage& image = BitmapImage(Graph.Surface());
    const QRgb axis = ToQColor(Graph.GetAxesColor()).rgb();
    // The column with the most axis-coloured pixels is the vertical axis.
    int best = -1;
    int bestCount = 0;
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += image.pixel(x, y) == axis;
        if (count > bestCount) {
            best = x;
            bestCount = count;
        }
    }
    ASSERT_GT(bestCount, 60);
    // Along the axis's dashes, no row has a second pixel of the axis beside it.
    int dashRows = 0;
    for (int y = 2; y + 2 < image.height(); ++y) {
        bool dash = true;
        for (int dy = -2; dy <= 2; ++dy)
            dash = dash && image.pixel(best, y + dy) == axis;
        if (!dash)
            continue;
        ++dashRows;
        EXPECT_NE(image.pixel(best - 1, y), axis) << y;
        EXPECT_NE(image.pixel(best + 1, y), axis) << y;
    }
    EXPECT_GT(dashRows, 60);
}

// A grid large enough for the banded drawing shared between threads: at ratio 2 it gives
// the device pixels that drawing the cells one by one gives, in every cell style (the filled
// ones fill each cell in its own colour). (In the Threads suite, which the thread
// sanitizer's pass runs.)
TEST(Threads, TheBandedDrawingAtPixelRatio2GivesTheDevicePixelsOfOneByOne)
{
    for (const TCellStyle style : {csOutline, csFilled, csFilledOutlined}) {
        const auto draw = [style](int32_t threads) {
            TGraph3D graph(nullptr);
            graph.SetBounds(0, 0, 320, 240);
            graph.SetThreadCount(threads);
            graph.SetUseColors(true);
            graph.SetCellStyle(style);
            for (int32_t k = 0; k < 200; ++k) {
                auto line = std::make_unique<TGraphLine>(200);
                line->StartPoint = Point3D(0, static_cast<float>(k), 0);
                line->EndPoint = Point3D(199, static_cast<float>(k), 0);
                for (int32_t i = 0; i < 200; ++i) {
                    const float u = (i - 100) / 100.0f, v = (k - 100) / 100.0f;
                    line->SetValue(i, 1 - u * u - v * v);
                }
                graph.AddLine(std::move(line));
            }
            graph.SetPixelRatio(2);
            graph.Paint();
            return BitmapImage(graph.Surface()).copy();
        };
        const QImage one = draw(1);
        ASSERT_EQ(one.size(), QSize(640, 480));
        EXPECT_EQ(draw(4), one) << "style " << int{style};
    }
}

}  // namespace
