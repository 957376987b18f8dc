// The raster canvas and the bitmap: pixels of every primitive, state handling, and the
// colour-replacing copy.

#include "Workers.h"
#include "support/RecordingCanvas.h"
#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/SysUtils.h>

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Differs from the white that SetSize gives new pixels, so a test on this background can tell
// pixels left alone from pixels painted white.
constexpr TColor Green = RGB(0, 160, 0);

// A bitmap filled with one background colour.
TBitmap Blank(int32_t width, int32_t height, TColor background = clWhite)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    // The fill goes through the bitmap's own canvas and leaves its brush in the background colour,
    // so a test that fills in another colour sets the brush again.
    bitmap.Canvas().Brush.Color = background;
    bitmap.Canvas().FillRect(Rect(0, 0, width, height));
    return bitmap;
}

// One character per pixel of a row: '.' for the background, '#' for anything else.
std::string Row(const TBitmap& bitmap, int32_t y, TColor background = clWhite)
{
    std::string row;
    // The comparison is with the stored pixel, which holds a resolved colour: a system colour has
    // to pass through ColorToRGB before it is given as the background.
    for (int32_t x = 0; x < bitmap.Width(); ++x)
        row += bitmap.Pixel(x, y) == background ? '.' : '#';
    return row;
}

// Gathers the distinct colours in r, right and bottom left out. Comparing the result with a set of
// one colour therefore checks every pixel of the area at once. An area without pixels gives an
// empty set, and r must lie within the bitmap because Pixel throws outside it.
std::set<TColor> Colours(const TBitmap& bitmap, const TRect& r)
{
    std::set<TColor> colours;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            colours.insert(bitmap.Pixel(x, y));
    return colours;
}

TEST(RasterCanvas, FillRectLeavesOutRightAndBottom)
{
    TBitmap b = Blank(8, 5);
    b.Canvas().Brush.Color = clRed;
    // Columns 2 to 4 and rows 1 to 2 are filled: 5 - 2 = 3 pixels across and 3 - 1 = 2 down.
    b.Canvas().FillRect(Rect(2, 1, 5, 3));
    EXPECT_EQ(Row(b, 0), "........");
    EXPECT_EQ(Row(b, 1), "..###...");
    EXPECT_EQ(Row(b, 2), "..###...");
    EXPECT_EQ(Row(b, 3), "........");
    EXPECT_EQ(b.Pixel(2, 1), clRed);
}

TEST(RasterCanvas, FillRectWithAClearBrushOrNoAreaDrawsNothing)
{
    TBitmap b = Blank(6, 6);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRect(Rect(4, 1, 2, 5));  // right before left
    // The first fill had a solid brush but no area; this one has the whole area but a clear brush,
    // so each reason for drawing nothing is tried alone.
    b.Canvas().Brush.Style = bsClear;
    b.Canvas().FillRect(Rect(0, 0, 6, 6));
    EXPECT_EQ(Colours(b, Rect(0, 0, 6, 6)), std::set<TColor>{clWhite});
}

TEST(RasterCanvas, LineToLeavesOutTheEndPixelAndMovesThePen)
{
    TBitmap b = Blank(12, 6);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.MoveTo(1, 1);
    // Paints columns 1 to 8 and leaves column 9, although the pen moves there.
    c.LineTo(9, 1);
    EXPECT_EQ(Row(b, 1), ".########...");
    // The corner left out by the first line is the first pixel of this one, so joined lines have
    // neither a gap nor a pixel drawn twice.
    c.LineTo(9, 4);  // continues from (9, 1)
    EXPECT_EQ(b.Pixel(9, 1), clBlack);
    EXPECT_EQ(b.Pixel(9, 3), clBlack);
    EXPECT_EQ(b.Pixel(9, 4), clWhite);
    EXPECT_EQ(c.PenPos(), Point(9, 4));
}

