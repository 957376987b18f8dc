// The fast raster path: its pixels against a per-pixel reference of its rule, for chosen and
// random shapes, and, through the raster canvas, against the QPainter path it stands in for.

#include "FastRaster.h"
#include "Inspector.h"
#include "RasterAccess.h"
#include "Workers.h"

#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace graph3d;

namespace
{

__extension__ typedef __int128 Wide;

constexpr uint32_t Background = 0xFF102030;
constexpr uint32_t Guard = 0xFFABCDEF;
constexpr uint32_t FillPixel = 0xFF0000FF;
constexpr uint32_t PenPixel = 0xFFFF0000;
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

// A Width × Height buffer inside a frame of guard pixels (longer rows, extra rows above and
// below) that no drawing may touch.
class TFramedBuffer
{
  public:
    static constexpr int32_t Margin = 4;

    TFramedBuffer(int32_t width, int32_t height)
        : FWidth(width), FHeight(height), FStride(width + 2 * Margin),
          FPixels(static_cast<size_t>(FStride * (height + 2 * Margin)), Guard)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                At(x, y) = Background;
    }

    TPixelBuffer View() { return TPixelBuffer{&At(0, 0), FWidth, FHeight, FStride}; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    uint32_t& At(int32_t x, int32_t y) { return FPixels[Index(x, y)]; }
    uint32_t At(int32_t x, int32_t y) const { return FPixels[Index(x, y)]; }

    bool GuardIntact() const
    {
        for (int32_t y = -Margin; y < FHeight + Margin; ++y)
            for (int32_t x = -Margin; x < FStride - Margin; ++x) {
                const bool inside = x >= 0 && x < FWidth && y >= 0 && y < FHeight;
                if (!inside && At(x, y) != Guard)
                    return false;
            }
        return true;
    }

  private:
    size_t Index(int32_t x, int32_t y) const
    {
        return static_cast<size_t>((y + Margin) * FStride + x + Margin);
    }

    int32_t FWidth, FHeight;
    ptrdiff_t FStride;
    std::vector<uint32_t> FPixels;
};

// floor(a / b) and ceil(a / b) for b > 0.
Wide FloorOf(Wide a, Wide b)
{
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
Wide CeilOf(Wide a, Wide b)
{
    return -FloorOf(-a, b);
}

// The reference: the rule of FastRaster.h, decided for one pixel at a time.

// Even-odd on the pixel's centre, counting the edges that cross its row strictly to its left.
// Doubled coordinates keep the centre whole.
bool RefInside(std::span<const TPoint> points, int64_t px, int64_t py)
{
    const Wide cx = 2 * Wide(px) + 1, cy = 2 * Wide(py) + 1;
    bool inside = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i], b = points[(i + 1) % points.size()];
        const Wide ax = 2 * Wide(a.x), ay = 2 * Wide(a.y), bx = 2 * Wide(b.x), by = 2 * Wide(b.y);
        if ((ay < cy) == (by < cy))
            continue;
        // (crossing - cx) * (by - ay): the crossing lies left of the centre when its sign
        // is the opposite of (by - ay)'s.
        const Wide scaled = (ax - cx) * (by - ay) + (cy - ay) * (bx - ax);
        if (by > ay ? scaled < 0 : scaled > 0)
            inside = !inside;
    }
    return inside;
}

bool RefOnSegment(TPoint a, TPoint b, int64_t px, int64_t py)
{
    const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const bool steep = std::abs(dy) > std::abs(dx);
    Wide aMajor = steep ? a.y : a.x, aMinor = steep ? a.x : a.y;
    Wide bMajor = steep ? b.y : b.x, bMinor = steep ? b.x : b.y;
    if (bMajor < aMajor) {
        std::swap(aMajor, bMajor);
        std::swap(aMinor, bMinor);
    }
    const Wide n = (steep ? py : px) - aMajor;
    const Wide minor = steep ? px : py;
    const Wide length = bMajor - aMajor, rise = bMinor - aMinor;
    if (n < 0 || n > length)
        return false;
    if (length == 0)
        return minor == aMinor;
    // Rising: the pixel r with r < y <= r + 1 for the line's y at n + 1/2. Otherwise: the
    // pixel holding the line's y at n.
    if (rise > 0)
        return minor == aMinor + CeilOf((2 * n + 1) * rise, 2 * length) - 1;
    return minor == aMinor + FloorOf(n * rise, length);
}

