#include "render/TextGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace graph3d::render
{

namespace
{

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
constexpr bool EndsValue(char c)
{
    return IsBlank(c) || c == ',' || c == '#';
}

// Progress is reported after each line once this much more has been read.
constexpr size_t ProgressStep = size_t{8} << 20;

class TTextReader
{
  public:
    TTextReader(std::string_view Text, std::string_view Name, const TTextGridOptions& Options,
                TReadProgress* Progress)
        : FText(Text), FName(Name), FOptions(Options), FProgress(Progress)
    {
    }

    TGrid Read()
    {
        const char* p = FText.data();
        const char* const End = p + FText.size();
        if (FText.starts_with("\xEF\xBB\xBF"))  // a byte-order mark, as spreadsheets write
            p += 3;
        bool HeaderSkipped = !FOptions.Header;
        size_t NextReport = ProgressStep;
        while (p < End) {
            ++FLineNumber;
            const auto* Newline = static_cast<const char*>(std::memchr(p, '\n', End - p));
            const char* const LineEnd = Newline ? Newline : End;
            if (HasData(p, LineEnd)) {
                if (!HeaderSkipped)
                    HeaderSkipped = true;
                else
                    ReadRow(p, LineEnd, End);
            }
            p = Newline ? Newline + 1 : End;
            if (FProgress && static_cast<size_t>(p - FText.data()) >= NextReport) {
                FProgress->Advance(static_cast<size_t>(p - FText.data()), FText.size());
                NextReport = static_cast<size_t>(p - FText.data()) + ProgressStep;
            }
        }
        CheckGridSize(FName, FRows, FColumns);
        TGrid Grid;
        Grid.Rows = static_cast<int32_t>(FRows);
        Grid.Columns = static_cast<int32_t>(FColumns);
        Grid.Values = std::move(FValues);
        return Grid;
    }

  private:
    // A line holds data unless it is blank or a comment.
    static bool HasData(const char* p, const char* LineEnd)
    {
        while (p < LineEnd && IsBlank(*p))
            ++p;
        return p < LineEnd && *p != '#';
    }

    void ReadRow(const char* p, const char* LineEnd, const char* End)
    {
        const char* const LineStart = p;
        const bool First = FRows == 0;
        uint64_t Count = 0;
        while (true) {
            while (p < LineEnd && IsBlank(*p))
                ++p;
            if (p == LineEnd || *p == '#')
                break;
            if (*p == ',')
                Fail(Count + 1, "empty value");
            const float Value = ReadValue(p, LineEnd, Count + 1);
            // Values beyond the expected count are only counted, so that a rogue line costs
            // no memory.
            if (First || Count < FColumns)
                FValues.push_back(Value);
            ++Count;
            while (p < LineEnd && IsBlank(*p))
                ++p;
            if (p < LineEnd && *p == ',')
                ++p;  // one comma may follow a value, also at the end of the line
        }
        if (First) {
            FColumns = Count;
            if (FColumns < 2)
                CheckGridSize(FName, 2, FColumns);  // no need to read on
            // Room for the rest at half again the first row's bytes per value, so that the
            // vector does not move on the way; pages never written are never taken from the
            // system. Every value takes at least two bytes, a digit and a separator, which
            // bounds the room by the file's size.
            const auto Rest = static_cast<size_t>(End - LineEnd);
            const size_t BytesPerValue =
                std::max<size_t>(2, static_cast<size_t>(LineEnd - LineStart) / FColumns);
            FValues.reserve(FValues.size() +
                            std::min(Rest / 2 + 1, Rest / BytesPerValue * 3 / 2 + FColumns));
        } else if (Count != FColumns) {
            throw TInputError(Location() + ": " + std::to_string(Count) + " values, expected " +
                              std::to_string(FColumns));
        }
        ++FRows;
    }

    float ReadValue(const char*& p, const char* LineEnd, uint64_t Column)
    {
        const char* const Start = p;
        const char* Number = p;
        // from_chars takes no leading plus; a second sign after it stays an error.
        if (*Number == '+' && Number + 1 < LineEnd && Number[1] != '-' && Number[1] != '+')
            ++Number;
        float Value = 0;
        const auto [Stop, Error] = std::from_chars(Number, LineEnd, Value);
        const bool Matched = Error == std::errc() || Error == std::errc::result_out_of_range;
        if (!Matched || (Stop < LineEnd && !EndsValue(*Stop))) {
            const char* TokenEnd = Matched ? Stop : Number;
            while (TokenEnd < LineEnd && !EndsValue(*TokenEnd))
                ++TokenEnd;
            Fail(Column,
                 "'" + QuoteInput(std::string_view(Start, TokenEnd - Start)) + "' is not a number");
        }
        const std::string_view Token(Start, Stop - Start);
        if (Error == std::errc::result_out_of_range)
            Value = OutOfSingleRange(Number, Stop, Column, Token);
        if (!std::isfinite(Value) && !(FOptions.Missing && std::isnan(Value)))
            Fail(Column, "'" + QuoteInput(Token) + "' is not a finite number");
        p = Stop;
        return Value;
    }

    // A number beyond single precision: a tiny one becomes 0 (or a denormal), a huge one
    // is an error.
    float OutOfSingleRange(const char* Number, const char* Stop, uint64_t Column,
                           std::string_view Token)
    {
        long double Wide = 0;
        const auto Result = std::from_chars(Number, Stop, Wide);
        const float Value = static_cast<float>(Wide);
        if (Result.ec != std::errc() || !std::isfinite(Value))
            Fail(Column, "'" + QuoteInput(Token) + "' is out of range");
        return Value;
    }

    std::string Location() const { return std::string(FName) + ":" + std::to_string(FLineNumber); }

    [[noreturn]] void Fail(uint64_t Column, const std::string& What) const
    {
        throw TInputError(Location() + ":" + std::to_string(Column) + ": " + What);
    }

    std::string_view FText;
    std::string_view FName;
    const TTextGridOptions& FOptions;
    TReadProgress* FProgress;
    uint64_t FLineNumber = 0;
    uint64_t FRows = 0;
    uint64_t FColumns = 0;
    std::vector<float> FValues;
};

}  // namespace

TGrid ReadTextGrid(std::string_view Text, std::string_view Name, const TTextGridOptions& Options,
                   TReadProgress* Progress)
{
    return TTextReader(Text, Name, Options, Progress).Read();
}

}  // namespace graph3d::render
