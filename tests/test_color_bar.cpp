// The colour bar's layout: at the right of the client area with its labels inside the margin,
// the bands over the heights they colour in band order (a band another one shadows takes no
// room), a continuous map row by row, ticks of height in data units with labels that never
// touch, and the area left of it for the plot.

#include "ColorBar.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Every character 7 pixels wide, lines LineHeight high.
class TFixedMeasure final : public TTextMeasure
{
  public:
    explicit TFixedMeasure(int32_t LineHeight = 13) : FHeight(LineHeight) {}
    TPoint TextExtent(const std::string& Text) const override
    {
        return Point(7 * static_cast<int32_t>(Text.size()), FHeight);
    }

  private:
    int32_t FHeight;
};

class ColorBar : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Saved = DecimalSeparator();
        SetDecimalSeparator(".");
    }
    void TearDown() override { SetDecimalSeparator(Saved); }
    std::string Saved;

    const TRect Client = Rect(0, 0, 400, 300);
    const TFixedMeasure Measure;
};

std::vector<std::string> Texts(const TColorBarLayout& Layout)
{
    std::vector<std::string> t;
    for (const TColorBarTick& Tick : Layout.Ticks)
        t.push_back(Tick.Text);
    return t;
}

}  // namespace

// Labels "0" to "100" are at most 21 pixels wide: right of the 16-pixel margin come the labels,
// a 3-pixel gap, the 4-pixel ticks and the 14-pixel bar, from 12 pixels below the top to 12
// above the bottom; the plot keeps what lies 8 pixels left of the bar.
TEST_F(ColorBar, StandsAtTheRightWithTheRestLeftForThePlot)
{
    const auto Layout =
        LayoutColorBar(Client, FindColorMap("bands"), DefaultIsodoses(), 0, 100, Measure);
    EXPECT_EQ(Layout.Bar, Rect(342, 12, 356, 288));
    EXPECT_EQ(Layout.PlotArea, Rect(0, 0, 334, 300));
    for (const TColorBarTick& Tick : Layout.Ticks) {
        EXPECT_LE(Tick.Label.right, Client.right - 16) << Tick.Text;
        EXPECT_GE(Tick.Label.top, Client.top) << Tick.Text;
        EXPECT_LE(Tick.Label.bottom, Client.bottom) << Tick.Text;
    }
}

// The default bands: band 0 colours everything up to 70 %, each next one 3 % more, band 9 the
// rest up to 100 %; stacked bottom to top without a gap, in band order, in their colours.
TEST_F(ColorBar, BandsStackOverTheHeightsTheyColour)
{
    const auto Bands = DefaultIsodoses();
    const auto Layout = LayoutColorBar(Client, FindColorMap("bands"), Bands, 0, 100, Measure);
    ASSERT_EQ(Layout.Patches.size(), 10u);
    int32_t Bottom = Layout.Bar.bottom;
    for (size_t k = 0; k < 10; ++k) {
        const TColorBarPatch& p = Layout.Patches[k];
        EXPECT_EQ(p.Color, Bands[k].Color) << k;
        EXPECT_EQ(p.Rect.left, Layout.Bar.left) << k;
        EXPECT_EQ(p.Rect.right, Layout.Bar.right) << k;
        EXPECT_EQ(p.Rect.bottom, Bottom) << k;
        Bottom = p.Rect.top;
    }
    EXPECT_EQ(Bottom, Layout.Bar.top);
    // 70 % of 276 pixels above 288 is 94.8, 73 % is 86.52, 94 % is 28.56.
    EXPECT_EQ(Layout.Patches[0].Rect.top, 95);
    EXPECT_EQ(Layout.Patches[1].Rect.top, 87);
    EXPECT_EQ(Layout.Patches[9].Rect.bottom, 29);
}

// The main window's "opt. colors": every band at 50, band 9 black and the others white. The
// colouring gives heights up to 50 band 0 and heights above band 9: two patches.
TEST_F(ColorBar, BandsShadowedByLowerNumberedOnesTakeNoRoom)
{
    std::array<TIsodose, 10> Bands{};
    for (TIsodose& b : Bands)
        b = TIsodose{50, clWhite};
    Bands[9].Color = clBlack;
    const auto Layout = LayoutColorBar(Client, FindColorMap("bands"), Bands, 0, 100, Measure);
    ASSERT_EQ(Layout.Patches.size(), 2u);
    EXPECT_EQ(Layout.Patches[0].Color, clWhite);
    EXPECT_EQ(Layout.Patches[0].Rect, Rect(342, 150, 356, 288));
    EXPECT_EQ(Layout.Patches[1].Color, clBlack);
    EXPECT_EQ(Layout.Patches[1].Rect, Rect(342, 12, 356, 150));
}

