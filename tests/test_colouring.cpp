// Height colouring: the band a centroid height falls in, the water clamp, the band setter's
// checks, and the plain colours.

#include "Inspector.h"
#include "support/Properties.h"
#include "support/RecordingCanvas.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <limits>

using namespace graph3d;

namespace
{

// ColoursOf bypasses lines and mesh building: it plants hand-made cells through Inspect, runs
// AssignColors on Graph and reads the colours back. Settings made before a call stay in force for
// later calls in the same test, while each test starts from a new control with its default bands.
class Colouring : public ::testing::Test
{
  protected:
    // One cell per height, coloured with the bands on.
    std::vector<TColor> ColoursOf(std::initializer_list<float> heights)
    {
        std::vector<TTrapeze> cells;
        for (float z : heights) {
            TTrapeze cell{};
            cell.Centroid = Point3D(50, 50, z);
            cells.push_back(cell);
        }
        // The new cells take the place of the former ones, so a test may call ColoursOf repeatedly
        // and still get one colour per height it passed.
        Inspect.SetTrapezes(std::move(cells));
        TGraph3DInspector(Graph).AssignColors();
        std::vector<TColor> colours;
        for (const TTrapeze& cell : Graph.GetTrapezes())
            colours.push_back(cell.Color);
        return colours;
    }

    // Default colour of bands 0 to 8: Red(0) has a red part of 25, Red(8) one of 225. Band 9 is
    // yellow instead.
    static TColor Red(uint32_t k) { return RGB(25 * (k + 1), 0, 0); }

    TGraph3D Graph{nullptr};
    // Declared after Graph because it is constructed from it.
    TGraph3DInspector Inspect{Graph};
};

}  // namespace