TEST(RasterCanvas, ALineToThePenPositionDrawsNothing)
{
    TBitmap b = Blank(4, 4);
    b.Canvas().MoveTo(2, 2);
    // With the end pixel left out, a line of no length has not even its starting pixel.
    b.Canvas().LineTo(2, 2);
    EXPECT_EQ(Colours(b, Rect(0, 0, 4, 4)), std::set<TColor>{clWhite});
}

TEST(RasterCanvas, ADashedLineHasGapsAndASolidOneHasNone)
{
    TBitmap b = Blank(100, 3);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlue;
    c.Pen.Style = psDash;
    c.MoveTo(0, 0);
    c.LineTo(100, 0);
    c.Pen.Style = psSolid;
    c.MoveTo(0, 2);
    c.LineTo(100, 2);
    // Only a change from ink to gap and one from gap to ink are required, so the lengths of the
    // dashes are left open.
    const std::string dashed = Row(b, 0);
    EXPECT_NE(dashed.find("#."), std::string::npos) << dashed;
    EXPECT_NE(dashed.find(".#"), std::string::npos) << dashed;
    EXPECT_EQ(Row(b, 2), std::string(100, '#'));
}

TEST(RasterCanvas, APolygonIsFilledWithTheBrushAndOutlinedWithThePen)
{
    TBitmap b = Blank(12, 12);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clRed;
    const TPoint square[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
    c.Polygon(square);
    // The outline lies on columns and rows 2 and 9, so the inside is 3 to 8, which Rect(3, 3, 9,
    // 9) covers exactly.
    EXPECT_EQ(Colours(b, Rect(3, 3, 9, 9)), std::set<TColor>{clRed});
    for (const TPoint& corner : square)
        EXPECT_EQ(b.Pixel(corner.x, corner.y), clBlack) << "the outline is closed";
    EXPECT_EQ(b.Pixel(5, 2), clBlack);
    EXPECT_EQ(b.Pixel(2, 5), clBlack);
    EXPECT_EQ(b.Pixel(9, 5), clBlack);
    EXPECT_EQ(b.Pixel(5, 9), clBlack);
    EXPECT_EQ(Row(b, 1), "............");
    EXPECT_EQ(Row(b, 10), "............");
    // Unlike a filled rectangle, the polygon includes its right edge: columns 2 to 9 make eight
    // painted pixels.
    EXPECT_EQ(Row(b, 5), "..########..");
}

TEST(RasterCanvas, AClearBrushOutlinesAPolygonWithoutFillingIt)
{
    TBitmap b = Blank(12, 12, Green);
    TCanvas& c = b.Canvas();
    c.Brush.Style = bsClear;
    c.Pen.Color = clBlack;
    const TPoint square[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
    c.Polygon(square);
    EXPECT_EQ(Colours(b, Rect(3, 3, 9, 9)), std::set<TColor>{Green});
    EXPECT_EQ(b.Pixel(2, 5), clBlack);
}

TEST(RasterCanvas, APolygonIsFilledOddEven)
{
    // A five-pointed star drawn in one stroke: its middle is crossed twice, so stays empty.
    TBitmap b = Blank(41, 41);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clRed;
    const TPoint star[] = {{20, 0}, {32, 40}, {0, 14}, {40, 14}, {8, 40}};
    c.Polygon(star);
    // The outline winds twice round this point, so a fill by nonzero winding would paint it red;
    // odd-even counts two crossings and leaves it out.
    EXPECT_EQ(b.Pixel(20, 22), clWhite) << "the middle";
    // At y = 8 the two sides of the top point are at about x = 17.6 and 22.4, so x = 20 is clear
    // of the black outline.
    EXPECT_EQ(b.Pixel(20, 8), clRed) << "the top point";
}

TEST(RasterCanvas, SystemColoursAreResolvedThroughThePalette)
{
    TBitmap b = Blank(6, 6);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clBtnFace;
    c.FillRect(Rect(0, 0, 3, 6));
    c.Pen.Color = clBtnShadow;
    c.MoveTo(4, 0);
    c.LineTo(4, 6);
    // The bitmap stores the palette's colour and not the system colour's number, for the brush
    // here and for the pen below.
    EXPECT_EQ(b.Pixel(1, 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(b.Pixel(4, 1), ColorToRGB(clBtnShadow));
}

TEST(RasterCanvas, TextWithAClearBrushLeavesTheBackgroundAroundTheGlyphs)
{
    TBitmap b = Blank(80, 30, Green);
    TCanvas& c = b.Canvas();
    c.Brush.Style = bsClear;
    c.Font.Color = clBlack;
    c.TextOut(5, 5, "Val (30 Pi)");
    const std::set<TColor> colours = Colours(b, Rect(0, 0, 80, 30));
    // Exactly two colours means no blended edge pixels and no box painted behind the text.
    EXPECT_EQ(colours, (std::set<TColor>{Green, clBlack})) << "glyphs are not antialiased";
    EXPECT_EQ(Row(b, 4, Green), std::string(80, '.')) << "nothing above the top edge";
    EXPECT_EQ(Colours(b, Rect(0, 0, 5, 30)), std::set<TColor>{Green}) << "nothing left of it";
}

TEST(RasterCanvas, TextWithASolidBrushFillsItsBox)
{
    TBitmap b = Blank(80, 30, Green);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clYellow;
    c.Font.Color = clBlack;
    c.TextOut(5, 5, "X");
    EXPECT_EQ(b.Pixel(5, 5), clYellow) << "the box starts at the given point";
    EXPECT_EQ(b.Pixel(4, 5), Green);
    EXPECT_EQ(b.Pixel(5, 4), Green);
    EXPECT_GT(c.PenPos().x, 5) << "the pen moves to the end of the text";
    EXPECT_EQ(c.PenPos().y, 5);
    // The pen stops at the first column after the box, so the box's last column is one less and a
    // following text would join without a gap.
    EXPECT_EQ(b.Pixel(c.PenPos().x - 1, 5), clYellow);
    EXPECT_EQ(b.Pixel(c.PenPos().x, 5), Green);
}

// The rows of the bitmap that hold ink of the given colour.
int InkRows(const TBitmap& b, TColor ink)
{
    int rows = 0;
    // A row counts once however much ink it has, and only for an exact match of the colour, which
    // works because glyphs are not antialiased. Rows without ink are not counted even between
    // inked ones; the upright strokes of an "H" leave no such rows, so its count is the height of
    // the capital.
    for (int32_t y = 0; y < b.Height(); ++y)
        rows += Colours(b, Rect(0, y, b.Width(), y + 1)).count(ink) ? 1 : 0;
    return rows;
}

TEST(RasterCanvas, ANegativeFontHeightIsTheCharacterHeightInPixels)
{
    auto capitalHeight = [](int32_t height) {
        TBitmap b = Blank(100, 100);
        b.Canvas().Brush.Style = bsClear;
        b.Canvas().Font.Color = clBlack;
        b.Canvas().Font.Height = height;
        b.Canvas().TextOut(2, 2, "H");
        return InkRows(b, clBlack);
    };
    const int small = capitalHeight(-20);
    const int large = capitalHeight(-40);
    EXPECT_GE(small, 10);
    EXPECT_LE(small, 20);
    // Twice the font height gives about twice the capital height; three rows are allowed for
    // rounding to whole pixels.
    EXPECT_NEAR(large, 2 * small, 3);
}

TEST(RasterCanvas, BrushCopyReplacesExactlyOneColourWithTheBrush)
{
    TBitmap b = Blank(10, 4, clBtnFace);
    TCanvas& c = b.Canvas();
    // The system colour is resolved before the lowest bit is flipped; flipping it in the
    // unresolved value would name another system colour instead of a neighbouring shade.
    const TColor nearFace = ColorToRGB(clBtnFace) ^ 0x000001;
    c.Brush.Color = nearFace;
    c.FillRect(Rect(0, 1, 10, 2));
    c.Brush.Color = clRed;
    c.FillRect(Rect(0, 2, 10, 3));
    c.Brush.Color = clWhite;
    // Source and destination are the same bitmap and the same area, so each pixel is either
    // replaced where it stands or left as it was.
    c.BrushCopy(Rect(0, 0, 10, 4), b, Rect(0, 0, 10, 4), clBtnFace);
    EXPECT_EQ(Colours(b, Rect(0, 0, 10, 1)), std::set<TColor>{clWhite});
    EXPECT_EQ(Colours(b, Rect(0, 1, 10, 2)), std::set<TColor>{nearFace}) << "a near colour stays";
    EXPECT_EQ(Colours(b, Rect(0, 2, 10, 3)), std::set<TColor>{clRed});
    EXPECT_EQ(Colours(b, Rect(0, 3, 10, 4)), std::set<TColor>{clWhite});
}

TEST(RasterCanvas, BrushCopyCopiesBetweenPositionsAndBitmaps)
{
    TBitmap source = Blank(4, 4, clBlack);
    source.Canvas().Brush.Color = clRed;
    source.Canvas().FillRect(Rect(2, 2, 4, 4));
    TBitmap dest = Blank(8, 8);
    dest.Canvas().Brush.Color = clBlue;
    // Both areas are 2 x 2 and the shift is 3 each way: source (1, 1) lands on (4, 4) and source
    // (2, 2) on (5, 5).
    dest.Canvas().BrushCopy(Rect(4, 4, 6, 6), source, Rect(1, 1, 3, 3), clBlack);
    EXPECT_EQ(dest.Pixel(4, 4), clBlue) << "source (1, 1) was black";
    EXPECT_EQ(dest.Pixel(5, 5), clRed) << "source (2, 2)";
    EXPECT_EQ(dest.Pixel(3, 3), clWhite);
    EXPECT_EQ(dest.Pixel(6, 6), clWhite);
    EXPECT_EQ(source.Pixel(1, 1), clBlack) << "the source is unchanged";
}

TEST(RasterCanvas, ClipRectIsTheWholeBitmap)
{
    TBitmap b;
    b.SetSize(31, 17);
    EXPECT_EQ(b.Canvas().ClipRect(), Rect(0, 0, 31, 17));
}

TEST(Bitmap, SetSizeKeepsTheSharedPartAndWhitensTheRest)
{
    TBitmap b = Blank(4, 4, clRed);
    // One side grows while the other shrinks, so the part kept is 4 x 3 and the new columns 4 and
    // 5 are white.
    b.SetSize(6, 3);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(Colours(b, Rect(0, 0, 4, 3)), std::set<TColor>{clRed});
    EXPECT_EQ(Colours(b, Rect(4, 0, 6, 3)), std::set<TColor>{clWhite});
}

TEST(Bitmap, NegativeSizesBecomeEmptyAndDrawingOnItDoesNothing)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    // Only the negative side becomes 0. The height of 10 is kept, and the bitmap is empty because
    // one side is 0.
    b.SetSize(-5, 10);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Empty());
    TCanvas& c = b.Canvas();
    c.FillRect(Rect(0, 0, 10, 10));
    c.MoveTo(0, 0);
    c.LineTo(5, 5);
    c.TextOut(0, 0, "x");
    const TPoint p[] = {{0, 0}, {4, 0}, {4, 4}};
    c.Polygon(p);
    EXPECT_EQ(b.Height(), 10);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 0, 10));
}

