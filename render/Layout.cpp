#include "render/Layout.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace graph3d::render
{

namespace
{

std::string NumberText(long double Value)
{
    char Text[32];
    const auto Result = std::to_chars(Text, Text + sizeof Text, static_cast<float>(Value));
    return std::string(Text, Result.ptr);
}

class TTriples
{
  public:
    TTriples(TTable& Table, std::string_view Name, bool Insist)
        : FTable(Table), FV(Table.Grid.Values), FName(Name), FInsist(Insist)
    {
    }

    // The scans, each checked; false when the table is no set of triples and need not be.
    bool Find()
    {
        const TGrid& Grid = FTable.Grid;
        if (Grid.Columns != 3)
            return Reject(0, std::to_string(Grid.Columns) + " values; x y z triples have 3");
        FPoints = static_cast<uint64_t>(Grid.Rows);
        for (uint64_t Row = 0; Row < FPoints; ++Row)
            if (std::isnan(X(Row)) || std::isnan(Y(Row)))
                return Reject(Row, "x or y is missing");
        if (!FindStarts())
            return false;
        if (!FInsist) {
            if (!LookLikeTriples())
                return false;
            // Three columns that look like triples and are not right are worth an error: read
            // as a matrix, they would draw a strip three values wide.
            FInsist = true;
            FHint = " (--matrix reads the three columns as a matrix)";
        }
        if (FStarts.size() < 2)
            return Reject(std::string(FName) + ": 1 scan of triples, at least 2 are needed");
        FLength = Length(0);
        if (FLength < 2)
            return Reject(std::string(FName) + ": scans of 1 point, at least 2 are needed");
        for (size_t k = 1; k < FStarts.size(); ++k)
            if (Length(k) != FLength)
                return Reject(FStarts[k], "a scan of " + std::to_string(Length(k)) +
                                              " points; the first scan has " +
                                              std::to_string(FLength));
        for (size_t k = 0; k < FStarts.size(); ++k)
            if (!EquallySpaced(FStarts[k]))
                return false;
        return true;
    }

    TGrid Build(std::vector<std::string> Notes)
    {
        const uint64_t Scans = FStarts.size();
        CheckGridSize(FName, Scans, FLength);
        TGrid Grid;
        Grid.Rows = static_cast<int32_t>(Scans);
        Grid.Columns = static_cast<int32_t>(FLength);
        Grid.Places.reserve(Scans);
        for (const uint64_t Start : FStarts) {
            const uint64_t Last = Start + FLength - 1;
            Grid.Places.push_back(TRowPlace{X(Start), Y(Start), X(Last), Y(Last)});
        }
        // The heights move to the front in place: each lands at or before where it was.
        for (uint64_t i = 0; i < FPoints; ++i)
            FV[i] = FV[3 * i + 2];
        FV.resize(FPoints);
        FV.shrink_to_fit();
        Grid.Values = std::move(FV);
        Grid.Notes = std::move(Notes);
        Grid.Warnings = std::move(FTable.Grid.Warnings);
        return Grid;
    }

    uint64_t Scans() const { return FStarts.size(); }
    uint64_t Points() const { return FLength; }

  private:
    float X(uint64_t Row) const { return FV[3 * Row]; }
    float Y(uint64_t Row) const { return FV[3 * Row + 1]; }
    uint64_t Length(size_t k) const
    {
        return (k + 1 < FStarts.size() ? FStarts[k + 1] : FPoints) - FStarts[k];
    }

    std::string Where(uint64_t Row) const
    {
        const uint64_t Line = FTable.LineOf(Row);
        return Line ? std::string(FName) + ":" + std::to_string(Line)
                    : std::string(FName) + ": row " + std::to_string(Row + 1);
    }

    bool Reject(uint64_t Row, const std::string& What) const
    {
        return Reject(Where(Row) + ": " + What);
    }
    bool Reject(const std::string& Message) const
    {
        if (FInsist)
            throw TInputError(Message + FHint);
        return false;
    }

    // Blank lines end scans where the text has them; otherwise a scan is a run of points
    // whose y (or else x) keeps the value of the scan's first point.
    bool FindStarts()
    {
        FStarts.push_back(0);
        if (!FTable.Breaks.empty()) {
            FStarts.insert(FStarts.end(), FTable.Breaks.begin(), FTable.Breaks.end());
            return true;
        }
        if (FPoints < 2)
            return true;
        int Key;
        if (Y(0) == Y(1))
            Key = 1;
        else if (X(0) == X(1))
            Key = 0;
        else
            return Reject(std::string(FName) +
                          ": no blank lines between scans, and neither x nor y keeps its value "
                          "from the first point to the next: where a scan ends cannot be told");
        FKey = Key;
        for (uint64_t Row = 1; Row < FPoints; ++Row)
            if (FV[3 * Row + Key] != FV[3 * (Row - 1) + Key])
                FStarts.push_back(Row);
        return true;
    }

    // The control spaces a line's values equally from its first to its last: every point
    // must lie within a hundredth of a step (or a few units of single precision) of its
    // place.
    bool EquallySpaced(uint64_t Start)
    {
        const uint64_t Last = Start + FLength - 1;
        const long double X0 = X(Start), Y0 = Y(Start), DX = X(Last) - X0, DY = Y(Last) - Y0;
        const long double Step = std::max(std::fabs(DX), std::fabs(DY)) / (FLength - 1);
        const long double Size =
            std::max({std::fabs(X0), std::fabs(Y0), std::fabs(X0 + DX), std::fabs(Y0 + DY)});
        const long double Tolerance = 0.01L * Step + 2 * FLT_EPSILON * Size;
        // Within the tolerance, a step times i is as good as the control's (DX * i) / (N - 1).
        const long double Steps[] = {DX / (FLength - 1), DY / (FLength - 1)};
        const long double Starts[] = {X0, Y0};
        for (const int Axis : {0, 1}) {
            const float* const Values = &FV[3 * Start + Axis];
            for (uint64_t i = 1; i + 1 < FLength; ++i) {
                // The coordinate a scan keeps is the same value throughout: nothing to compute.
                if (Steps[Axis] == 0 && Values[3 * i] == Values[0])
                    continue;
                const long double Expected = Steps[Axis] * i + Starts[Axis];
                if (std::fabs(Values[3 * i] - Expected) > Tolerance) [[unlikely]]
                    return Reject(Start + i, std::string(Axis == 0 ? "x" : "y") +
                                                 " values are not equally spaced within the "
                                                 "scan (" +
                                                 NumberText(Values[3 * i]) + " where " +
                                                 NumberText(Expected) + " was expected)");
            }
        }
        return true;
    }

    // What a guess takes for triples: two scans or more, and along every scan of two points
    // or more one of x and y (the same one in all of them) keeps its value while the other
    // changes; the kept value changes from one scan to the next.
    bool LookLikeTriples() const
    {
        const auto Constant = [&](uint64_t Start, uint64_t Length, int Axis) {
            for (uint64_t i = 1; i < Length; ++i)
                if (FV[3 * (Start + i) + Axis] != FV[3 * Start + Axis])
                    return false;
            return true;
        };
        if (FStarts.size() < 2)
            return false;
        int Fixed = FKey;
        for (size_t k = 0; k < FStarts.size(); ++k) {
            const uint64_t Start = FStarts[k];
            const uint64_t Points = Length(k);
            if (Points < 2)
                return false;
            if (Fixed < 0)
                Fixed = Constant(Start, Points, 1) ? 1 : 0;
            if (!Constant(Start, Points, Fixed) || Constant(Start, Points, 1 - Fixed))
                return false;
            if (k > 0 && FV[3 * Start + Fixed] == FV[3 * FStarts[k - 1] + Fixed])
                return false;
        }
        return true;
    }

    TTable& FTable;
    std::vector<float>& FV;
    std::string_view FName;
    bool FInsist;
    uint64_t FPoints = 0;
    uint64_t FLength = 0;
    int FKey = -1;  // the column that keeps its value along a scan, without blank lines
    std::string FHint;
    std::vector<uint64_t> FStarts;
};

void Transpose(TGrid& Grid)
{
    const auto Rows = static_cast<size_t>(Grid.Rows);
    const auto Columns = static_cast<size_t>(Grid.Columns);
    std::vector<float> Values(Grid.Values.size());
    for (size_t r = 0; r < Rows; ++r)
        for (size_t c = 0; c < Columns; ++c)
            Values[c * Rows + r] = Grid.Values[r * Columns + c];
    Grid.Values = std::move(Values);
    std::swap(Grid.Rows, Grid.Columns);
}

// Every position p becomes Low + High - p, so that the span stays where it was.
void Mirror(std::vector<TRowPlace>& Places, float TRowPlace::*A, float TRowPlace::*B)
{
    float Low = Places[0].*A, High = Low;
    for (const TRowPlace& Place : Places)
        for (const float Value : {Place.*A, Place.*B}) {
            Low = std::min(Low, Value);
            High = std::max(High, Value);
        }
    for (TRowPlace& Place : Places)
        for (float TRowPlace::*Member : {A, B})
            Place.*Member =
                static_cast<float>(static_cast<long double>(Low) + High - Place.*Member);
}

}  // namespace

TGrid ApplyLayout(TTable&& Table, std::string_view Name, TLayout Layout)
{
    if (Layout == TLayout::Matrix || (Layout == TLayout::Auto && Table.Grid.Columns != 3))
        return std::move(Table.Grid);
    TTriples Triples(Table, Name, Layout == TLayout::Xyz);
    if (!Triples.Find())
        return std::move(Table.Grid);
    std::vector<std::string> Notes;
    if (Layout == TLayout::Auto)
        Notes.push_back(std::string(Name) + ": read as x y z triples, " +
                        std::to_string(Triples.Scans()) + " scans of " +
                        std::to_string(Triples.Points()) +
                        " points (--matrix reads the three columns as a matrix)");
    return Triples.Build(std::move(Notes));
}

void OrientGrid(TGrid& Grid, const TReadOptions& Options)
{
    const bool Placed = !Grid.Places.empty();
    if (Options.Transpose) {
        if (Placed)
            for (TRowPlace& Place : Grid.Places) {
                std::swap(Place.X0, Place.Y0);
                std::swap(Place.X1, Place.Y1);
            }
        else
            Transpose(Grid);
    }
    const auto Rows = static_cast<size_t>(Grid.Rows);
    const auto Columns = static_cast<size_t>(Grid.Columns);
    if (Options.FlipRows) {
        if (Placed)
            Mirror(Grid.Places, &TRowPlace::Y0, &TRowPlace::Y1);
        else
            for (size_t r = 0; r < Rows / 2; ++r)
                std::swap_ranges(Grid.Values.begin() + r * Columns,
                                 Grid.Values.begin() + (r + 1) * Columns,
                                 Grid.Values.begin() + (Rows - 1 - r) * Columns);
    }
    if (Options.FlipColumns) {
        if (Placed)
            Mirror(Grid.Places, &TRowPlace::X0, &TRowPlace::X1);
        else
            for (size_t r = 0; r < Rows; ++r)
                std::reverse(Grid.Values.begin() + r * Columns,
                             Grid.Values.begin() + (r + 1) * Columns);
    }
}

}  // namespace graph3d::render
