// Colour maps: the tables hold matplotlib's published colours, a normalised height picks its
// entry with halves rounded to even, names are found or refused with the list of known ones,
// and ten bands taken from a map span it from its first colour to its last.

#include "support/MessageOf.h"

#include "ColorMaps.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

using namespace graph3d;

namespace
{

// "#rrggbb" as a TColor ($00BBGGRR).
TColor Hex(const std::string& Text)
{
    const auto v = static_cast<uint32_t>(std::stoul(Text.substr(1), nullptr, 16));
    return RGB(v >> 16, (v >> 8) & 0xFF, v & 0xFF);
}

const TColorTable& Table(const std::string& Name)
{
    return *FindColorMap(Name).Table;
}

}  // namespace

// Heights 10, 30, 50, 70 and 90 fall exactly halfway between two entries (25.5, 76.5, 127.5,
// 178.5 and 229.5): halves to even give 26, 76, 128, 178 and 230, where rounding halves up
// would give 77 and 179. The colours are matplotlib's (to_hex of the map at those entries).
TEST(ColorMaps, HeightsPickTheEntriesMatplotlibPublishes)
{
    const float Heights[] = {0, 10, 30, 50, 70, 90, 100};
    const struct {
        const char* Name;
        const char* Colours[7];
    } cases[] = {
        {"viridis", {"#440154", "#482576", "#355f8d", "#21918c", "#42be71", "#bddf26", "#fde725"}},
        {"cividis", {"#00224e", "#0c3470", "#4f576c", "#7d7c78", "#ada272", "#e5cf52", "#fee838"}},
        {"magma", {"#000004", "#150e38", "#641a80", "#b73779", "#f66e5c", "#fecf92", "#fcfdbf"}},
        {"inferno", {"#000004", "#180c3c", "#6a176e", "#bc3754", "#f3761b", "#f6d746", "#fcffa4"}},
        {"plasma", {"#0d0887", "#43039e", "#8f0da4", "#cc4778", "#f1834c", "#fcce25", "#f0f921"}},
        {"turbo", {"#30123b", "#455ccf", "#19d5cd", "#a4fc3c", "#fea732", "#c32503", "#7a0403"}},
        {"gray", {"#000000", "#1a1a1a", "#4c4c4c", "#808080", "#b2b2b2", "#e6e6e6", "#ffffff"}},
    };
    for (const auto& c : cases)
        for (size_t k = 0; k < std::size(Heights); ++k)
            EXPECT_EQ(MapColor(Table(c.Name), Heights[k]), Hex(c.Colours[k]))
                << c.Name << " at height " << Heights[k];
}

