// The bitmap copy, checked pixel by pixel against the control's own surface and against
// a copy without the white background.

#include "support/DemoGraph.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <vector>

using namespace graph3d;

namespace
{

// Flattens the bitmap row by row from the top, so pixel (x, y) lands at index y * Width + x and
// two pictures of equal size can be compared index by index.
std::vector<TColor> Pixels(const TBitmap& b)
{
    std::vector<TColor> result;
    result.reserve(static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()));
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            result.push_back(b.Pixel(x, y));
    return result;
}

// Google Test builds a fresh fixture for each test, so a colour, font or count set in one test
// never reaches another.
class BitmapCopyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Graph.SetSize(240, 200);
        AddDemoSurface(Graph);
        Graph.SetCaption("Copy");
        Graph.SetUseColors(true);
        Graph.AfterDraw = [this](TObject*) { ++AfterDrawCalls; };
    }

    // Every pixel of the background colour turned white, every other pixel kept.
    void ExpectWhiteOnlyWhereTheBackgroundWas()
    {
        // Graph.Color() may be a system colour such as clBtnFace, while the copy's pixels hold
        // plain RGB values; without resolving it first, no pixel would match.
        const TColor background = ColorToRGB(Graph.Color());
        const std::vector<TColor> plain = Pixels(*Graph.CopyToBitmap(false));
        const std::vector<TColor> white = Pixels(*Graph.CopyToBitmap(true));
        // Stops here on a size mismatch, because the loop indexes both vectors by the length of
        // the first.
        ASSERT_EQ(plain.size(), white.size());
        size_t backgroundPixels = 0, wrong = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            const bool wasBackground = plain[i] == background;
            backgroundPixels += wasBackground;
            // The comparison adds 0 or 1, so a bad copy gives one failure with a count instead of
            // up to 48000 messages.
            wrong += white[i] != (wasBackground ? clWhite : plain[i]);
        }
        // Keeps the check from passing emptily: of 240 * 200 = 48000 pixels, more than 12000 must
        // be background.
        EXPECT_GT(backgroundPixels, plain.size() / 4);
        EXPECT_EQ(wrong, 0u);
    }

    TGraph3D Graph{nullptr};
    int AfterDrawCalls = 0;
};

TEST_F(BitmapCopyTest, CopyEqualsTheSurfaceAfterAPaint)
{
    Graph.SetColor(RGB(212, 208, 200));
    Graph.Paint();
    const auto copy = Graph.CopyToBitmap(false);
    // The flattened vectors carry no dimensions, so a 200 by 240 copy could only be told apart
    // here.
    ASSERT_EQ(copy->Width(), 240);
    ASSERT_EQ(copy->Height(), 200);
    EXPECT_EQ(Pixels(*copy), Pixels(Graph.Surface()));
}

TEST_F(BitmapCopyTest, CopyingFiresNoAfterDrawAndLeavesTheSurfaceAlone)
{
    Graph.SetColor(RGB(212, 208, 200));
    Graph.Paint();
    // A snapshot by value, so a later change to the surface would show up against it.
    const std::vector<TColor> screen = Pixels(Graph.Surface());
    // Drops the calls counted during setup and painting, leaving only those made by the two
    // copies.
    AfterDrawCalls = 0;

    Graph.CopyToBitmap(false);
    Graph.CopyToBitmap(true);
    EXPECT_EQ(AfterDrawCalls, 0);
    EXPECT_EQ(Pixels(Graph.Surface()), screen);
}

TEST_F(BitmapCopyTest, WhiteBackgroundReplacesExactlyTheBackgroundColour)
{
    for (TColor background : {RGB(212, 208, 200), clBtnFace}) {
        SCOPED_TRACE(background);
        Graph.SetColor(background);
        ExpectWhiteOnlyWhereTheBackgroundWas();
    }
}

TEST_F(BitmapCopyTest, CellsOutlinedInTheBackgroundColourTurnWhiteToo)
{
    Graph.SetColor(RGB(212, 208, 200));
    Graph.SetUseColors(false);
    // Cells now share the background's colour, so the helper expects their pixels to turn white as
    // well.
    Graph.SetDataColor(Graph.Color());
    ExpectWhiteOnlyWhereTheBackgroundWas();

    // The middle of the picture lies on the surface, now all background coloured.
    const auto white = Graph.CopyToBitmap(true);
    EXPECT_EQ(white->Pixel(120, 100), clWhite);
}

TEST_F(BitmapCopyTest, WhiteBackgroundChangesNothingOnWhite)
{
    Graph.SetColor(clWhite);
    EXPECT_EQ(Pixels(*Graph.CopyToBitmap(true)), Pixels(*Graph.CopyToBitmap(false)));
}

TEST_F(BitmapCopyTest, CopyKeepsTheDefaultFontAfterSetFont)
{
    Graph.SetColor(RGB(212, 208, 200));
    const std::vector<TColor> before = Pixels(*Graph.CopyToBitmap(false));

    Graph.SetFont(TFont{"", -30});
    const std::vector<TColor> after = Pixels(*Graph.CopyToBitmap(false));
    // Equality alone would also hold if SetFont had no visible effect; the inequality below rules
    // that out.
    EXPECT_EQ(after, before);
    // The control's own picture, drawn by SetFont, does show the larger font.
    EXPECT_NE(Pixels(Graph.Surface()), after);
}

}  // namespace