TEST(Bitmap, AnImpossibleSizeFailsAndKeepsThePicture)
{
    TBitmap b = Blank(3, 3, clRed);
    // The failure must leave the old size and pixels in place, so a caller that catches the
    // exception still has a usable bitmap.
    EXPECT_THROW(b.SetSize(100000, 100000), Exception);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Pixel(2, 2), clRed);
}

TEST(Bitmap, PixelOutsideIsAnError)
{
    const TBitmap b = Blank(3, 2);
    // One point just beyond each edge: valid coordinates are 0 to 2 across and 0 to 1 down.
    for (const TPoint p : {Point(-1, 0), Point(3, 0), Point(0, 2), Point(0, -1)})
        EXPECT_THROW(b.Pixel(p.x, p.y), Exception) << p.x << "," << p.y;
}

TEST(Bitmap, AssignCopiesPixelsAndSizeButNotTheCanvasState)
{
    TBitmap source = Blank(5, 4, clRed);
    source.Canvas().Pen.Color = clBlue;
    TBitmap dest = Blank(2, 2);
    dest.Canvas().Pen.Color = clYellow;
    dest.Assign(source);
    EXPECT_EQ(dest.Width(), 5);
    EXPECT_EQ(dest.Height(), 4);
    EXPECT_EQ(dest.Pixel(4, 3), clRed);
    // Assign takes over the picture alone, whereas copy construction, tested below, brings the pen
    // along too.
    EXPECT_EQ(dest.Canvas().Pen.Color, clYellow);
}

