#include "render/TextGrid.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace graph3d::render
{

// The short decimals are read by one division in single precision, which must not be
// carried out in a wider type.
static_assert(FLT_EVAL_METHOD == 0);

namespace
{

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Progress is reported once this much more has been read.
constexpr uint64_t ProgressStep = uint64_t{8} << 20;
// The longest value (or skipped column) kept whole; a longer one is an error. Every buffer
// holds twice as much, so a value cut by the buffer's end always fits once it is refilled.
constexpr size_t MaxToken = TInputStream::LeastCapacity / 2;
// Enough of a bad value to quote it as QuoteInput does, with a character cut at its limit.
constexpr size_t QuotedBytes = 44;

// The decimal exponent of a number's leading digit, from its text ([sign] digits [. digits]
// [e [sign] digits]), for numbers too large or too small for any floating type.
int64_t DecimalMagnitude(const char* p, const char* End)
{
    if (p < End && (*p == '+' || *p == '-'))
        ++p;
    int64_t Leading = 0;  // digits before the first nonzero one, counted from the point
    bool Nonzero = false, Point = false;
    int64_t Before = 0;  // significant digits before the point
    for (; p < End && (IsDigit(*p) || (*p == '.' && !Point)); ++p) {
        if (*p == '.') {
            Point = true;
        } else if (Nonzero || *p != '0') {
            Nonzero = true;
            if (!Point && Before < INT32_MAX)
                ++Before;
        } else if (Point && Leading < INT32_MAX) {
            ++Leading;
        }
    }
    int64_t Exponent = 0;
    if (p < End && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool Negative = p < End && *p == '-';
        if (p < End && (*p == '+' || *p == '-'))
            ++p;
        for (; p < End && IsDigit(*p); ++p)
            Exponent = std::min<int64_t>(Exponent * 10 + (*p - '0'), INT64_C(1) << 40);
        if (Negative)
            Exponent = -Exponent;
    }
    return (Before > 0 ? Before - 1 : -Leading - 1) + Exponent;
}

class TTextReader
{
  public:
    TTextReader(TInputStream& In, std::string_view Name, const TReadOptions& Options,
                TReadProgress* Progress)
        : FIn(In), FName(Name), FOptions(Options), FProgress(Progress),
          FDelimiter(Options.Delimiter == ' ' || Options.Delimiter == '\t' ? '\0'
                                                                           : Options.Delimiter),
          FHeaderPending(Options.Header)
    {
        if (Options.NoData && std::fabs(*Options.NoData) <= FLT_MAX) {
            FNoData = static_cast<float>(*Options.NoData);
            FHaveNoData = true;
        }
    }

    TTable Read()
    {
        if (FIn.Want(3) && std::string_view(FIn.Begin(), 3) == "\xEF\xBB\xBF")
            FIn.Consume(3);  // a byte-order mark, as spreadsheets write
        uint64_t NextReport = ProgressStep;
        while (true) {
            const char* p = FIn.Begin();
            const char* const End = FIn.End();
            while (FRows > 0 && FState == TState::Start && PlainLine(p, End))
                ++FLineNumber;
            if (const auto* Newline = static_cast<const char*>(std::memchr(p, '\n', End - p))) {
                Line(p, Newline, true);
                FIn.Consume(Newline + 1);
                ++FLineNumber;
                continue;
            }
            if (FIn.Ended()) {
                if (p < End || FState != TState::Start)
                    Line(p, End, true);
                FIn.Consume(End);
                break;
            }
            // The line goes on beyond the bytes at hand: what is whole of it is read now.
            Line(p, End, false);
            FIn.Consume(p);
            if (!FIn.Fill() && !FIn.Ended())
                Fail(FColumn + 1, "a value longer than the buffer");
            if (FProgress && FIn.Position() >= NextReport) {
                FProgress->Advance(static_cast<size_t>(FIn.Position()),
                                   static_cast<size_t>(FIn.Size().value_or(0)));
                NextReport = FIn.Position() + ProgressStep;
            }
        }
        CheckGridSize(FName, FRows, FColumns);
        FTable.Grid.Rows = static_cast<int32_t>(FRows);
        FTable.Grid.Columns = static_cast<int32_t>(FColumns);
        FTable.Grid.Values = std::move(FValues);
        if (FDelimiter == ',' && !FOptions.DecimalComma && FCommas > 0 &&
            FCommasBetweenDigits == FCommas && FBlankSeparated)
            FTable.Grid.Warnings.push_back(
                std::string(FName) +
                ": every comma stands between two digits and blanks separate the values: if "
                "the commas are decimal commas, read the file with --decimal-comma");
        return std::move(FTable);
    }

  private:
    enum class TState {
        Start,    // nothing but blanks yet
        Skip,     // a comment line or the header
        Data,     // a row of values
        Comment,  // a comment after the values of a row
    };

    // Reads what lies between p and LineEnd; Complete: the line ends there. Otherwise p is
    // left at the first byte that has to wait for more of the line.
    void Line(const char*& p, const char* LineEnd, bool Complete)
    {
        if (FState == TState::Start) {
            while (p < LineEnd && IsBlank(*p))
                ++p;
            if (p == LineEnd) {
                FBlankLine |= Complete;
                return;
            }
            if (*p == '#') {
                FState = TState::Skip;
            } else if (FHeaderPending) {
                FHeaderPending = false;
                FState = TState::Skip;
            } else {
                BeginRow(p);
                FState = TState::Data;
                if (Complete && PlainRow(p, LineEnd))
                    p = LineEnd;
            }
        }
        if (FState == TState::Data)
            Values(p, LineEnd, Complete);
        else
            p = LineEnd;
        if (!Complete)
            return;
        if (FState == TState::Data || FState == TState::Comment)
            EndRow(LineEnd);
        FState = TState::Start;
    }

    // The place of a byte at hand in the input.
    uint64_t Offset(const char* At) const
    {
        return FIn.Position() + static_cast<uint64_t>(At - FIn.Begin());
    }

    void BeginRow(const char* At)
    {
        if (FRows == 0)
            FRowStart = Offset(At);
        if (FBlankLine && FRows > 0)
            FTable.Breaks.push_back(FRows);
        FBlankLine = false;
        if (FRows == 0 || FLineNumber != FLastRowLine + 1)
            FTable.Lines.emplace_back(FRows, FLineNumber);
        FLastRowLine = FLineNumber;
        FColumn = FCount = FSkipped = 0;
        FDelimiterAllowed = false;
    }

    // A whole line of short decimals between blanks, or a blank line, read in one pass over
    // its bytes: p moves past its newline. False, with nothing read, for anything else or a
    // line that goes on beyond the bytes at hand.
    bool PlainLine(const char*& p, const char* End)
    {
        const char* q = p;
        while (q < End && IsBlank(*q))
            ++q;
        if (q == End)
            return false;
        if (*q == '\n') {
            FBlankLine = true;
            p = q + 1;
            return true;
        }
        if (FOptions.SkipColumns > 0)
            return false;
        const char* const Start = q;
        const size_t Mark = FValues.size();
        uint64_t Count = 0;
        while (true) {
            float Value = 0;
            if (!ReadShort(q, End, false, Value)) {
                FValues.resize(Mark);
                return false;
            }
            if (Count < FColumns)
                FValues.push_back(Value);
            ++Count;
            while (q < End && IsBlank(*q))
                ++q;
            if (q == End) {
                FValues.resize(Mark);
                return false;
            }
            if (*q == '\n')
                break;
        }
        BeginRow(Start);
        FColumn = FCount = Count;
        FBlankSeparated |= Count > 1;
        EndRow(q);
        p = q + 1;
        return true;
    }

    // Most rows are short decimals between blanks: read at once, they cost no state per
    // value. Anything else (a sign of plus, a delimiter, quotes, comments, exponents, long
    // numbers, errors) leaves nothing behind for Values to read the row again.
    bool PlainRow(const char* p, const char* LineEnd)
    {
        if (FOptions.SkipColumns > 0)
            return false;
        const size_t Mark = FValues.size();
        uint64_t Count = 0;
        while (true) {
            while (p < LineEnd && IsBlank(*p))
                ++p;
            if (p == LineEnd)
                break;
            float Value = 0;
            if (!ReadShort(p, LineEnd, true, Value) || (p < LineEnd && !IsBlank(*p))) {
                FValues.resize(Mark);
                return false;
            }
            if (FRows == 0 || Count < FColumns)
                FValues.push_back(Value);
            ++Count;
        }
        FColumn = FCount = Count;
        FBlankSeparated |= Count > 1;
        return true;
    }

    bool EndsValue(char c) const
    {
        return IsBlank(c) || c == '#' || (c == FDelimiter && c != '\0');
    }

    void Values(const char*& p, const char* LineEnd, bool Complete)
    {
        while (true) {
            if (p < LineEnd && IsBlank(*p)) {
                FGap = true;
                while (p < LineEnd && IsBlank(*p))
                    ++p;
            }
            if (p == LineEnd)
                return;
            if (*p == '#') {
                FState = TState::Comment;
                p = LineEnd;
                return;
            }
            if (*p == FDelimiter && FDelimiter != '\0') {
                if (!FDelimiterAllowed)
                    Fail(FColumn + 1, "empty value");
                ++FCommas;
                const bool Unknown = p + 1 == LineEnd && !Complete;
                if (!FGap && FDigitBefore && (Unknown || (p + 1 < LineEnd && IsDigit(p[1]))))
                    ++FCommasBetweenDigits;
                FDelimiterAllowed = false;
                FGap = false;
                ++p;
                continue;
            }
            if (FDelimiterAllowed && FCount > 0)
                FBlankSeparated = true;  // two values with only blanks between them
            const char* const Start = p;
            ++FColumn;
            if (FSkipped < FOptions.SkipColumns) {
                if (!SkipToken(p, LineEnd, Complete)) {
                    --FColumn;
                    return;
                }
                ++FSkipped;
            } else {
                float Value = 0;
                if (!ReadValue(p, LineEnd, Complete, Value)) {
                    --FColumn;
                    return;
                }
                // Values beyond the expected count are only counted, so that a rogue line
                // costs no memory.
                if (FRows == 0 || FCount < FColumns)
                    FValues.push_back(Value);
                ++FCount;
            }
            FDigitBefore = p > Start && IsDigit(p[-1]);
            FGap = false;
            FDelimiterAllowed = true;
        }
    }

    // A value or skipped column that reaches the end of the bytes at hand may go on beyond
    // them: it is read again once they are there, unless it is too long to be kept.
    bool MustWait(const char* Start, const char* Stop, const char* LineEnd, bool Complete) const
    {
        if (Stop < LineEnd || Complete)
            return false;
        if (static_cast<size_t>(LineEnd - Start) < MaxToken)
            return true;
        Fail(FColumn,
             Quoted(std::string_view(Start, LineEnd - Start)) + " is too long for a value");
    }

    bool SkipToken(const char*& p, const char* LineEnd, bool Complete)
    {
        const char* Stop = p;
        if (*Stop == '"') {
            const auto* Close =
                static_cast<const char*>(std::memchr(Stop + 1, '"', LineEnd - Stop - 1));
            Stop = Close ? Close + 1 : LineEnd;
        }
        while (Stop < LineEnd && !EndsValue(*Stop))
            ++Stop;
        if (MustWait(p, Stop, LineEnd, Complete))
            return false;
        p = Stop;
        return true;
    }

    struct TParsed {
        const char* Stop;  // in the text read
        std::errc Error;
        float Value;
        const char* Text;  // what was parsed: the text itself, or its copy with points
        const char* TextStop;
    };

    // The number at the start of [p, Limit), by from_chars; with decimal commas, from a copy
    // of the value's text (up to Limit within quotes) with the comma turned into a point.
    TParsed Parse(const char* p, const char* Limit, bool Quoted = false)
    {
        TParsed Parsed{};
        if (!FOptions.DecimalComma) {
            const auto [Stop, Error] = std::from_chars(p, Limit, Parsed.Value);
            Parsed = {Stop, Error, Parsed.Value, p, Stop};
            return Parsed;
        }
        const char* End = Quoted ? Limit : p;
        while (End < Limit && !EndsValue(*End) && *End != '"')
            ++End;
        FCopy.assign(p, End);
        if (FCopy.find('.') != std::string::npos)
            return {p, std::errc::invalid_argument, 0, p, p};
        std::replace(FCopy.begin(), FCopy.end(), ',', '.');
        const auto [Stop, Error] =
            std::from_chars(FCopy.data(), FCopy.data() + FCopy.size(), Parsed.Value);
        Parsed = {p + (Stop - FCopy.data()), Error, Parsed.Value, FCopy.data(), Stop};
        return Parsed;
    }

    bool ReadValue(const char*& p, const char* LineEnd, bool Complete, float& Value)
    {
        if (*p == '"')
            return ReadQuoted(p, LineEnd, Complete, Value);
        const char* const Start = p;
        const char* Number = p;
        // from_chars takes no leading plus; a second sign after it stays an error.
        if (*Number == '+' && Number + 1 < LineEnd && Number[1] != '-' && Number[1] != '+')
            ++Number;
        if (ReadShort(Number, LineEnd, Complete, Value)) {
            p = Number;
            return true;
        }
        const TParsed Parsed = Parse(Number, LineEnd);
        const bool Matched =
            Parsed.Error == std::errc() || Parsed.Error == std::errc::result_out_of_range;
        if (!Matched || (Parsed.Stop < LineEnd && !EndsValue(*Parsed.Stop)))
            return NotANumber(Start, Matched ? Parsed.Stop : Number, LineEnd, Complete);
        if (MustWait(Start, Parsed.Stop, LineEnd, Complete))
            return false;
        Value = Checked(Parsed, std::string_view(Start, Parsed.Stop - Start));
        p = Parsed.Stop;
        return true;
    }

    // Short decimals, as most files hold, read without from_chars: no exponent, a value of at
    // most 2^24 units of the last digit and up to 10 digits after the point. Single precision
    // holds those units and the power of ten exactly, so that one division in single
    // precision rounds correctly, as from_chars does (Clinger's fast path).
    bool ReadShort(const char*& Number, const char* LineEnd, bool Complete, float& Value) const
    {
        static constexpr float Powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                           1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        const char Point = FOptions.DecimalComma ? ',' : '.';
        const char* q = Number;
        const bool Negative = q < LineEnd && *q == '-';
        if (Negative)
            ++q;
        uint64_t Units = 0;  // wraps on a run of digits too long for it, which is refused below
        const char* const Whole = q;
        while (q < LineEnd && IsDigit(*q))
            Units = Units * 10 + static_cast<uint64_t>(*q++ - '0');
        const auto Before = q - Whole;
        const char* Fraction = q;
        if (q < LineEnd && *q == Point && !EndsValue(Point)) {
            Fraction = ++q;
            while (q < LineEnd && IsDigit(*q))
                Units = Units * 10 + static_cast<uint64_t>(*q++ - '0');
        }
        const auto After = q - Fraction;
        const auto Digits = Before + After;
        if (Digits == 0 || Digits > 19 || After > 10 || Units > (uint64_t{1} << 24) ||
            (q == LineEnd ? !Complete : !EndsValue(*q) && *q != '\n'))
            return false;
        float Magnitude = static_cast<float>(Units);
        if (After > 0)
            Magnitude /= Powers[After];
        Value = Negative ? -Magnitude : Magnitude;
        if (FHaveNoData && Value == FNoData)
            Value = std::numeric_limits<float>::quiet_NaN();
        Number = q;
        return true;
    }

    bool ReadQuoted(const char*& p, const char* LineEnd, bool Complete, float& Value)
    {
        const char* const Start = p;
        const auto* Close = static_cast<const char*>(std::memchr(p + 1, '"', LineEnd - p - 1));
        if (!Close) {
            if (MustWait(Start, LineEnd, LineEnd, Complete))
                return false;
            Fail(FColumn,
                 Quoted(std::string_view(Start, LineEnd - Start)) + " lacks its closing quote");
        }
        if (MustWait(Start, Close + 1, LineEnd, Complete))
            return false;
        if (Close + 1 < LineEnd && !EndsValue(Close[1]))
            return NotANumber(Start, Close + 1, LineEnd, Complete);
        const char* Number = Start + 1;
        const char* NumberEnd = Close;
        while (Number < NumberEnd && IsBlank(*Number))
            ++Number;
        while (NumberEnd > Number && IsBlank(NumberEnd[-1]))
            --NumberEnd;
        if (Number == NumberEnd)
            Fail(FColumn, "empty value");
        if (*Number == '+' && Number + 1 < NumberEnd && Number[1] != '-' && Number[1] != '+')
            ++Number;
        const TParsed Parsed = Parse(Number, NumberEnd, true);
        const std::string_view Token(Start, Close + 1 - Start);
        if ((Parsed.Error != std::errc() && Parsed.Error != std::errc::result_out_of_range) ||
            Parsed.Stop != NumberEnd)
            FailNotANumber(Token);
        Value = Checked(Parsed, Token);
        p = Close + 1;
        return true;
    }

    // A value that is not a number: quoted in the message as far as QuoteInput shows it,
    // which may need more of the line first.
    bool NotANumber(const char* Start, const char* From, const char* LineEnd, bool Complete)
    {
        // A number cut just after its exponent's letter or sign goes on in the bytes to come,
        // however long its digits were.
        const size_t Rest = LineEnd - From;
        if (!Complete && (Rest == 1 || Rest == 2) && (*From == 'e' || *From == 'E') &&
            (Rest == 1 || From[1] == '+' || From[1] == '-')) {
            MustWait(Start, LineEnd, LineEnd, Complete);  // fails if it is too long to keep
            return false;
        }
        const char* TokenEnd = From;
        while (TokenEnd < LineEnd && !EndsValue(*TokenEnd) &&
               static_cast<size_t>(TokenEnd - Start) < QuotedBytes)
            ++TokenEnd;
        if (TokenEnd == LineEnd && !Complete)
            return false;
        FailNotANumber(std::string_view(Start, TokenEnd - Start));
    }

    [[noreturn]] void FailNotANumber(std::string_view Token) const
    {
        std::string What = Quoted(Token) + " is not a number";
        // Words on the first line are most likely the names of the columns.
        const char First = Token.starts_with('"') && Token.size() > 1 ? Token[1] : Token[0];
        if (FRows == 0 && !FOptions.Header && (IsLetter(First) || First == '_'))
            What += " (if the first line names the columns, read it with --header)";
        else if (FOptions.DecimalComma && Token.find('.') != std::string_view::npos)
            What += " (with --decimal-comma, a point is no decimal separator)";
        else if (FDelimiter != ';' && Token.find(';') != std::string_view::npos)
            What += " (values separated by ';' need --delimiter ';')";
        Fail(FColumn, What);
    }

    // The parsed number as stored: a missing value, a number beyond single precision made 0
    // or refused, an infinity refused.
    float Checked(const TParsed& Parsed, std::string_view Token) const
    {
        float Value = Parsed.Value;
        if (Parsed.Error == std::errc::result_out_of_range)
            Value = OutOfSingleRange(Parsed, Token);
        if (FHaveNoData && Value == FNoData)
            return std::numeric_limits<float>::quiet_NaN();
        if (std::isnan(Value)) {
            if (!FOptions.AllowsMissing())
                Fail(FColumn, Quoted(Token) + " is not a finite number");
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (std::isinf(Value))
            Fail(FColumn, Quoted(Token) + " is not a finite number");
        return Value;
    }

    // A number beyond single precision: a tiny one becomes 0 (or a denormal), also below the
    // range of every type; a huge one is an error, unless it is the no-data value.
    float OutOfSingleRange(const TParsed& Parsed, std::string_view Token) const
    {
        long double Wide = 0;
        const auto Result = std::from_chars(Parsed.Text, Parsed.TextStop, Wide);
        const bool Negative = Parsed.Text < Parsed.TextStop && *Parsed.Text == '-';
        if (Result.ec == std::errc()) {
            if (FOptions.NoData && std::fabs(Wide) <= DBL_MAX &&
                static_cast<double>(Wide) == *FOptions.NoData)
                return std::numeric_limits<float>::quiet_NaN();
            if (std::fabs(Wide) < 1)
                return static_cast<float>(Wide);
        } else if (DecimalMagnitude(Parsed.Text, Parsed.TextStop) < 0) {
            return Negative ? -0.0f : 0.0f;
        }
        Fail(FColumn, Quoted(Token) + " is out of range");
    }

    void EndRow(const char* LineEnd)
    {
        if (FRows == 0) {
            FColumns = FCount;
            if (FColumns < 2)
                CheckGridSize(FName, 2, FColumns);  // no need to read on
            // Room for the rest at half again the first row's bytes per value, so that the
            // vector does not move on the way; pages never written are never taken from the
            // system. Every value takes at least two bytes, a digit and a separator, which
            // bounds the room by the input's size.
            const uint64_t RowEnd = Offset(LineEnd);
            if (const std::optional<uint64_t> Size = FIn.Size(); Size && *Size > RowEnd) {
                const uint64_t Rest = *Size - RowEnd;
                const uint64_t BytesPerValue =
                    std::max<uint64_t>(2, (RowEnd - FRowStart) / FColumns);
                const uint64_t Room =
                    std::min(Rest / 2 + 1, Rest / BytesPerValue * 3 / 2 + FColumns);
                if (Room < std::numeric_limits<size_t>::max() / sizeof(float) / 2)
                    FValues.reserve(FValues.size() + static_cast<size_t>(Room));
            }
        } else if (FCount != FColumns) {
            throw TInputError(Location() + ": " + std::to_string(FCount) + " values, expected " +
                              std::to_string(FColumns));
        }
        ++FRows;
    }

    std::string Location() const { return std::string(FName) + ":" + std::to_string(FLineNumber); }

    [[noreturn]] void Fail(uint64_t Column, const std::string& What) const
    {
        throw TInputError(Location() + ":" + std::to_string(Column) + ": " + What);
    }

    TInputStream& FIn;
    std::string_view FName;
    const TReadOptions& FOptions;
    TReadProgress* FProgress;
    const char FDelimiter;
    bool FHeaderPending;
    bool FHaveNoData = false;
    float FNoData = 0;

    TState FState = TState::Start;
    uint64_t FLineNumber = 1;
    uint64_t FLastRowLine = 0;
    uint64_t FRowStart = 0;  // where the first row began, for the room to set aside
    bool FBlankLine = false;
    // Within a row.
    uint64_t FColumn = 0;  // values and skipped columns so far
    uint64_t FCount = 0;   // values so far
    uint32_t FSkipped = 0;
    bool FDelimiterAllowed = false;  // a value ended, and no delimiter followed it yet
    bool FGap = false;               // blanks since the last value or delimiter
    bool FDigitBefore = false;       // the last value ended in a digit
    // For the warning about decimal commas.
    uint64_t FCommas = 0;
    uint64_t FCommasBetweenDigits = 0;
    bool FBlankSeparated = false;

    uint64_t FRows = 0;
    uint64_t FColumns = 0;
    std::vector<float> FValues;
    std::string FCopy;
    TTable FTable;
};

}  // namespace

uint64_t TTable::LineOf(uint64_t Row) const
{
    const auto After =
        std::upper_bound(Lines.begin(), Lines.end(), Row,
                         [](uint64_t R, const auto& Entry) { return R < Entry.first; });
    if (After == Lines.begin())
        return 0;
    const auto& [First, Line] = *std::prev(After);
    return Line + (Row - First);
}

TTable ReadTextTable(TInputStream& In, std::string_view Name, const TReadOptions& Options,
                     TReadProgress* Progress)
{
    return TTextReader(In, Name, Options, Progress).Read();
}

TGrid ReadTextGrid(std::string_view Text, std::string_view Name, const TReadOptions& Options,
                   TReadProgress* Progress)
{
    TMemorySource Source(Text);
    TInputStream In(Source);
    return ReadTextTable(In, Name, Options, Progress).Grid;
}

}  // namespace graph3d::render