std::vector<uint32_t> ReferencePolygon(int32_t width, int32_t height,
                                       std::span<const TPoint> points, bool filled)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), Background);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y * width + x)];
            if (filled && RefInside(points, x, y))
                p = FillPixel;
            for (size_t i = 0; i < points.size(); ++i)
                if (RefOnSegment(points[i], points[(i + 1) % points.size()], x, y))
                    p = PenPixel;
        }
    return pixels;
}

std::vector<uint32_t> ReferenceLine(int32_t width, int32_t height, TPoint from, TPoint to)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), Background);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (RefOnSegment(from, to, x, y) && TPoint{x, y} != to)
                pixels[static_cast<size_t>(y * width + x)] = PenPixel;
    return pixels;
}

// The differing pixels, listed for the failure message.
std::string Differences(const TFramedBuffer& drawn, const std::vector<uint32_t>& expected)
{
    std::string list;
    int count = 0;
    for (int32_t y = 0; y < drawn.Height(); ++y)
        for (int32_t x = 0; x < drawn.Width(); ++x)
            if (drawn.At(x, y) != expected[static_cast<size_t>(y * drawn.Width() + x)] &&
                count++ < 12)
                list += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + list;
}

void ExpectPolygonAsReference(const std::vector<TPoint>& points, int32_t width = 40,
                              int32_t height = 30)
{
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "filled" : "outline only");
        TFramedBuffer buffer(width, height);
        TFastRaster raster;
        raster.Polygon(buffer.View(), points, filled ? std::optional(FillPixel) : std::nullopt,
                       PenPixel);
        EXPECT_EQ(Differences(buffer, ReferencePolygon(width, height, points, filled)), "");
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

void ExpectLineAsReference(TPoint from, TPoint to, int32_t width = 40, int32_t height = 30)
{
    TFramedBuffer buffer(width, height);
    TFastRaster::Line(buffer.View(), from, to, PenPixel);
    EXPECT_EQ(Differences(buffer, ReferenceLine(width, height, from, to)), "");
    EXPECT_TRUE(buffer.GuardIntact());
}

struct TPolygonCase {
    const char* Name;
    std::vector<TPoint> Points;
};