// Each pixel row shows the map's colour of its middle height; rows of one colour share a
// patch.
TEST_F(ColorBar, ContinuousMapsGoRowByRow)
{
    const TColorMap Map = FindColorMap("viridis");
    const auto Layout = LayoutColorBar(Client, Map, DefaultIsodoses(), 0, 100, Measure);
    const TRect& Bar = Layout.Bar;
    ASSERT_FALSE(Layout.Patches.empty());
    EXPECT_EQ(Layout.Patches.front().Color, (*Map.Table)[0]);
    EXPECT_EQ(Layout.Patches.back().Color, (*Map.Table)[255]);
    int32_t Bottom = Bar.bottom;
    for (size_t k = 0; k < Layout.Patches.size(); ++k) {
        const TColorBarPatch& p = Layout.Patches[k];
        EXPECT_EQ(p.Rect.bottom, Bottom);
        if (k > 0) {
            EXPECT_NE(p.Color, Layout.Patches[k - 1].Color);
        }
        for (int32_t y = p.Rect.top; y < p.Rect.bottom; ++y) {
            const long double Middle = (Bar.bottom - (y + 0.5L)) * 100 / Bar.Height();
            EXPECT_EQ(p.Color, MapColor(*Map.Table, static_cast<float>(Middle))) << y;
        }
        Bottom = p.Rect.top;
    }
    EXPECT_EQ(Bottom, Bar.top);
}

TEST_F(ColorBar, TicksGiveHeightsInDataUnits)
{
    const auto Layout =
        LayoutColorBar(Client, FindColorMap("bands"), DefaultIsodoses(), 0, 100, Measure);
    EXPECT_EQ(Texts(Layout), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    // 0 on the bar's bottom row, 100 on its top row, 20 at 288 - 55.2.
    EXPECT_EQ(Layout.Ticks.front().Mark, Rect(356, 287, 360, 288));
    EXPECT_EQ(Layout.Ticks.back().Mark, Rect(356, 12, 360, 13));
    EXPECT_EQ(Layout.Ticks[1].Mark, Rect(356, 233, 360, 234));
    // Labels 3 pixels right of the ticks, centred on them.
    EXPECT_EQ(Layout.Ticks[1].Label, Rect(363, 227, 377, 240));
    for (const TColorBarTick& Tick : Layout.Ticks)
        EXPECT_TRUE(Tick.Labelled) << Tick.Text;

    const auto Data =
        LayoutColorBar(Client, FindColorMap("bands"), DefaultIsodoses(), -1437, 2205, Measure);
    EXPECT_EQ(Texts(Data),
              (std::vector<std::string>{"-1000", "-500", "0", "500", "1000", "1500", "2000"}));
    // -1000 lies 437 of 3642 above the bottom.
    EXPECT_EQ(Data.Ticks.front().Mark.top, 288 - 33);
    // A fixed range reversed puts its lower end on top.
    const auto Reversed =
        LayoutColorBar(Client, FindColorMap("bands"), DefaultIsodoses(), 100, 0, Measure);
    EXPECT_EQ(Reversed.Ticks.front().Text, "0");
    EXPECT_EQ(Reversed.Ticks.front().Mark.top, Reversed.Bar.top);
    EXPECT_EQ(Reversed.Ticks.back().Mark.top, Reversed.Bar.bottom - 1);
}

// Labels taller than the ticks' spacing touch: every other one is left out, marks stay.
TEST_F(ColorBar, LabelsThatWouldTouchAreLeftOutInTurn)
{
    const TFixedMeasure Tall(70);
    const auto Layout = LayoutColorBar(Rect(0, 0, 400, 400), FindColorMap("bands"),
                                       DefaultIsodoses(), 0, 100, Tall);
    ASSERT_EQ(Layout.Ticks.size(), 6u);
    std::vector<TRect> Shown;
    for (size_t i = 0; i < Layout.Ticks.size(); ++i) {
        EXPECT_EQ(Layout.Ticks[i].Labelled, i % 2 == 0) << i;
        if (Layout.Ticks[i].Labelled)
            Shown.push_back(Layout.Ticks[i].Label);
    }
    for (size_t i = 0; i < Shown.size(); ++i)
        for (size_t j = i + 1; j < Shown.size(); ++j)
            EXPECT_FALSE(RectsTouch(Shown[i], Shown[j])) << i << " " << j;
}

TEST_F(ColorBar, NoBarInAnAreaTooSmallForIt)
{
    for (const TRect Small : {Rect(0, 0, 60, 40), Rect(0, 0, 70, 300)}) {
        const auto Layout =
            LayoutColorBar(Small, FindColorMap("viridis"), DefaultIsodoses(), 0, 100, Measure);
        EXPECT_EQ(Layout.Bar, TRect{});
        EXPECT_TRUE(Layout.Patches.empty());
        EXPECT_TRUE(Layout.Ticks.empty());
        EXPECT_EQ(Layout.PlotArea, Small);
    }
}