TEST(ColorMaps, EntryOfAHeight)
{
    const struct {
        float Height;
        size_t Entry;
    } cases[] = {
        {0, 0},
        {0.196f, 0},
        {0.197f, 1},
        {10, 26},
        {30, 76},
        {50, 128},
        {70, 178},
        {90, 230},
        {99.8f, 254},
        {99.81f, 255},
        {100, 255},
        // A fixed range narrower than the data normalises heights outside 0..100.
        {-0.0f, 0},
        {-5, 0},
        {-1e30f, 0},
        {100.5f, 255},
        {1e30f, 255},
        {INFINITY, 255},
        {-INFINITY, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorMapIndex(c.Height), c.Entry) << c.Height;
    EXPECT_EQ(MessageOf([] { ColorMapIndex(NAN); }), "Invalid floating point operation");
}

// The entry is Round(h × 255 ÷ 100) in extended precision, halves to even, for every height:
// checked on a spread of singles over 0..100 and on every single near each entry's start,
// where a shortcut would go wrong first.
TEST(ColorMaps, EntryOfEveryHeightIsTheRoundedProduct)
{
    const auto Expected = [](float h) {
        return static_cast<size_t>(std::nearbyintl(static_cast<long double>(h) * 255 / 100));
    };
    const uint32_t Last = std::bit_cast<uint32_t>(100.0f);
    size_t Checked = 0;
    for (uint32_t b = 0; b <= Last; b += 997, ++Checked)
        ASSERT_EQ(ColorMapIndex(std::bit_cast<float>(b)), Expected(std::bit_cast<float>(b)))
            << std::bit_cast<float>(b);
    for (size_t Entry = 0; Entry < 256; ++Entry) {
        // Where the product crosses Entry - 0.5, within 2 percent of an entry either side.
        const float Middle = static_cast<float>((static_cast<double>(Entry) - 0.5) * 100 / 255);
        for (float h = std::max(0.0f, Middle - 0.01f); h <= std::min(100.0f, Middle + 0.01f);
             h = std::nextafter(h, 200.0f), ++Checked)
            ASSERT_EQ(ColorMapIndex(h), Expected(h)) << h;
    }
    EXPECT_GT(Checked, 1000000u);
}

TEST(ColorMaps, TablesArePlainColoursUnderDistinctNames)
{
    std::set<std::string> Names;
    for (const TColorMapTable& Map : ColorMapTables) {
        Names.insert(Map.Name);
        for (const TColor c : Map.Colors)
            EXPECT_EQ(c & 0xFF000000u, 0u) << Map.Name;
    }
    EXPECT_EQ(Names.size(), ColorMapTables.size());
    // matplotlib's gray runs through every grey level once.
    const TColorTable& Gray = Table("gray");
    for (uint32_t i = 0; i < ColorMapSize; ++i)
        EXPECT_EQ(Gray[i], RGB(i, i, i)) << i;
}

TEST(ColorMaps, NamesAreFoundExactlyAndUnknownOnesListTheKnown)
{
    EXPECT_TRUE(FindColorMap("bands").Bands());
    EXPECT_EQ(FindColorMap("bands").Name, "bands");
    for (const char* Name : {"viridis", "cividis", "magma", "inferno", "plasma", "turbo", "gray"}) {
        const TColorMap Map = FindColorMap(Name);
        EXPECT_FALSE(Map.Bands()) << Name;
        EXPECT_EQ(Map.Name, Name);
    }
    EXPECT_EQ(KnownColorMaps(), "bands, viridis, cividis, magma, inferno, plasma, turbo, gray");
    const std::string Known =
        "; the known maps are: bands, viridis, cividis, magma, inferno, plasma, turbo, gray";
    for (const char* Name : {"jet", "Viridis", "viridis ", "", "grey"})
        EXPECT_EQ(MessageOf([Name] { FindColorMap(Name); }),
                  "Unknown color map \"" + std::string(Name) + "\"" + Known);
    try {
        FindColorMap("jet");
        FAIL() << "no exception";
    } catch (const Exception&) {
        // the control's own exception type, as every error it raises
    }
}

TEST(ColorMaps, TenBandsFromAMapRiseEvenlyFromItsFirstColourToItsLast)
{
    const char* Viridis[] = {"#440154", "#482878", "#3e4a89", "#31688e", "#26828e",
                             "#1f9e89", "#35b779", "#6ccd5a", "#b5de2b", "#fde725"};
    const auto Bands = IsodosesFromColorMap(FindColorMap("viridis"));
    for (size_t k = 0; k < Bands.size(); ++k) {
        EXPECT_EQ(Bands[k].Percentage, 10.0f * static_cast<float>(k + 1)) << k;
        EXPECT_EQ(Bands[k].Color, Hex(Viridis[k])) << k;
    }
    const auto Gray = IsodosesFromColorMap(FindColorMap("gray"));
    const uint32_t Entries[] = {0, 28, 57, 85, 113, 142, 170, 198, 227, 255};
    for (size_t k = 0; k < Gray.size(); ++k)
        EXPECT_EQ(Gray[k].Color, RGB(Entries[k], Entries[k], Entries[k])) << k;
}

// "bands" gives back the bands a new control starts with.
TEST(ColorMaps, BandsFromTheBandsAreANewControlsBands)
{
    const TGraph3D Graph(nullptr);
    const auto Default = DefaultIsodoses();
    const auto FromBands = IsodosesFromColorMap(FindColorMap("bands"));
    for (int32_t k = 0; k < 10; ++k) {
        const auto i = static_cast<size_t>(k);
        EXPECT_EQ(Default[i].Percentage, Graph.GetIsodose(k).Percentage) << k;
        EXPECT_EQ(Default[i].Color, Graph.GetIsodose(k).Color) << k;
        EXPECT_EQ(FromBands[i].Percentage, Default[i].Percentage) << k;
        EXPECT_EQ(FromBands[i].Color, Default[i].Color) << k;
    }
}