TEST(FastRasterPolygon, ChosenShapesMatchTheReference)
{
    const TPolygonCase cases[] = {
        {"convex quad", {{3, 2}, {30, 5}, {34, 25}, {6, 20}}},
        {"axis-aligned rectangle", {{5, 5}, {25, 5}, {25, 20}, {5, 20}}},
        {"concave arrow", {{2, 2}, {36, 14}, {2, 27}, {14, 14}}},
        {"bow-tie", {{4, 3}, {34, 26}, {34, 3}, {4, 26}}},
        {"pentagram with an even-odd hole", {{20, 1}, {31, 28}, {2, 10}, {38, 10}, {9, 28}}},
        {"edges through pixel centres", {{6, 8}, {4, 6}, {12, 5}, {3, 11}}},
        {"all points equal", {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
        {"one point", {{5, 6}}},
        {"two points", {{3, 4}, {25, 17}}},
        {"collinear points", {{2, 2}, {10, 6}, {18, 10}, {26, 14}}},
        {"zero-area triangle", {{2, 2}, {30, 16}, {16, 9}}},
        {"one-pixel sliver", {{2, 5}, {37, 6}, {2, 6}}},
        {"partly outside on every side", {{-10, -8}, {50, -3}, {45, 40}, {-6, 35}}},
        {"far outside", {{100, 100}, {200, 100}, {150, 300}}},
        {"far outside, covering the raster",
         {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}}},
        {"negative coordinates reaching in", {{-20, -20}, {10, 5}, {-3, 12}}},
        {"negative coordinates only", {{-20, -20}, {-1, -5}, {-8, -1}}},
        {"extreme corners", {{Min32, Min32}, {Max32, 7}, {12, Max32}}},
        {"huge thin wedge across", {{-2000000000, 10}, {2000000000, 20}, {2000000000, 23}}},
        {"spike from far away", {{20, 15}, {Max32, Min32}, {Min32, Max32}}},
    };
    for (const TPolygonCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectPolygonAsReference(c.Points);
    }
}

TEST(FastRasterLine, ChosenLinesMatchTheReference)
{
    const std::pair<TPoint, TPoint> cases[] = {
        {{5, 5}, {5, 5}},      // no pixel at all: the only one is the end
        {{5, 5}, {6, 5}},      // only the start
        {{0, 29}, {39, 29}},   // along the last row
        {{39, 29}, {39, 0}},   // up the last column
        {{-5, -5}, {-5, 40}},  // wholly outside
        {{0, -1}, {39, -1}},       {{-1000, -500}, {1000, 540}}, {{Min32, Min32}, {Max32, Max32}},
        {{Min32, 3}, {Max32, 25}},  // long and nearly flat: the visible part must sit exactly
        {{5, Min32}, {30, Max32}},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                     std::to_string(to.x) + "," + std::to_string(to.y));
        ExpectLineAsReference(from, to);
    }
}

// Every direction, both ways: octants, axes, diagonals, and the steps between.
TEST(FastRasterLine, EveryDirectionBothWaysMatchesTheReference)
{
    const TPoint centre{20, 15};
    for (int32_t dx = -14; dx <= 14; ++dx)
        for (int32_t dy = -14; dy <= 14; ++dy) {
            if (std::max(std::abs(dx), std::abs(dy)) != 14)
                continue;
            const TPoint end{centre.x + dx, centre.y + dy};
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
            ExpectLineAsReference(centre, end);
            ExpectLineAsReference(end, centre);
        }
}

std::string Describe(std::span<const TPoint> points)
{
    std::string text;
    for (const TPoint& p : points)
        text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

std::vector<TPoint> RandomPolygon(std::mt19937& random, int32_t low, int32_t high)
{
    std::uniform_int_distribution<int32_t> count(3, 6), coordinate(low, high);
    std::vector<TPoint> points(static_cast<size_t>(count(random)));
    for (TPoint& p : points)
        p = TPoint{coordinate(random), coordinate(random)};
    return points;
}

TEST(FastRasterPolygon, RandomShapesMatchTheReference)
{
    std::mt19937 random(20240601);
    for (int i = 0; i < 1500; ++i) {
        // Mostly near the raster, so edges cross its borders; some with any coordinates.
        const auto points =
            i % 10 == 9 ? RandomPolygon(random, Min32, Max32) : RandomPolygon(random, -12, 50);
        SCOPED_TRACE("random polygon" + Describe(points));
        ExpectPolygonAsReference(points, 37, 29);
        if (HasFailure())
            return;
    }
}

// Polygons with every point in the buffer take a path of their own, with a narrower one for
// those small enough for a bit mask per row (up to 62 pixels across).
TEST(FastRasterPolygon, RandomShapesWithinTheBufferMatchTheReference)
{
    std::mt19937 random(314);
    for (int i = 0; i < 1500; ++i) {
        const bool wide = i % 10 == 9;
        const auto points = wide ? RandomPolygon(random, 0, 69) : RandomPolygon(random, 0, 28);
        SCOPED_TRACE("random polygon" + Describe(points));
        if (wide)
            ExpectPolygonAsReference(points, 75, 70);
        else
            ExpectPolygonAsReference(points, 37, 29);
        if (HasFailure())
            return;
    }
}

// Points within two pixels either way, as the cells of a dense mesh are: they take a path
// of their own too, anywhere in the buffer including its last row and column.
TEST(FastRasterPolygon, RandomShapesWithinTwoPixelsMatchTheReference)
{
    std::mt19937 random(2718);
    std::uniform_int_distribution<int32_t> x(-1, 8), y(-1, 6), offset(0, 1), count(1, 7);
    for (int i = 0; i < 3000; ++i) {
        const TPoint corner{x(random), y(random)};
        std::vector<TPoint> points(static_cast<size_t>(count(random)));
        for (TPoint& p : points)
            p = TPoint{corner.x + offset(random), corner.y + offset(random)};
        SCOPED_TRACE("tiny polygon" + Describe(points));
        ExpectPolygonAsReference(points, 8, 6);
        if (HasFailure())
            return;
    }
}

TEST(FastRasterLine, RandomLinesMatchTheReference)
{
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const auto ends =
            i % 10 == 9 ? RandomPolygon(random, Min32, Max32) : RandomPolygon(random, -12, 50);
        SCOPED_TRACE("random line " + std::to_string(i));
        ExpectLineAsReference(ends[0], ends[1], 37, 29);
        if (HasFailure())
            return;
    }
}