TEST(Bitmap, CopiesAreIndependentOfTheOriginal)
{
    TBitmap original = Blank(4, 4);
    original.Canvas().Pen.Color = clBlue;
    TBitmap copy(original);
    EXPECT_EQ(copy.Canvas().Pen.Color, clBlue);
    copy.Canvas().Brush.Color = clRed;
    copy.Canvas().FillRect(Rect(0, 0, 4, 4));
    // Both bitmaps are painted after the copy, to show independence in each direction: the
    // original's (3, 3) stays white despite the red fill, and the copy's (0, 0) stays red despite
    // the black one.
    original.Canvas().Brush.Color = clBlack;
    original.Canvas().FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(original.Pixel(3, 3), clWhite);
    EXPECT_EQ(original.Pixel(0, 0), clBlack);
    EXPECT_EQ(copy.Pixel(0, 0), clRed);

    TBitmap assigned;
    assigned = copy;
    // The source of the assignment is painted afterwards, so pixels still shared with it would
    // show up yellow.
    copy.Canvas().Brush.Color = clYellow;
    copy.Canvas().FillRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(assigned.Pixel(1, 1), clRed);
}

TEST(Bitmap, OnChangeFollowsEveryPrimitive)
{
    TBitmap b = Blank(10, 10);
    int changes = 0;
    // Set after Blank has done its own fill, so counting starts at zero.
    b.SetOnChange([&] { ++changes; });
    TCanvas& c = b.Canvas();
    c.FillRect(Rect(0, 0, 2, 2));
    c.MoveTo(0, 0);
    EXPECT_EQ(changes, 1) << "moving the pen draws nothing";
    c.LineTo(5, 5);
    const TPoint p[] = {{0, 0}, {4, 0}, {4, 4}};
    c.Polygon(p);
    c.TextOut(1, 1, "a");
    c.BrushCopy(Rect(0, 0, 2, 2), b, Rect(0, 0, 2, 2), clWhite);
    // FillRect, LineTo, Polygon, TextOut and BrushCopy report once each; the polygon's fill and
    // outline together are one change.
    EXPECT_EQ(changes, 5);
}