// Band k ends at 70 + 3k by default and includes that limit: 73 is still band 1, 73.1 goes to band
// 2, which ends at 76. Band 0 has no lower limit, and heights above 97 stay in band 9.
TEST_F(Colouring, HeightTakesTheFirstBandItDoesNotExceed)
{
    Inspect.UseColors() = true;
    const struct {
        float z;
        TColor Colour;
    } cases[] = {
        {-5, Red(0)},   {0, Red(0)},     {70, Red(0)},      {70.5f, Red(1)},
        {73, Red(1)},   {73.1f, Red(2)}, {94, Red(8)},      {96.9f, clYellow},
        {97, clYellow}, {99, clYellow},  {1e30f, clYellow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColoursOf({c.z}), std::vector<TColor>{c.Colour}) << c.z;
}

TEST_F(Colouring, WithoutBandsEveryCellTakesTheDataColour)
{
    Graph.SetDataColor(clGreen);
    EXPECT_EQ(ColoursOf({0, 80, 100}), (std::vector<TColor>{clGreen, clGreen, clGreen}));
}

// wmAbove lifts a height to at least the level, wmBelow cuts it to at most the level, and wmNone
// ignores the level. With wmBelow at 72, 99 becomes 72, which is above 70 and up to 73, so band 1.
TEST_F(Colouring, TheWaterLevelClampsHeightsBeforeTheBandIsChosen)
{
    Inspect.UseColors() = true;
    const struct {
        TWaterMode Mode;
        float Level;
        float z;
        TColor Colour;
    } cases[] = {
        {wmAbove, 95, 10, clYellow},  // 95 lies in band 9 (above 94, up to 97)
        {wmAbove, 95, 50, clYellow}, {wmAbove, 95, 71, clYellow},
        {wmAbove, 71, 98, clYellow},  // above the level: unchanged
        {wmBelow, 72, 99, Red(1)},    // cut down to 72
        {wmBelow, 72, 10, Red(0)},   {wmNone, 10, 99, clYellow},
    };
    for (const auto& c : cases) {
        Inspect.WaterMode() = c.Mode;
        Inspect.WaterLevel() = c.Level;
        EXPECT_EQ(ColoursOf({c.z}), std::vector<TColor>{c.Colour})
            << static_cast<int>(c.Mode) << " " << c.Level << " " << c.z;
    }
}

// 50 does not exceed band 0's limit, so the search ends there in white. 50.01 exceeds all ten
// limits and falls through to band 9, the only black one.
TEST_F(Colouring, EqualPercentagesGiveTheLowestBand)
{
    // All ten bands at 50, band 9 black and the others white.
    for (uint8_t k = 0; k < 10; ++k)
        Graph.SetIsodose(k, k == 9 ? clBlack : clWhite, 50);
    Inspect.UseColors() = true;
    EXPECT_EQ(ColoursOf({0, 49.9f, 50, 50.01f, 100}),
              (std::vector<TColor>{clWhite, clWhite, clWhite, clBlack, clBlack}));
}

// The limits become 10, 90, 20, then 79 to 97 as by default. 85 takes band 1 although band 5 ends
// at exactly 85, and 95 passes every band up to 94 before band 9 catches it.
TEST_F(Colouring, BandsNeedNotRise)
{
    Graph.SetIsodose(0, clGreen, 10);
    Graph.SetIsodose(1, clBlue, 90);
    Graph.SetIsodose(2, clWhite, 20);
    Inspect.UseColors() = true;
    // 15 lies below band 2's 20 too, but band 1 comes first.
    EXPECT_EQ(ColoursOf({5, 15, 85, 95}), (std::vector<TColor>{clGreen, clBlue, clBlue, clYellow}));
}

TEST_F(Colouring, SetIsodoseStoresThePercentageAndKeepsTheColourForClNone)
{
    Inspect.ColorsChanged() = false;
    Graph.SetIsodose(9, clNone, 40);
    EXPECT_EQ(Graph.GetIsodose(9).Percentage, 40.0f);
    EXPECT_EQ(Graph.GetIsodose(9).Color, clYellow);
    EXPECT_TRUE(Inspect.ColorsChanged());

    for (float p : {100.0f, 0.0f}) {
        Inspect.ColorsChanged() = false;
        Graph.SetIsodose(3, clGreen, p);
        EXPECT_EQ(Graph.GetIsodose(3).Percentage, p);
        EXPECT_EQ(Graph.GetIsodose(3).Color, clGreen);
        EXPECT_TRUE(Inspect.ColorsChanged());
    }

    // Setting the same band again still counts as a change.
    Inspect.ColorsChanged() = false;
    Graph.SetIsodose(3, clGreen, 0);
    EXPECT_TRUE(Inspect.ColorsChanged());
}

TEST_F(Colouring, SetIsodoseRefusesBadArgumentsAndChangesNothing)
{
    const char* IndexMessage = "Isodose-index must be between 0 and 9";
    const char* PercentMessage = "Isodose-percentage must be betwenn 0 and 100";
    // The NaN case matters because NaN compares false with every number: a check that only looks
    // for values below 0 or above 100 would let it through.
    const struct {
        int Index;
        float Percentage;
        const char* Message;
    } cases[] = {
        {10, 50, IndexMessage},
        {255, 50, IndexMessage},
        {10, 200, IndexMessage},  // the index is checked first
        // The whole index is checked, not its low byte, which would name band 0 or 9.
        {256, 50, IndexMessage},
        {265, 50, IndexMessage},
        {-1, 50, IndexMessage},
        {-256, 50, IndexMessage},
        {std::numeric_limits<int>::min(), 50, IndexMessage},
        {std::numeric_limits<int>::max(), 50, IndexMessage},
        {3, 100.5f, PercentMessage},
        {3, -0.01f, PercentMessage},
        {0, std::numeric_limits<float>::quiet_NaN(), PercentMessage},
        {9, std::numeric_limits<float>::infinity(), PercentMessage},
    };
    TRecordingCanvas recorder;
    Graph.RedirectCanvas(&recorder);
    for (const auto& c : cases) {
        Inspect.ColorsChanged() = false;
        try {
            Graph.SetIsodose(c.Index, clGreen, c.Percentage);
            ADD_FAILURE() << c.Index << " " << c.Percentage;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Index << " " << c.Percentage;
        }
        EXPECT_FALSE(Inspect.ColorsChanged());
        // All ten bands are compared after each refusal, so a half-done store, such as a colour
        // kept after a bad percentage, would show.
        for (int32_t k = 0; k < 10; ++k) {
            EXPECT_EQ(Graph.GetIsodose(k).Percentage, static_cast<float>(70 + 3 * k));
            EXPECT_EQ(Graph.GetIsodose(k).Color, k == 9 ? clYellow : Red(static_cast<uint32_t>(k)));
        }
    }
    Graph.SetIsodose(4, clGreen, 50);
    EXPECT_TRUE(recorder.Empty());  // nothing is drawn
    // The recorder is a local that dies before the fixture's Graph, so the control must let go of
    // it first.
    Graph.RedirectCanvas(nullptr);
}

TEST_F(Colouring, PlainColoursMarkAChangeOnlyWhenTheyDiffer)
{
    const TProperty<TColor> setters[] = {
        {"DataColor", &TGraph3D::SetDataColor, &TGraph3D::GetDataColor},
        {"AxesColor", &TGraph3D::SetAxesColor, &TGraph3D::GetAxesColor},
    };
    for (const auto& s : setters) {
        // Writing back the value just read must leave the flag down. clMaroon differs from both
        // defaults, black and blue, so it must raise it.
        const TColor current = (Graph.*s.Get)();
        Inspect.ColorsChanged() = false;
        (Graph.*s.Set)(current);
        EXPECT_FALSE(Inspect.ColorsChanged()) << s.Name;
        (Graph.*s.Set)(clMaroon);
        EXPECT_EQ((Graph.*s.Get)(), clMaroon) << s.Name;
        EXPECT_TRUE(Inspect.ColorsChanged()) << s.Name;
    }
}