// A band of the buffer (rows Top..Height-1) gets the whole buffer's pixels in its rows and
// nothing outside them, for shapes across its borders, within it and far away.
TEST(FastRasterBand, ABandDrawsExactlyItsRowsOfTheWholePicture)
{
    constexpr int32_t Width = 37, Height = 29;
    const std::pair<int32_t, int32_t> bands[] = {{0, 1}, {0, 11}, {11, 12}, {11, 20}, {28, 29}};
    std::mt19937 random(4242);
    for (int i = 0; i < 600; ++i) {
        const auto points = i % 10 == 9   ? RandomPolygon(random, Min32, Max32)
                            : i % 10 == 8 ? RandomPolygon(random, 9, 22)
                                          : RandomPolygon(random, -12, 50);
        const bool line = i % 3 == 0, filled = i % 2 == 0;
        SCOPED_TRACE((line ? "line" : "polygon") + Describe(points));
        const auto expected = line ? ReferenceLine(Width, Height, points[0], points[1])
                                   : ReferencePolygon(Width, Height, points, filled);
        for (const auto& [top, bottom] : bands) {
            SCOPED_TRACE("rows " + std::to_string(top) + " to " + std::to_string(bottom));
            TFramedBuffer buffer(Width, Height);
            TPixelBuffer rows = buffer.View();
            rows.Top = top;
            rows.Height = bottom;
            TFastRaster raster;
            if (line)
                TFastRaster::Line(rows, points[0], points[1], PenPixel);
            else
                raster.Polygon(rows, points, filled ? std::optional(FillPixel) : std::nullopt,
                               PenPixel);
            auto inBand = expected;
            for (int32_t y = 0; y < Height; ++y)
                if (y < top || y >= bottom)
                    std::fill_n(inBand.begin() + y * Width, Width, Background);
            EXPECT_EQ(Differences(buffer, inBand), "");
            EXPECT_TRUE(buffer.GuardIntact());
        }
        if (HasFailure())
            return;
    }
}