TEST(SystemColours, FollowTheApplicationPalette)
{
    // The palette belongs to the whole application, so it has to be put back for later tests. The
    // checks are EXPECT and not ASSERT, so a failed one does not skip the restoring line at the
    // end.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    // Each role gets a colour of its own, so a system colour read from the wrong role fails its
    // check.
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    palette.setColor(QPalette::Light, QColor(7, 8, 9));
    palette.setColor(QPalette::Base, QColor(10, 11, 12));
    palette.setColor(QPalette::Text, QColor(13, 14, 15));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(4, 5, 6));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), RGB(7, 8, 9));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(10, 11, 12));
    EXPECT_EQ(ColorToRGB(clWindowText), RGB(13, 14, 15));
    QGuiApplication::setPalette(saved);
}

TEST(SystemColours, PlainColoursPassAndUnknownSystemColoursAreBlack)
{
    for (const TColor c : {clBlack, clWhite, clRed, clYellow, RGB(1, 2, 3), clNone})
        EXPECT_EQ(ColorToRGB(c), c);
    // A value marked as a system colour but with no known number gives black instead of an error.
    EXPECT_EQ(ColorToRGB(clSystemColor | 99), clBlack);
}

}  // namespace

namespace
{
// Triangles I, each drawn unless I % 7 == 3, outlined in a colour of the five its number picks;
// every Prefetch hint is kept.
class TTriangles final : public TPolygonList
{
  public:
    explicit TTriangles(size_t Count) : FCount(Count), FPoints(3 * Count)
    {
        // Triangle i starts at (i, 0), so its first point alone tells which one was drawn. The
        // points are filled in once and the vector never changes size, which keeps the spans given
        // out by Item valid as long as the list lives.
        for (size_t i = 0; i < Count; ++i) {
            const auto x = static_cast<int32_t>(i);
            FPoints[3 * i] = Point(x, 0);
            FPoints[3 * i + 1] = Point(x, 1);
            FPoints[3 * i + 2] = Point(x + 1, 1);
        }
    }
    size_t Count() const override { return FCount; }
    bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
              platform::TPolygonRoom& /*Room*/) const override
    {
        Points = std::span<const TPoint>(FPoints).subspan(3 * I, 3);
        Colors.Pen = ColourOf(I);
        // The pen is set even for a triangle that is left out; the return value alone says whether
        // to draw it.
        return Drawn(I);
    }
    // Only notes the number and touches no points, since hints may lie beyond the end of the list:
    // the test expects them up to 149 + 64 = 213 for 150 triangles. The set has no lock, so calls
    // must not overlap.
    void Prefetch(size_t I) const override { Hints.insert(I); }

