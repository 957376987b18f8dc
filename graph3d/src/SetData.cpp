// Data in one call: the lines a caller would make for a grid of samples, added one by one
// through AddLine, so that the picture is the one those calls give.

#include <graph3d/Graph3D.h>

#include "Memory.h"
#include "PlatformNames.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace graph3d
{

namespace
{

// The ground position of step I of N from the range's start to its end, as a line spaces
// its samples; a single step lies at the start.
float Spaced(const TGroundRange& Range, int32_t I, int32_t N)
{
    if (N == 1)
        return Range.From;
    return ToSingle((static_cast<Extended>(Range.To) - Range.From) * I / (N - 1) + Range.From);
}

std::string Mismatch(const std::string& What)
{
    return "Given data does not match: " + What;
}

}  // namespace

void TGraph3D::SetData(int32_t Rows, int32_t Columns, std::span<const float> Samples,
                       std::optional<TGroundRange> XRange, std::optional<TGroundRange> YRange)
{
    if (Rows < 0)
        throw Exception(Mismatch(IntToStr(Rows) + " rows"));
    // With rows of fewer than two samples TGraphLine itself refuses the first line, below.
    const uint64_t Expected =
        static_cast<uint64_t>(Rows) * static_cast<uint64_t>(std::max(Columns, 0));
    if ((Rows == 0 || Columns >= 2) && Samples.size() != Expected)
        throw Exception(Mismatch(IntToStr(static_cast<int64_t>(Samples.size())) + " samples for " +
                                 IntToStr(Rows) + " rows of " + IntToStr(Columns) + " values"));
    if (Rows == 0) {
        ClearAll();
        return;
    }

    const auto NoRoom = [Rows] {
        return "Graph3D.SetData: Not enough memory for " + IntToStr(Rows) + " lines";
    };
    const TGroundRange X = XRange.value_or(TGroundRange{0, static_cast<float>(Columns - 1)});
    const TGroundRange Y = YRange.value_or(TGroundRange{0, static_cast<float>(Rows - 1)});
    std::vector<std::unique_ptr<TGraphLine>> Lines;
    OrNotEnoughMemory([&] { Lines.reserve(static_cast<size_t>(Rows)); }, NoRoom);
    const float* Sample = Samples.data();
    for (int32_t Row = 0; Row < Rows; ++Row) {
        auto Line =
            OrNotEnoughMemory([&] { return std::make_unique<TGraphLine>(Columns); }, NoRoom);
        const float Ground = Spaced(Y, Row, Rows);
        Line->StartPoint = Point3D(X.From, Ground, 0);
        Line->EndPoint = Point3D(X.To, Ground, 0);
        for (int32_t Column = 0; Column < Columns; ++Column)
            Line->SetValue(Column, *Sample++);
        Lines.push_back(std::move(Line));
    }

    ClearAll();
    try {
        for (auto& Line : Lines)
            AddLine(std::move(Line));
    } catch (...) {
        // Only the line list's growth can fail here; rather no lines than part of the grid.
        ClearAll();
        throw;
    }
}

}  // namespace graph3d