// A list of polygons of every kind the bands meet: mostly small cells of four points, some of
// three, five or six, some reaching far outside the buffer (steps between points longer than
// 16 bits), some not drawn or without points; pen and fill colours of their own.
class TMixedList final : public TPolygonList
{
  public:
    TMixedList(size_t count, uint32_t seed, bool ownFills) : FOwnFills(ownFills)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int32_t> x(-20, 220), y(-20, 170), step(-4, 9);
        FPolygons.resize(count);
        for (size_t i = 0; i < count; ++i) {
            TPolygon& p = FPolygons[i];
            p.Colors = {static_cast<TColor>(random() & 0xFFFFFF),
                        static_cast<TColor>(random() & 0xFFFFFF)};
            const uint32_t kind = random() % 100;
            p.Drawn = kind != 0;
            if (kind == 1)
                continue;  // drawn without points
            if (kind < 5) {
                p.Points =
                    RandomPolygon(random, kind == 2 ? Min32 : -40000, kind == 2 ? Max32 : 40000);
            } else if (kind < 10) {
                p.Points = RandomPolygon(random, -20, 200);
            } else {
                const TPoint first{x(random), y(random)};
                p.Points = {first,
                            {first.x + step(random), first.y + step(random)},
                            {first.x + step(random), first.y + step(random)},
                            {first.x + step(random), first.y + step(random)}};
            }
        }
    }

    size_t Count() const override { return FPolygons.size(); }
    bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
              TPolygonRoom& /*Room*/) const override
    {
        Points = FPolygons[I].Points;
        Colors = FPolygons[I].Colors;
        return FPolygons[I].Drawn;
    }
    bool OwnFills() const override { return FOwnFills; }

  private:
    struct TPolygon {
        std::vector<TPoint> Points;
        TPolygonColors Colors;
        bool Drawn = true;
    };
    std::vector<TPolygon> FPolygons;
    bool FOwnFills;
};