    // Leaves out 3, 10, 17 and so on up to 143 in a list of 150: 21 triangles, with 129 drawn.
    static bool Drawn(size_t I) { return I % 7 != 3; }
    static TColor ColourOf(size_t I) { return RGB(static_cast<uint32_t>(I % 5), 0, 0); }

    mutable std::set<size_t> Hints;

  private:
    size_t FCount;
    std::vector<TPoint> FPoints;
};
}  // namespace

// A list of more polygons than the canvas takes at a time, through the list's own Item.
TEST(PolygonList, EveryPolygonDrawnIsDrawnInOrderWithItsPenAndTheRestAreLeftOut)
{
    const TTriangles List(150);
    TRecordingCanvas Canvas;
    // A colour that no triangle uses, so the last pen check shows that drawing the list changes
    // the canvas's pen and leaves it changed.
    Canvas.Pen.Color = clBlue;
    Canvas.Polygons(List, platform::TWorkers(1));

    const std::vector<TDrawRecord> Drawn = Canvas.Polygons();
    // Counts the recorded polygons while i runs over the whole list; n moves on only for triangles
    // that are drawn, so a missing, extra or misplaced one breaks the match.
    size_t n = 0;
    for (size_t i = 0; i < List.Count(); ++i) {
        if (!TTriangles::Drawn(i))
            continue;
        // Stops the test before the record is read past the end when too few polygons were drawn.
        ASSERT_LT(n, Drawn.size());
        EXPECT_EQ(Drawn[n].Points.front(), Point(static_cast<int32_t>(i), 0)) << i;
        EXPECT_EQ(Drawn[n].Pen.Color, TTriangles::ColourOf(i)) << i;
        ++n;
    }
    EXPECT_EQ(n, Drawn.size());
    // 149 % 7 is 2, so the last triangle is drawn, and 149 % 5 = 4 makes its pen RGB(4, 0, 0).
    EXPECT_EQ(Canvas.Pen.Color, TTriangles::ColourOf(149));  // the last polygon drawn
    for (size_t i = 0; i < List.Count(); ++i)
        EXPECT_EQ(List.Hints.count(i + 64), 1u) << i;  // each asked for a batch ahead of its turn
}
