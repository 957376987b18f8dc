// Colour maps by name, the table entry of a normalised height, and bands from a map.

#include "ColorMaps.h"

#include "FastRound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace graph3d
{

std::string KnownColorMaps()
{
    std::string Names(BandsColorMap);
    for (const TColorMapTable& Map : ColorMapTables)
        Names += std::string(", ") + Map.Name;
    return Names;
}

// The name must match exactly, case included. The result points at the table inside ColorMapTables
// rather than copying its colours, and a null table stands for the bands.
TColorMap FindColorMap(std::string_view Name)
{
    if (Name == BandsColorMap)
        return TColorMap{BandsColorMap, nullptr};
    for (const TColorMapTable& Map : ColorMapTables)
        if (Name == Map.Name)
            return TColorMap{Map.Name, &Map.Colors};
    throw Exception("Unknown color map \"" + std::string(Name) +
                    "\"; the known maps are: " + KnownColorMaps());
}

namespace
{

// The entry of a height within 0..100, as the definition reads: Round(h × 255 ÷ 100).
size_t EntryOf(float Height)
{
    return static_cast<size_t>(FastRound(static_cast<Extended>(Height) * 255 / 100));
}

// Finds each entry's lowest height by halving over float bit patterns, which for non-negative
// floats sort as the floats do. The search thus ends on the exact float where EntryOf first
// reaches i: entry 1 starts near 0.196, where h × 255 ÷ 100 passes a half. Starts[0] stays 0.
std::array<float, ColorMapSize + 1> EntryStarts()
{
    const auto Bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    std::array<float, ColorMapSize + 1> Starts{};
    for (size_t i = 1; i < ColorMapSize; ++i) {
        uint32_t Low = Bits(0.0f), High = Bits(100.0f);  // the entry of 100 is the last
        while (Low < High) {
            const uint32_t Mid = Low + (High - Low) / 2;
            if (EntryOf(std::bit_cast<float>(Mid)) >= i)
                High = Mid;
            else
                Low = Mid + 1;
        }
        Starts[i] = std::bit_cast<float>(Low);
    }
    // An end mark, so that the last entry also has an upper bound.
    Starts[ColorMapSize] = std::numeric_limits<float>::infinity();
    return Starts;
}

}  // namespace

// Filled during static initialisation, whose order across source files is not fixed, so another
// file's static initialiser cannot count on it.
const std::array<float, ColorMapSize + 1> ColorMapEntryStarts = EntryStarts();

std::array<TIsodose, 10> DefaultIsodoses()
{
    std::array<TIsodose, 10> Bands{};
    for (size_t k = 0; k < Bands.size(); ++k) {
        const auto Band = static_cast<uint32_t>(k);
        // Percentages run 70, 73, up to 97.
        Bands[k].Percentage = ToSingle(static_cast<Extended>(Band) * 30 / 10 + 70);
        Bands[k].Color = RGB(25 * (Band + 1), 0, 0);
    }
    Bands[9].Color = clYellow;
    return Bands;
}

std::array<TIsodose, 10> IsodosesFromColorMap(const TColorMap& Map)
{
    // Must come first: the bands have no table to read below.
    if (Map.Bands())
        return DefaultIsodoses();
    std::array<TIsodose, 10> Bands{};
    const Extended Last = static_cast<Extended>(Bands.size()) - 1;
    for (size_t k = 0; k < Bands.size(); ++k) {
        Bands[k].Percentage = ToSingle((static_cast<Extended>(k) + 1) * 10);
        // Spreads ten samples over the whole table, both ends included: k = 1 gives 255 ÷ 9, so
        // entry 28, and k = 9 gives 255.
        const auto Entry =
            static_cast<size_t>(FastRound(static_cast<Extended>(k) * (ColorMapSize - 1) / Last));
        Bands[k].Color = (*Map.Table)[Entry];
    }
    return Bands;
}

}  // namespace graph3d