// The bands, whatever their number, draw every pixel as the list drawn polygon by polygon on
// the whole buffer, at pixel ratios 1 and 2, with own fills, the brush's or none, and report
// the colours of the last polygon drawn.
TEST(FastCanvasPath, BandsDrawTheListAsPolygonByPolygon)
{
    constexpr int32_t Width = 211, Height = 163;
    const struct {
        const char* Name;
        bool OwnFills;
        TBrush Brush;
        double Ratio;
    } cases[] = {
        {"own fills", true, TBrush{}, 1},
        {"brush fill", false, TBrush{clGreen, bsSolid}, 1},
        {"no fill", false, TBrush{clGreen, bsClear}, 1},
        {"own fills, ratio 2", true, TBrush{}, 2},
        {"no fill, ratio 1.5", false, TBrush{clGreen, bsClear}, 1.5},
    };
    // Several pieces of the sort into bands, the last a short one.
    const TMixedList lists[] = {{70000, 17, false}, {70000, 17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMixedList& list = lists[c.OwnFills ? 1 : 0];
        const TDeviceScale scale{c.Ratio};
        const int32_t width = scale(Width), height = scale(Height);

        TFramedBuffer expected(width, height);
        TFastRaster raster;
        const std::optional<uint32_t> brushFill =
            c.Brush.Style == bsSolid ? std::optional(PixelOf(c.Brush.Color)) : std::nullopt;
        std::optional<TPolygonColors> last;
        for (size_t i = 0; i < list.Count(); ++i) {
            std::span<const TPoint> points;
            TPolygonColors colors;
            TPolygonRoom room;
            if (!list.Item(i, points, colors, room) || points.empty())
                continue;
            std::vector<TPoint> device;
            for (const TPoint& p : points)
                device.push_back(TPoint{scale(p.x), scale(p.y)});
            raster.Polygon(expected.View(), device,
                           c.OwnFills ? std::optional(PixelOf(colors.Fill)) : brushFill,
                           PixelOf(colors.Pen));
        }
        for (size_t i = list.Count(); i-- > 0 && !last;) {
            std::span<const TPoint> points;
            TPolygonColors colors;
            TPolygonRoom room;
            if (list.Item(i, points, colors, room))
                last = colors;
        }

        for (const int32_t threads : {1, 3, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            TFramedBuffer buffer(width, height);
            TFastCanvasPath path(ColorToRGB);
            const auto drawn =
                path.Polygons(buffer.View(), c.Brush, list, platform::TWorkers(threads), scale);
            ASSERT_TRUE(drawn.has_value());
            EXPECT_EQ(drawn->Pen, last->Pen);
            EXPECT_EQ(drawn->Fill, last->Fill);
            std::vector<uint32_t> pixels;
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    pixels.push_back(expected.At(x, y));
            EXPECT_EQ(Differences(buffer, pixels), "");
            EXPECT_TRUE(buffer.GuardIntact());
        }
    }
}

// --- through the raster canvas ------------------------------------------------------------

TEST(FastCanvasPath, TakesSolidOnePixelPensOnly)
{
    struct TCase {
        const char* Name;
        TPen Pen;
        bool Enabled;
        bool Taken;
    };
    const TCase cases[] = {
        {"solid, one pixel", {clRed, psSolid, 1}, true, true},
        {"solid, width 0 draws one pixel", {clRed, psSolid, 0}, true, true},
        {"solid, two pixels", {clRed, psSolid, 2}, true, false},
        {"dashed", {clRed, psDash, 1}, true, false},
        {"fast path switched off", {clRed, psSolid, 1}, false, false},
    };
    const std::vector<TPoint> square{{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFramedBuffer buffer(12, 12);
        TFastCanvasPath path(ColorToRGB);
        path.SetEnabled(c.Enabled);
        EXPECT_EQ(path.Polygon(buffer.View(), c.Pen, TBrush{}, square), c.Taken);
        EXPECT_EQ(path.Line(buffer.View(), c.Pen, {1, 1}, {9, 5}), c.Taken);
        EXPECT_EQ(buffer.At(1, 1) == PixelOf(clRed), c.Taken);  // nothing drawn when declined
    }
}

std::vector<TColor> PixelsOf(const TBitmap& bitmap)
{
    std::vector<TColor> pixels;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Pixel(x, y));
    return pixels;
}

// The same primitive on a fresh white bitmap, through either path.
template <typename Draw>
std::vector<TColor> DrawnBy(bool fast, int32_t width, int32_t height, Draw draw)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    SetFastRasterEnabled(bitmap, fast);
    draw(bitmap.Canvas());
    return PixelsOf(bitmap);
}

// A line drawn leftwards: the fast path draws its start pixel, QPainter its end pixel.
TEST(FastCanvasPath, EachBitmapHasItsOwnSwitchAndACopyTakesIt)
{
    constexpr int32_t Width = 8, Height = 3;
    const auto draw = [](TBitmap& bitmap) {
        bitmap.Canvas().Pen.Color = clRed;
        bitmap.Canvas().MoveTo(6, 1);
        bitmap.Canvas().LineTo(1, 1);
    };
    TBitmap fast, painter;
    for (TBitmap* bitmap : {&fast, &painter})
        bitmap->SetSize(Width, Height);
    SetFastRasterEnabled(painter, false);
    EXPECT_TRUE(FastRasterEnabled(fast));
    EXPECT_FALSE(FastRasterEnabled(painter));
    draw(fast);
    draw(painter);
    EXPECT_EQ(fast.Pixel(6, 1), clRed);
    EXPECT_EQ(fast.Pixel(1, 1), clWhite);
    EXPECT_EQ(painter.Pixel(6, 1), clWhite);
    EXPECT_EQ(painter.Pixel(1, 1), clRed);

    TBitmap copy(painter);
    EXPECT_FALSE(FastRasterEnabled(copy));
    copy = fast;
    EXPECT_TRUE(FastRasterEnabled(copy));
    draw(copy);
    EXPECT_EQ(copy.Pixel(1, 1), clWhite);
}

TEST(FastCanvasPath, SystemColoursResolveAsOnTheQPainterPath)
{
    const auto draw = [](TCanvas& canvas) {
        canvas.Pen.Color = clBtnShadow;
        canvas.Brush.Color = clBtnFace;
        canvas.Polygon(std::vector<TPoint>{{2, 2}, {20, 3}, {18, 15}, {3, 12}});
    };
    for (const bool fast : {true, false}) {
        const auto pixels = DrawnBy(fast, 24, 18, draw);
        EXPECT_EQ(pixels[2 * 24 + 2], ColorToRGB(clBtnShadow));
        EXPECT_EQ(pixels[8 * 24 + 10], ColorToRGB(clBtnFace));
    }
}

// Lines within the bitmap drawn towards larger coordinates along their longer axis get
// QPainter's pixels exactly. Drawn the other way, QPainter draws the end pixel and leaves out
// the start. (QPainter cuts lines that leave the bitmap at its border first, which moves
// their pixels slightly.)
TEST(FastCanvasPath, SolidLinesMatchQPainterUpToTheEndPixel)
{
    std::mt19937 random(99);
    constexpr int32_t Width = 40, Height = 30;
    std::uniform_int_distribution<int32_t> coordinate(0, Height - 1);
    for (int i = 0; i < 400; ++i) {
        const TPoint from{coordinate(random), coordinate(random)};
        const TPoint to{coordinate(random), coordinate(random)};
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                     std::to_string(to.x) + "," + std::to_string(to.y));
        const auto draw = [&](TCanvas& canvas) {
            canvas.Pen.Color = clRed;
            canvas.MoveTo(from.x, from.y);
            canvas.LineTo(to.x, to.y);
        };
        const auto fast = DrawnBy(true, Width, Height, draw);
        auto expected = fast;
        const bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
        const bool backwards = steep ? to.y < from.y : to.x < from.x;
        if (backwards) {
            expected[static_cast<size_t>(from.y * Width + from.x)] = clWhite;
            expected[static_cast<size_t>(to.y * Width + to.x)] = clRed;
        }
        ASSERT_EQ(DrawnBy(false, Width, Height, draw), expected);
    }
}

// The pixels of `points` (inside and outline by the reference rule), grown by one pixel.
void MarkNear(std::vector<bool>& mask, int32_t width, int32_t height,
              std::span<const TPoint> points)
{
    int64_t left = Max32, top = Max32, right = Min32, bottom = Min32;
    for (const TPoint& p : points) {
        left = std::min<int64_t>(left, p.x);
        right = std::max<int64_t>(right, p.x);
        top = std::min<int64_t>(top, p.y);
        bottom = std::max<int64_t>(bottom, p.y);
    }
    for (int64_t y = std::max<int64_t>(top, 0); y <= std::min<int64_t>(bottom, height - 1); ++y)
        for (int64_t x = std::max<int64_t>(left, 0); x <= std::min<int64_t>(right, width - 1);
             ++x) {
            bool covered = RefInside(points, x, y);
            for (size_t i = 0; i < points.size() && !covered; ++i)
                covered = RefOnSegment(points[i], points[(i + 1) % points.size()], x, y);
            if (!covered)
                continue;
            for (int64_t v = std::max<int64_t>(y - 1, 0); v <= std::min<int64_t>(y + 1, height - 1);
                 ++v)
                for (int64_t u = std::max<int64_t>(x - 1, 0);
                     u <= std::min<int64_t>(x + 1, width - 1); ++u)
                    mask[static_cast<size_t>(v * width + u)] = true;
        }
}

// QPainter leaves out some corners that the fast path draws, and its joins between edges
// move a few outline pixels by one; elsewhere, for polygons within the bitmap, the two agree.
TEST(FastCanvasPath, PolygonsDifferFromQPainterOnlyNextToTheOutline)
{
    std::mt19937 random(5);
    constexpr int32_t Width = 37, Height = 29;
    size_t differing = 0, painted = 0;
    for (int i = 0; i < 600; ++i) {
        const auto points = RandomPolygon(random, 0, Height - 1);
        const bool filled = i % 2 == 0;
        SCOPED_TRACE("random polygon" + Describe(points));
        const auto draw = [&](TCanvas& canvas) {
            canvas.Pen.Color = clRed;
            canvas.Brush.Color = clBlue;
            canvas.Brush.Style = filled ? bsSolid : bsClear;
            canvas.Polygon(points);
        };
        const auto fast = DrawnBy(true, Width, Height, draw);
        const auto painter = DrawnBy(false, Width, Height, draw);
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                const size_t k = static_cast<size_t>(y * Width + x);
                painted += painter[k] != clWhite;
                if (fast[k] == painter[k])
                    continue;
                ++differing;
                bool nearOutline = false;
                for (int32_t v = y - 1; v <= y + 1; ++v)
                    for (int32_t u = x - 1; u <= x + 1; ++u)
                        for (size_t e = 0; e < points.size(); ++e)
                            nearOutline =
                                nearOutline ||
                                RefOnSegment(points[e], points[(e + 1) % points.size()], u, v);
                ASSERT_TRUE(nearOutline) << "pixel " << x << "," << y;
            }
    }
    EXPECT_LT(differing * 20, painted);  // under 5 % of the painted pixels
}

// A mesh of cells sharing their corners, each cell drawn by either path at random: every
// pixel whose centre lies inside the mesh is painted.
TEST(FastCanvasPath, MeshCellsMeetWithoutGapsWhateverTheMixOfPaths)
{
    constexpr int32_t Columns = 14, Rows = 11, Width = 64, Height = 52;
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> jitter(-2, 2);
    std::vector<TPoint> corners;
    for (int32_t r = 0; r <= Rows; ++r)
        for (int32_t c = 0; c <= Columns; ++c)
            corners.push_back({3 + 4 * c + jitter(random), 3 + 4 * r + jitter(random)});
    const auto corner = [&](int32_t c, int32_t r) {
        return corners[static_cast<size_t>(r * (Columns + 1) + c)];
    };

    TBitmap bitmap;
    bitmap.SetSize(Width, Height);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clYellow;
    std::vector<std::vector<TPoint>> cells;
    std::bernoulli_distribution fast(0.5);
    for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < Columns; ++c) {
            cells.push_back(
                {corner(c, r), corner(c + 1, r), corner(c + 1, r + 1), corner(c, r + 1)});
            canvas.Pen.Color = (r + c) % 2 ? clRed : clBlue;
            SetFastRasterEnabled(bitmap, fast(random));
            canvas.Polygon(cells.back());
        }
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            bool inside = false;
            for (const auto& cell : cells)
                inside = inside || RefInside(cell, x, y);
            if (inside) {
                ASSERT_NE(bitmap.Pixel(x, y), clWhite) << "gap at " << x << "," << y;
            }
        }
}

// The demonstration surface drawn in full both ways. Pixels may differ only next to the
// cells' outlines (see above) and at the two ends of solid lines (frame, axes).
TEST(FastCanvasPath, DemoSurfaceDiffersFromQPainterOnlyNearTheCells)
{
    constexpr int32_t Width = 497, Height = 479;
    TGraph3D graph(nullptr);
    graph.SetSize(Width, Height);
    AddDemoSurface(graph);
    TBitmap fast, painter;
    fast.SetSize(Width, Height);
    painter.SetSize(Width, Height);
    SetFastRasterEnabled(painter, false);
    TGraph3DInspector(graph).DrawGraph(fast.Canvas(), false);
    TGraph3DInspector(graph).DrawGraph(painter.Canvas(), false);
    TRecordingCanvas recording(TRect{0, 0, Width, Height});
    TGraph3DInspector(graph).DrawGraph(recording, false);

    std::vector<bool> allowed(static_cast<size_t>(Width * Height), false);
    size_t cells = 0;
    for (const TDrawRecord& r : recording.Polygons()) {
        MarkNear(allowed, Width, Height, r.Points);
        ++cells;
    }
    ASSERT_EQ(cells, graph.GetTrapezes().size());
    for (const TDrawRecord& r : recording.Lines())
        if (r.Pen.Style == psSolid)
            for (const TPoint& p : r.Points)
                if (p.x >= 0 && p.x < Width && p.y >= 0 && p.y < Height)
                    allowed[static_cast<size_t>(p.y * Width + p.x)] = true;

    const auto a = PixelsOf(fast), b = PixelsOf(painter);
    size_t differing = 0;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            const size_t k = static_cast<size_t>(y * Width + x);
            if (a[k] == b[k])
                continue;
            ++differing;
            EXPECT_TRUE(allowed[k]) << "pixel " << x << "," << y;
        }
    RecordProperty("DifferingPixels", static_cast<int>(differing));
    EXPECT_LT(differing * 100, a.size());  // under 1 %
}

}  // namespace
