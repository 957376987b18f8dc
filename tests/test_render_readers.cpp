// graph3d-render's readers beyond a plain matrix in memory: input that arrives piece by
// piece or never ends, limits, compressed files and archives, spreadsheet text, x y z
// triples, missing values and orientation.

#include "render/Grid.h"
#include "render/GridReader.h"
#include "render/InputStream.h"
#include "render/Layout.h"
#include "render/NpyGrid.h"
#include "render/TextGrid.h"
#include "support/AllocationFailure.h"
#include "support/NpyFile.h"
#include "support/ZipFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace graph3d;
using namespace graph3d::render;

namespace
{

// Turns a reader's outcome into a string that can be compared directly with an expected message.
// Only TInputError is caught, so another exception type leaves the lambda and fails the test on
// its own.
std::string ReadError(const std::function<void()>& Read)
{
    try {
        Read();
    } catch (const TInputError& e) {
        return e.what();
    }
    // Success also yields text, so a read that should have failed shows up as a plain mismatch
    // against the expected message.
    return "no error";
}

// Values compared bit for bit, so that -0 and NaN count.
std::vector<uint32_t> Bits(const std::vector<float>& Values)
{
    std::vector<uint32_t> Result;
    for (const float Value : Values)
        Result.push_back(std::bit_cast<uint32_t>(Value));
    return Result;
}

// The shape is compared as well as the values, since the same six numbers could be 2 by 3 or 3 by
// 2. Because Bits is used, a hole in the grid must have exactly the bit pattern of NaN below, and
// -0 does not pass for 0.
void ExpectValues(const TGrid& Grid, int32_t Rows, int32_t Columns,
                  const std::vector<float>& Values)
{
    EXPECT_EQ(Grid.Rows, Rows);
    EXPECT_EQ(Grid.Columns, Columns);
    EXPECT_EQ(Bits(Grid.Values), Bits(Values));
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Bytes handed out a few at a time, in a repeating pattern of piece sizes, as a pipe may.
class TPieceSource final : public TByteSource
{
  public:
    // Pieces must not be empty, since its size is a divisor in Read, and must hold no 0, since
    // Read would then return 0 with data still left.
    TPieceSource(std::string Data, std::vector<size_t> Pieces)
        : FData(std::move(Data)), FPieces(std::move(Pieces))
    {
    }
    size_t Read(char* Buffer, size_t Size) override
    {
        // The piece is cut to the caller's buffer and to what is left: 8 bytes in pieces of {3}
        // come as 3, 3 and 2. Once the data are used up Count stays 0, which is how the end shows.
        // FNext moves on even when a piece was cut short.
        const size_t Count =
            std::min({Size, FPieces[FNext++ % FPieces.size()], FData.size() - FDone});
        std::copy_n(FData.data() + FDone, Count, Buffer);
        FDone += Count;
        return Count;
    }

  private:
    std::string FData;
    std::vector<size_t> FPieces;
    size_t FDone = 0, FNext = 0;
};

// A pattern repeated forever, counting what was taken.
class TEndlessSource final : public TByteSource
{
  public:
    explicit TEndlessSource(std::string Pattern) : FPattern(std::move(Pattern)) {}
    size_t Read(char* Buffer, size_t Size) override
    {
        // FTaken carries the position in the pattern from one call to the next, so the text does
        // not depend on how large the requested blocks are. The pattern must not be empty, since
        // its size is a divisor.
        for (size_t i = 0; i < Size; ++i)
            Buffer[i] = FPattern[(FTaken + i) % FPattern.size()];
        // The buffer is filled to its full Size, so a reader gets no sign of an end and has to
        // stop by itself. Bytes it read ahead count as taken, even if it never parsed them.
        FTaken += Size;
        return Size;
    }
    uint64_t Taken() const { return FTaken; }

  private:
    std::string FPattern;
    uint64_t FTaken = 0;
};

// Lets a table row state only the options it changes, as a function on the defaults. A null Set,
// as in rows that need no option, gives the defaults.
TReadOptions Options(const std::function<void(TReadOptions&)>& Set = nullptr)
{
    TReadOptions Result;
    if (Set)
        Set(Result);
    return Result;
}

// Reads from memory. The name matters in two ways: it starts the expected error messages, and
// tests of archives and compressed files pass one with a matching ending. The parameter Options
// hides the function Options in here.
TGrid Read(const std::string& Data, const TReadOptions& Options = {},
           const std::string& Name = "grid.txt")
{
    return ReadGrid(Data, Name, Options);
}

std::string Repeat(const std::string& Text, size_t Times)
{
    std::string Result;
    for (size_t i = 0; i < Times; ++i)
        Result += Text;
    return Result;
}

}  // namespace

// The text read in one go by ReadTextGrid serves as the reference, and the streamed read must give
// the same shape and bits. So this test shows that piece borders have no effect; it does not by
// itself pin down the values.
TEST(StreamedText, ReadsTheSameWhateverPiecesTheBytesArriveIn)
{
    const std::string Long(200000, '7');  // a comment longer than the smallest buffer
    // One line of 150000 times 10 bytes, about 1.5 MB with 300000 values, so that a single row is
    // far longer than the largest piece used below. It is read twice to give two rows.
    const std::string Wide = Repeat("1.25,-3e2 ", 150000) + "\n";
    // Numbers longer than a quoted value, cut where their exponent has only begun.
    const std::string Zeros(60, '0');
    // The texts put something fragile at piece borders: a UTF-8 byte order mark, CRLF, quotes with
    // blanks around them, a long comment and numbers at the edge of single precision. For example
    // 1e-40 is subnormal and 16777217, which is 2^24 + 1, has no exact single.
    const std::string Texts[] = {
        "1 2 3\n4 5 6\n",
        "\xEF\xBB\xBF# c\r\n1,2,3,\r\n\r\n4 , 5 ,6\r\n",
        "\"1.5\",\"2\",\"-3e1\"\n\"4\", \"5\" ,\"6\" # done\n7 8 9",
        "x y z\n# " + Long + "\n10 20 30\n40 50 60\n",
        Wide + Wide,
        "1e-5000 1e-40 16777217\n0.1 +.5e1 -0\n",
        "0." + Zeros + "1e-5000 2\n3 1." + Zeros + "E+2\n",
    };
    for (const std::string& Text : Texts) {
        SCOPED_TRACE(Text.substr(0, 40));
        // Just one of the texts has a line of column names, and both reads must be told so, or the
        // names would be refused as numbers.
        const bool Header = Text.starts_with("x y z");
        const TGrid Whole =
            ReadTextGrid(Text, "grid.txt", Options([&](TReadOptions& O) { O.Header = Header; }));
        // Pieces of one byte split every token and line ending; the mixed small sizes shift the
        // cuts along the text; the large ones put a cut in the middle of long lines, once with a
        // single byte between two big blocks.
        for (const std::vector<size_t>& Pieces :
             {std::vector<size_t>{1}, {2, 3, 5, 7}, {4096}, {65536, 1}, {131071}}) {
            // A source can be read only once, as its position never goes back, so each pattern of
            // pieces gets a new one.
            TPieceSource Source(Text, Pieces);
            const TGrid Piecewise = ReadGridFrom(
                Source, "grid.txt", Options([&](TReadOptions& O) { O.Header = Header; }));
            ExpectValues(Piecewise, Whole.Rows, Whole.Columns, Whole.Values);
        }
    }
}

// An endless stream must fail as soon as its first bad bytes arrive, or at the input limit,
// having read a bounded amount.
TEST(StreamedText, FailsAtOnceOnAStreamThatNeverEnds)
{
    struct TCase {
        std::string Pattern;
        std::string Message;
    };
    // The first four patterns contain a fault that must be reported where it stands, even for a
    // number or a NUL run with no end. The last three, blanks, comments and good rows, never
    // become wrong, so only the input limit can stop them.
    const TCase Cases[] = {
        {std::string(1, '\0'), "<stdin>:1:1: '" + Repeat("\\x00", 40) + "...' is not a number"},
        {"1 2\nabc\n", "<stdin>:2:1: 'abc' is not a number"},
        {"1", "<stdin>:1:1: '" + std::string(40, '1') + "...' is too long for a value"},
        {"1 2 3\n4 5\n", "<stdin>:2: 2 values, expected 3"},
        {" ", "<stdin>: more than 8 MiB of input; --max-input sets the limit"},
        {"# comment\n", "<stdin>: more than 8 MiB of input; --max-input sets the limit"},
        {"1 2\n", "<stdin>: more than 8 MiB of input; --max-input sets the limit"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        TEndlessSource Source(Case.Pattern);
        EXPECT_EQ(ReadError([&] {
                      ReadGridFrom(Source, "<stdin>",
                                   Options([](TReadOptions& O) { O.MaxInput = 8 << 20; }));
                  }),
                  Case.Message);
        // The limit is 8 MiB, which leaves 2 MiB for reading ahead. The bound also holds for the
        // faulty patterns, though those should stop much sooner.
        EXPECT_LE(Source.Taken(), uint64_t{10} << 20);
    }
}

// The limit is inclusive: 8 bytes pass with a limit of 8 and fail with 7. This must hold for a
// source in memory as well as for one that hands out pieces.
TEST(InputLimit, TakesAnInputOfTheLimitAndFailsOneByteBeyond)
{
    const std::string Text = "1 2\n3 4\n";  // 8 bytes
    for (const bool KnownSize : {true, false}) {
        SCOPED_TRACE(KnownSize ? "size known" : "size unknown");
        const auto ReadWith = [&](uint64_t Limit) {
            TPieceSource Streamed(Text, {3});
            TMemorySource Known(Text);
            // Both sources are built and one is picked. The cast gives the two operands of the
            // conditional a common type, so that it yields a reference to the chosen object and
            // not a copy.
            TByteSource& Source = KnownSize ? static_cast<TByteSource&>(Known) : Streamed;
            return ReadGridFrom(Source, "grid.txt",
                                Options([&](TReadOptions& O) { O.MaxInput = Limit; }));
        };
        ExpectValues(ReadWith(8), 2, 2, {1, 2, 3, 4});
        EXPECT_EQ(ReadError([&] { ReadWith(7); }),
                  "grid.txt: more than 7 bytes of input; --max-input sets the limit");
    }
    // Of a fault and the limit, the one met first in the bytes is reported, however they
    // arrive and whether or not they were compressed.
    const std::string Long = "1 x\n" + Repeat("1 2\n", 100);
    // In Long the fault is in the first 4 bytes, far before the limit of 200. Here 400 good bytes
    // come first, so the limit is passed before the fault is reached.
    const std::string LongThenBad = Repeat("1 2\n", 100) + "1 x\n";
    for (const bool Compressed : {false, true}) {
        for (const bool Pieces : {false, true}) {
            SCOPED_TRACE(std::string(Compressed ? "compressed" : "plain") +
                         (Pieces ? ", in pieces" : ", whole"));
            const auto ErrorOf = [&](const std::string& Text) {
                // The limit counts decompressed bytes: this repetitive text packs into fewer bytes
                // than it holds, yet the same limit of 200 has to apply to what comes out.
                const std::string Data = Compressed ? Gzip(Text) : Text;
                TPieceSource Streamed(Data, {1, 7});
                TMemorySource Whole(Data);
                TByteSource& Source = Pieces ? static_cast<TByteSource&>(Streamed) : Whole;
                return ReadError([&] {
                    ReadGridFrom(Source, "grid.txt",
                                 Options([&](TReadOptions& O) { O.MaxInput = 200; }));
                });
            };
            // For Long, the fault must win when the input is compressed or comes in pieces. Plain
            // text held whole is checked only with LongThenBad below. Just the start is compared,
            // so a hint after it makes no difference.
            if (Compressed || Pieces) {
                EXPECT_TRUE(ErrorOf(Long).starts_with("grid.txt:1:2: 'x' is not a number"))
                    << ErrorOf(Long);
            }
            const std::string Beyond = ErrorOf(LongThenBad);
            // A search instead of an equality, because the message for compressed input goes on
            // with "once decompressed" while the plain one does not.
            EXPECT_NE(Beyond.find("more than 200 bytes of input"), std::string::npos) << Beyond;
        }
    }
    // A size is written in a larger unit only when it is a whole number of them: 1536 bytes would
    // be 1.5 KiB, so it stays in bytes.
    EXPECT_EQ(SizeText(uint64_t{4} << 30), "4 GiB");
    EXPECT_EQ(SizeText(1536), "1536 bytes");
    EXPECT_EQ(SizeText(3 << 20), "3 MiB");
}

// Numbers too small for a single become zero and keep their sign, while numbers too large are
// refused. The texts lie beyond double too, so a reader cannot settle this by parsing to a wider
// type and then narrowing.
TEST(TextNumbers, BeyondEveryTypesRangeTinyIsZeroAndHugeIsAnError)
{
    // The long exponent has more digits than a 64-bit integer can hold, and the value after 6000
    // zeros is tiny without any exponent. In -0.00e-4950 the digits are zero already, so the
    // exponent must not matter, but the minus sign must survive.
    ExpectValues(Read("1e-5000 -1e-5000 1e-99999999999999999999999\n0." + std::string(6000, '0') +
                      "1 -0.00e-4950 2\n"),
                 2, 3, {0.0f, -0.0f, 0.0f, 0.0f, -0.0f, 2.0f});
    // The last one has an exponent of 4930 but nine digits in front, making it about 1.2e4938: the
    // digits must be counted along with the exponent to see that it is out of range.
    for (const char* Huge : {"1e5000", "-1e99999999999999999999999", "123456789e4930"}) {
        SCOPED_TRACE(Huge);
        EXPECT_EQ(ReadError([&] { Read(std::string("1 2\n3 ") + Huge + "\n"); }),
                  std::string("grid.txt:2:2: '") + Huge + "' is out of range");
    }
}

// Input ends up in messages on a terminal, so control bytes and malformed UTF-8 have to come out
// as visible \x escapes while well-formed text stays readable.
TEST(QuoteInput, EscapesEveryControlAndEveryByteThatIsNotUtf8)
{
    struct TCase {
        std::string Text;
        std::string Quoted;
    };
    // The last three rows fix the cut at 40 input bytes. With 38 letters a 3-byte character would
    // end at byte 41, so it is dropped whole; with 37 it ends at 40 and stays. With 39 letters the
    // byte \x85 is the 40th and is kept: its four escaped characters do not count against the
    // limit.
    const TCase Cases[] = {
        {"plain", "plain"},
        {"\x1b[31m\x7f", "\\x1b[31m\\x7f"},
        {"C1 \xc2\x85 \xc2\x9b", "C1 \\xc2\\x85 \\xc2\\x9b"},
        {"\xc2\xa0 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82",
         "\xc2\xa0 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
        {"stray \x80 \xff \xfe", "stray \\x80 \\xff \\xfe"},
        {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {std::string(38, 'a') + "\xe2\x82\xac", std::string(38, 'a') + "..."},
        {std::string(37, 'a') + "\xe2\x82\xac", std::string(37, 'a') + "\xe2\x82\xac"},
        {std::string(39, 'a') + "\x85xyz", std::string(39, 'a') + "\\x85..."},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(QuoteInput(Case.Text), Case.Quoted) << Case.Quoted;
    EXPECT_EQ(ReadError([] {
                  // The literal is split because a hex escape takes in all hex digits that follow:
                  // "\x9b31m" would be read as one escape with the value 9b31.
                  Read("1 2\n3 \xc2\x9b"
                       "31m\n");
              }),
              "grid.txt:2:2: '\\xc2\\x9b31m' is not a number");
}

// The same six values are written in the ways spreadsheets and data tools write them, and each
// spelling with its options must give the identical 2 by 3 grid.
TEST(SpreadsheetText, ReadsEuropeanCsvIndexColumnsAndQuotedNumbers)
{
    const std::vector<float> Expected{1.5f, -2.25f, 300, 4, 0.5f, 6};
    struct TCase {
        const char* Name;
        std::string Text;
        std::function<void(TReadOptions&)> Set;
    };
    // Three rules show up in the rows: a comma inside quotes is never a separator, so quoted
    // decimals can live in a comma-separated file; a delimiter at the end of a line adds no empty
    // value; and a delimiter of 0 leaves blanks and tabs as the only separators.
    const TCase Cases[] = {
        {"decimal commas and semicolons", "1,5;-2,25;3e2\n4;0,5;6\n",
         [](TReadOptions& O) {
             O.DecimalComma = true;
             O.Delimiter = ';';
         }},
        {"decimal commas and blanks", "1,5 -2,25\t3e2\n4 0,5 6\n",
         [](TReadOptions& O) {
             // Blanks separate values even though the delimiter is set to ';', which does not
             // occur in this text.
             O.DecimalComma = true;
             O.Delimiter = ';';
         }},
        {"quoted decimal commas in a comma-separated file",
         "\"1,5\",\"-2,25\",\"3e2\"\n\"4\",\"0,5\",6\n",
         [](TReadOptions& O) { O.DecimalComma = true; }},
        {"quoted numbers", "\"1.5\",\" -2.25 \",\"+3e2\"\n4,\"0.5\",\"6\"\n", nullptr},
        {"a pipe as delimiter", "1.5|-2.25|300|\n4 | 0.5 | 6\n",
         [](TReadOptions& O) { O.Delimiter = '|'; }},
        {"tabs only", "1.5\t-2.25\t300\n4\t0.5\t6\n", [](TReadOptions& O) { O.Delimiter = 0; }},
        {"an index column of words", "id,a,b,c\nfirst,1.5,-2.25,300\n\"2nd, b\",4,0.5,6\n",
         [](TReadOptions& O) {
             // The skipped first column holds words, and one of them has a comma inside its
             // quotes. It must still be split off as a single field, or the row would have one
             // value too many.
             O.Header = true;
             O.SkipColumns = 1;
         }},
        {"two index columns", "0 7 1.5 -2.25 300\n1 8 4 0.5 6\n",
         [](TReadOptions& O) { O.SkipColumns = 2; }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectValues(Read(Case.Text, Options(Case.Set)), 2, 3, Expected);
    }
}

TEST(SpreadsheetText, NamesTheOptionThatAFaultCallsFor)
{
    struct TCase {
        std::string Text;
        std::function<void(TReadOptions&)> Set;
        std::string Message;
    };
    // The expected texts also show that quoted input keeps its quote marks in messages, that "1 2"
    // in quotes is one bad value and not two good ones, and that skipped columns are not counted:
    // line "1 3" with one column skipped has 1 value.
    const TCase Cases[] = {
        {"time,value,more\n1,2,3\n", nullptr,
         "grid.txt:1:1: 'time' is not a number (if the first line names the columns, read it "
         "with --header)"},
        {"\"time\",\"value\"\n1,2\n", nullptr,
         "grid.txt:1:1: '\"time\"' is not a number (if the first line names the columns, read "
         "it with --header)"},
        {"1,2\n3,x\n", nullptr, "grid.txt:2:2: 'x' is not a number"},
        {"1;2;3\n4;5;6\n", nullptr,
         "grid.txt:1:1: '1;2;3' is not a number (values separated by ';' need --delimiter ';')"},
        {"1,5;2.5\n3;4\n",
         [](TReadOptions& O) {
             // With these options 1,5 is a good number, so the fault is at value 2 of the line,
             // the 2.5 that uses a point.
             O.DecimalComma = true;
             O.Delimiter = ';';
         },
         "grid.txt:1:2: '2.5' is not a number (with --decimal-comma, a point is no decimal "
         "separator)"},
        {"\"1.5\"x,2\n", nullptr, "grid.txt:1:1: '\"1.5\"x' is not a number"},
        {"\"1.5,2\n", nullptr, "grid.txt:1:1: '\"1.5,2' lacks its closing quote"},
        {"\"\",2\n", nullptr, "grid.txt:1:1: empty value"},
        {"\"1 2\",3\n", nullptr, "grid.txt:1:1: '\"1 2\"' is not a number"},
        {"0 1 2\n1 3\n", [](TReadOptions& O) { O.SkipColumns = 1; },
         "grid.txt:2: 1 values, expected 2"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReadError([&] { Read(Case.Text, Options(Case.Set)); }), Case.Message)
            << Case.Text;
}

// Text such as "1,5 2,5" is valid either way, as four whole numbers or as two decimals. The reader
// takes the commas as separators and warns; it does not fail or switch by itself.
TEST(SpreadsheetText, WarnsOfCommasThatLookLikeDecimalCommas)
{
    struct TCase {
        std::string Text;
        bool Warns;
    };
    // The warning needs both signs at once: blanks between values, and digits on both sides of
    // every comma. One comma before a blank or at a line's end is enough to suppress it. Rows have
    // equal counts under the comma reading too, so that none of the texts fails.
    const TCase Cases[] = {
        {"1,5 2,5 3,25\n4,5 5,5 6,75\n", true},
        {"1,5\t2,5\n4,5\t12,5\n", true},
        {"1,2,3\n4,5,6\n", false},             // plain CSV
        {"1, 2, 3\n4, 5, 6\n", false},         // blanks after the commas
        {"1.5 2.5\n4 5\n", false},             // no commas
        {"1,5 2 3,25\n4,5 6 7,75,\n", false},  // a comma at the end of a line
    };
    for (const TCase& Case : Cases) {
        const TGrid Grid = Read(Case.Text);
        EXPECT_EQ(Grid.Warnings.size(), Case.Warns ? 1u : 0u) << Case.Text;
    }
    EXPECT_EQ(Read("1,5 2,5\n4,5 5,5\n").Warnings,
              std::vector<std::string>{
                  "grid.txt: every comma stands between two digits and blanks separate the "
                  "values: if the commas are decimal commas, read the file with --decimal-comma"});
    // Once the option is given the commas have one meaning, so the same text must give no warning.
    EXPECT_TRUE(Read("1,5 2,5\n4,5 5,5\n", Options([](TReadOptions& O) { O.DecimalComma = true; }))
                    .Warnings.empty());
}

// By default a nan is an error. Holes accepts it as a missing value, and NoData does so too and
// also turns one chosen number into NaN. Infinities are refused in either mode.
TEST(MissingValues, AreKeptAsNaNOnlyWhenAskedFor)
{
    const std::string Text = "1 nan 3\n-9999 5 NaN\n";
    EXPECT_EQ(ReadError([&] { Read(Text); }), "grid.txt:1:2: 'nan' is not a finite number");
    ExpectValues(Read(Text, Options([](TReadOptions& O) { O.Holes = true; })), 2, 3,
                 {1, NaN, 3, -9999, 5, NaN});
    // Setting NoData is enough for the nan words to pass; Holes does not have to be set as well.
    ExpectValues(Read(Text, Options([](TReadOptions& O) { O.NoData = -9999; })), 2, 3,
                 {1, NaN, 3, NaN, 5, NaN});
    // The no-data value is compared as stored, in single precision, and may lie beyond it.
    ExpectValues(
        Read("0.1 0.1000000001\n0.10001 3\n", Options([](TReadOptions& O) { O.NoData = 0.1; })), 2,
        2, {NaN, NaN, 0.10001f, 3});
    // The match with the no-data value must come before the range check, since 1e300 does not fit
    // a single and would otherwise be refused.
    ExpectValues(Read("0.1 1e300\n2 3\n", Options([](TReadOptions& O) { O.NoData = 1e300; })), 2, 2,
                 {0.1f, NaN, 2, 3});
    for (const char* Infinite : {"inf", "-Infinity"}) {
        SCOPED_TRACE(Infinite);
        EXPECT_EQ(ReadError([&] {
                      Read(std::string("1 2\n3 ") + Infinite + "\n",
                           Options([](TReadOptions& O) { O.Holes = true; }));
                  }),
                  std::string("grid.txt:2:2: '") + Infinite + "' is not a finite number");
    }

    // Row 1 has a NaN and row 2 a value too large for a single. The three reads below show the
    // order: the NaN is reported first, with Holes the large value is next, and with NoData equal
    // to that value both become holes.
    const std::string F8 =
        NpyFile(NpyHeader("<f8", false, "(2, 2)"), NpyData<double>({1, NAN, -1e300, 4}));
    EXPECT_EQ(ReadError([&] { ReadNpyGrid(F8, "grid.npy"); }),
              "grid.npy: row 1, column 2: nan is not a finite number");
    EXPECT_EQ(ReadError([&] {
                  ReadNpyGrid(F8, "grid.npy", Options([](TReadOptions& O) { O.Holes = true; }));
              }),
              "grid.npy: row 2, column 1: -1e+300 is out of range for single precision");
    ExpectValues(ReadNpyGrid(F8, "grid.npy", Options([](TReadOptions& O) { O.NoData = -1e300; })),
                 2, 2, {1, NaN, NaN, 4});
    // The array is in Fortran order, so 1, -9999, 3, 4 are stored down the columns. The rows are
    // therefore {1, 3} and {-9999, 4}, and the hole must land in row 2, column 1.
    const std::string I2 =
        NpyFile(NpyHeader("<i2", true, "(2, 2)"), NpyData<int16_t>({1, -9999, 3, 4}));
    ExpectValues(ReadNpyGrid(I2, "grid.npy", Options([](TReadOptions& O) { O.NoData = -9999; })), 2,
                 2, {1, 3, NaN, 4});
    // The stored 0.1 is a single and the option a double, and these differ as doubles. The error
    // names column 2, which shows that column 1 was matched as a hole and only the infinity
    // failed.
    const std::string F4 =
        NpyFile(NpyHeader("<f4", false, "(2, 2)"), NpyData<float>({0.1, -INFINITY, 3, 4}));
    EXPECT_EQ(ReadError([&] {
                  ReadNpyGrid(F4, "grid.npy", Options([](TReadOptions& O) { O.NoData = 0.1; }));
              }),
              "grid.npy: row 1, column 2: -inf is not a finite number");
}

namespace
{

// The same surface of 3 rows by 4 columns in the layouts gnuplot users and numpy write.
float Height(int Row, int Column)
{
    // Rows come to 0 1 4 9, 10 11 14 19 and 20 21 24 29. No two heights are equal, so a swapped
    // row or column cannot go unnoticed.
    return static_cast<float>(Row * 10 + Column * Column);
}

// The expected values in reading order: three lines of four, or four lines of three with
// ColumnByColumn, which start 0 10 20, 1 11 21. It must loop in the same order as Triples.
std::vector<float> Heights(bool ColumnByColumn = false)
{
    std::vector<float> Values;
    for (int a = 0; a < (ColumnByColumn ? 4 : 3); ++a)
        for (int b = 0; b < (ColumnByColumn ? 3 : 4); ++b)
            Values.push_back(ColumnByColumn ? Height(b, a) : Height(a, b));
    return Values;
}

// x = 0.5 + 0.25 * column, y = -1 + 0.1 * row: steps that are not exact in binary.
std::string Triples(const std::string& AfterScan, bool ColumnByColumn = false,
                    const std::string& LineEnd = "\n")
{
    std::string Text;
    for (int a = 0; a < (ColumnByColumn ? 4 : 3); ++a) {
        for (int b = 0; b < (ColumnByColumn ? 3 : 4); ++b) {
            // The loops run over scans and the points in them; here they are mapped back to row
            // and column, so that a point has the same x, y and height in both orders.
            const int Row = ColumnByColumn ? b : a, Column = ColumnByColumn ? a : b;
            char Line[64];
            // %g keeps six significant digits, so the rounding error of the steps does not reach
            // the text: row 1 is written as -0.9. The first point gives "0.5 -1 0".
            std::snprintf(Line, sizeof Line, "%g %g %g", 0.5 + 0.25 * Column, -1 + 0.1 * Row,
                          static_cast<double>(Height(Row, Column)));
            Text += Line + LineEnd;
        }
        // Added after the last scan too, so a text with blank lines also ends in one, and this
        // must not count as a further, empty scan.
        Text += AfterScan;
    }
    return Text;
}

// The number of places is asserted first, which leaves this function before the loop could index
// beyond the end. Positions are compared to within a few units in the last place, because they
// come from steps that have no exact binary value.
void ExpectPlaces(const TGrid& Grid, const std::vector<TRowPlace>& Places)
{
    ASSERT_EQ(Grid.Places.size(), Places.size());
    for (size_t i = 0; i < Places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(Grid.Places[i].X0, Places[i].X0);
        EXPECT_FLOAT_EQ(Grid.Places[i].Y0, Places[i].Y0);
        EXPECT_FLOAT_EQ(Grid.Places[i].X1, Places[i].X1);
        EXPECT_FLOAT_EQ(Grid.Places[i].Y1, Places[i].Y1);
    }
}

const std::vector<TRowPlace> RowPlaces{
    {0.5f, -1, 1.25f, -1}, {0.5f, -0.9f, 1.25f, -0.9f}, {0.5f, -0.8f, 1.25f, -0.8f}};
const std::vector<TRowPlace> ColumnPlaces{{0.5f, -1, 0.5f, -0.8f},
                                          {0.75f, -1, 0.75f, -0.8f},
                                          {1.0f, -1, 1.0f, -0.8f},
                                          {1.25f, -1, 1.25f, -0.8f}};

}  // namespace

// A scan is one line of the grid, whether x or y runs along it. Scans end at blank lines or,
// without them, where the coordinate that stays the same changes.
TEST(Triples, ReadEveryScanAsADataLineAtItsGroundPositions)
{
    struct TCase {
        const char* Name;
        std::string Text;
        bool ColumnByColumn;
    };
    const TCase Cases[] = {
        {"scans separated by blank lines", Triples("\n"), false},
        {"runs of y without blank lines", Triples(""), false},
        {"runs of x without blank lines", Triples("", true), true},
        {"scans along y separated by blank lines", Triples("\n", true), true},
        {"two blank lines, comments and CRLF",
         "# x y z\r\n" + Triples("\r\n# next\r\n\r\n", false, "\r\n"), false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Both layouts must give the same grid. They differ only in the note: Auto has worked out
        // the layout by itself and says so, Xyz was told and stays silent.
        for (const TLayout Layout : {TLayout::Auto, TLayout::Xyz}) {
            const TGrid Grid =
                Read(Case.Text, Options([&](TReadOptions& O) { O.Layout = Layout; }), "grid.dat");
            ExpectValues(Grid, Case.ColumnByColumn ? 4 : 3, Case.ColumnByColumn ? 3 : 4,
                         Heights(Case.ColumnByColumn));
            ExpectPlaces(Grid, Case.ColumnByColumn ? ColumnPlaces : RowPlaces);
            EXPECT_EQ(Grid.Notes.size(), Layout == TLayout::Auto ? 1u : 0u);
        }
    }
    EXPECT_EQ(Read(Triples("\n"), {}, "grid.dat").Notes,
              std::vector<std::string>{"grid.dat: read as x y z triples, 3 scans of 4 points "
                                       "(--matrix reads the three columns as a matrix)"});
    // numpy's column_stack of a meshgrid, as an (N, 3) .npy.
    std::vector<double> Stacked;
    // x changes fastest, as in the flattened arrays of a default meshgrid, so the 12 rows are
    // three runs of equal y. A .npy file has no blank lines, so only these runs can mark the
    // scans.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Stacked.insert(Stacked.end(), {0.5 + 0.25 * c, -1 + 0.1 * r, Height(r, c)});
    const TGrid Npy =
        Read(NpyFile(NpyHeader("<f8", false, "(12, 3)"), NpyData<double>(Stacked)), {}, "xyz.npy");
    ExpectValues(Npy, 3, 4, Heights());
    ExpectPlaces(Npy, RowPlaces);
    // Scans along any line of the ground, when insisted on.
    const TGrid Diagonal = Read("0 0 1\n1 1 2\n2 2 3\n\n1 0 4\n2 1 5\n3 2 6\n",
                                Options([](TReadOptions& O) { O.Layout = TLayout::Xyz; }));
    ExpectValues(Diagonal, 2, 3, {1, 2, 3, 4, 5, 6});
    // Neither x nor y stays the same along these scans, so a place needs both ends in full: the
    // second scan goes from (1, 0) to (3, 2).
    ExpectPlaces(Diagonal, {{0, 0, 2, 2}, {1, 0, 3, 2}});
}

// Three columns of ordinary data must not be taken for triples by accident. Detection needs even
// scans along which one of x and y stays and the other changes, and the one that stays must differ
// between scans; otherwise the data are a matrix without a note.
TEST(Triples, AMatrixOfThreeColumnsStaysAMatrix)
{
    const std::string Texts[] = {
        "1 2 3\n4 5 6\n7 8 9\n10 11 12\n",    // nothing repeats
        "1 2 3\n4 5 6\n\n7 8 9\n10 11 12\n",  // blank lines, but no column stays
        "1 5 3\n2 5 4\n3 6 5\n",              // runs of y of 2 and 1 points
        "0 0 1\n1 0 2\n\n0 0 3\n1 0 4\n",     // the same y in two scans
        "1 1 3\n1 1 4\n\n2 2 5\n2 2 6\n",     // neither x nor y changes along a scan
        "1 2 3 4\n\n5 6 7 8\n",               // four columns
    };
    for (const std::string& Text : Texts) {
        SCOPED_TRACE(Text);
        const TGrid Grid = Read(Text);
        EXPECT_TRUE(Grid.Places.empty());
        EXPECT_TRUE(Grid.Notes.empty());
        EXPECT_EQ(Grid.Columns, Text.find("1 2 3 4") == 0 ? 4 : 3);
    }
    // Blank lines do not split a matrix: the 12 points become 12 rows of 3.
    const TGrid Forced =
        Read(Triples("\n"), Options([](TReadOptions& O) { O.Layout = TLayout::Matrix; }));
    EXPECT_EQ(Forced.Rows, 12);
    EXPECT_EQ(Forced.Columns, 3);
    EXPECT_TRUE(Forced.Places.empty());
}

// Data that look like triples but have a flaw are reported, not quietly read as a matrix. The hint
// about --matrix comes only under Auto, where the reader chose the layout; with Xyz the caller
// insisted on it.
TEST(Triples, NameTheLineOfAnUnevenScanOrAnUnequalSpacing)
{
    struct TCase {
        std::string Text;
        TLayout Layout;
        std::string Message;
    };
    const std::string Hint = " (--matrix reads the three columns as a matrix)";
    // Spacing is judged from the ends of a scan: for x = 0, 1, 3 the middle should be (0 + 3) / 2
    // = 1.5, so the point with 1 is named. A scan of the wrong length is named by its first line,
    // and blank and comment lines count in the numbering.
    const TCase Cases[] = {
        {"0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n\n0 2 7\n1 2 8\n2 2 9\n", TLayout::Auto,
         "grid.dat:5: a scan of 2 points; the first scan has 3" + Hint},
        {"0 0 1\n1 0 2\n2 0 3\n0 1 4\n1 1 5\n2 1 6\n3 1 7\n", TLayout::Xyz,
         "grid.dat:4: a scan of 4 points; the first scan has 3"},
        {"# log\n0 0 1\n1 0 2\n3 0 3\n\n0 1 4\n1 1 5\n3 1 6\n", TLayout::Auto,
         "grid.dat:3: x values are not equally spaced within the scan (1 where 1.5 was "
         "expected)" +
             Hint},
        {"0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1.2 5\n2 1 6\n", TLayout::Xyz,
         "grid.dat:6: y values are not equally spaced within the scan (1.2 where 1 was "
         "expected)"},
        {"1 2 3 4\n5 6 7 8\n", TLayout::Xyz, "grid.dat:1: 4 values; x y z triples have 3"},
        {"0 0 1\n1 1 2\n2 2 3\n", TLayout::Xyz,
         "grid.dat: no blank lines between scans, and neither x nor y keeps its value from the "
         "first point to the next: where a scan ends cannot be told"},
        {"0 0 1\n1 0 2\n2 0 3\n", TLayout::Xyz,
         "grid.dat: 1 scan of triples, at least 2 are needed"},
        {"0 0 1\n\n1 0 2\n\n2 0 3\n", TLayout::Xyz,
         "grid.dat: scans of 1 point, at least 2 are needed"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReadError([&] {
                      Read(Case.Text, Options([&](TReadOptions& O) { O.Layout = Case.Layout; }),
                           "grid.dat");
                  }),
                  Case.Message);
    // Holes covers heights only. Without x or y a point has no position on the ground, so a nan
    // there is an error even when missing values are allowed.
    EXPECT_EQ(ReadError([] {
                  Read("0 0 1\nnan 0 2\n\n0 1 3\n1 1 4\n", Options([](TReadOptions& O) {
                           O.Layout = TLayout::Xyz;
                           O.Holes = true;
                       }),
                       "grid.dat");
              }),
              "grid.dat:2: x or y is missing");
    // A missing height is a hole like any other.
    ExpectValues(
        Read("0 0 1\n1 0 nan\n\n0 1 3\n1 1 4\n", Options([](TReadOptions& O) { O.Holes = true; })),
        2, 2, {1, NaN, 3, 4});
}

// The same options act on different things. A matrix has its values rearranged, while triples keep
// values and shape, and only the ground positions of their scans change.
TEST(Orientation, TurnsAMatrixsValuesAndMirrorsTriplesPositions)
{
    const std::string Matrix = "1 2 3\n4 5 6\n";
    struct TCase {
        bool Transpose, FlipRows, FlipColumns;
        int32_t Rows, Columns;
        std::vector<float> Values;
        std::vector<TRowPlace> Places;  // of the triples x = column, y = 10 * row
    };
    // For the last row the matrix is transposed to 1 4, 2 5, 3 6, and flipping both ways gives 6
    // 3, 5 2, 4 1. For triples the first scan, (0, 0) to (2, 0), becomes (0, 0) to (0, 2) when x
    // and y swap; mirroring x within 0 to 10 and y within 0 to 2 makes it (10, 2) to (10, 0).
    const TCase Cases[] = {
        {false, false, false, 2, 3, {1, 2, 3, 4, 5, 6}, {{0, 0, 2, 0}, {0, 10, 2, 10}}},
        {true, false, false, 3, 2, {1, 4, 2, 5, 3, 6}, {{0, 0, 0, 2}, {10, 0, 10, 2}}},
        {false, true, false, 2, 3, {4, 5, 6, 1, 2, 3}, {{0, 10, 2, 10}, {0, 0, 2, 0}}},
        {false, false, true, 2, 3, {3, 2, 1, 6, 5, 4}, {{2, 0, 0, 0}, {2, 10, 0, 10}}},
        {true, true, true, 3, 2, {6, 3, 5, 2, 4, 1}, {{10, 2, 10, 0}, {0, 2, 0, 0}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Transpose) + std::to_string(Case.FlipRows) +
                     std::to_string(Case.FlipColumns));
        const TReadOptions Turned = Options([&](TReadOptions& O) {
            O.Transpose = Case.Transpose;
            O.FlipRows = Case.FlipRows;
            O.FlipColumns = Case.FlipColumns;
        });
        ExpectValues(Read(Matrix, Turned), Case.Rows, Case.Columns, Case.Values);
        const TGrid Triples = Read("0 0 1\n1 0 2\n2 0 3\n\n0 10 4\n1 10 5\n2 10 6\n", Turned);
        // Values and shape are the same for any combination of options; only the places checked
        // next may differ.
        ExpectValues(Triples, 2, 3, {1, 2, 3, 4, 5, 6});
        ExpectPlaces(Triples, Case.Places);
    }
}

namespace
{

const std::string Plain = "1 2 3\n4 5 6\n";
// The same 2 by 3 grid as Plain, in binary, so that tests can swap one for the other and expect
// equal results.
const std::string PlainNpy =
    NpyFile(NpyHeader("<f4", false, "(2, 3)"), NpyData<float>({1, 2, 3, 4, 5, 6}));

}  // namespace

// Compression must be recognised from the bytes, as "no-name" has no ending to go by, and the kind
// of data inside has to be found the same way after decompression.
TEST(Compressed, GzipTextAndNpyReadAsThePlainFiles)
{
    struct TCase {
        const char* Name;
        std::string Data;
    };
    // A gzip file may consist of several members one after another. The last case splits a row
    // between members and puts an empty one in the middle, so the end of a member must not be
    // taken for the end of the data.
    const TCase Cases[] = {
        {"grid.txt.gz", Gzip(Plain)},
        {"grid.npy.gz", Gzip(PlainNpy)},
        {"no-name", Gzip(PlainNpy)},
        {"members.gz", Gzip("1 2 3\n4 ") + Gzip("") + Gzip("5 6\n")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectValues(Read(Case.Data, {}, Case.Name), 2, 3, {1, 2, 3, 4, 5, 6});
        TPieceSource Pieces(Case.Data, {1, 5});
        ExpectValues(ReadGridFrom(Pieces, Case.Name, {}), 2, 3, {1, 2, 3, 4, 5, 6});
    }
}

// A damaged stream has to give an error even though the text itself may have come out complete,
// since the trailer and what follows it are checked as well.
TEST(Compressed, BrokenGzipFailsAndABombStopsAtTheLimit)
{
    const std::string Good = Gzip(Plain);
    std::string Corrupt = Good;
    // A gzip file ends with a 4-byte CRC and a 4-byte length, so the sixth byte from the end is
    // inside the CRC. The deflated data stay intact and only the check at the end can fail.
    Corrupt[Corrupt.size() - 6] ^= 0x55;  // the checksum
    struct TCase {
        const char* Name;
        std::string Data;
        std::string Message;
    };
    // Cutting 3 bytes hits only the trailer. The bomb is 3 MiB of blanks, which pack into little
    // and contain no fault, so nothing but the limit of 1 MiB can stop it.
    const TCase Cases[] = {
        {"grid.gz", Good.substr(0, Good.size() - 3), "grid.gz: the compressed data end early"},
        {"grid.gz", Corrupt, "grid.gz: corrupt compressed data (incorrect data check)"},
        {"grid.gz", Good + "junk", "grid.gz: data follow the end of the compressed data"},
        {"grid.txt.gz", Plain, "grid.txt.gz: not a gzip file (no \\x1f\\x8b signature)"},
        {"bomb.gz", Gzip(std::string(3 << 20, ' ')),
         "bomb.gz: more than 1 MiB of input once decompressed; --max-input sets the limit"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        size_t Largest = 0;
        {
            // Keeps the largest single allocation reported while the read runs. The inner block
            // ends the watch before the result is checked.
            TAllocationWatch Watch(1, [&](size_t Size) { Largest = std::max(Largest, Size); });
            EXPECT_EQ(ReadError([&] {
                          Read(Case.Data, Options([](TReadOptions& O) { O.MaxInput = 1 << 20; }),
                               Case.Name);
                      }),
                      Case.Message);
        }
        // The bound is 2 MiB where the bomb inflates to 3, so a reader that gathered the whole
        // output in one buffer would fail here.
        EXPECT_LE(Largest, size_t{2} << 20);
    }
}

namespace
{

// Only the honest fields are set. Tests then change a declared size, checksum, flag or method to
// build an archive that contradicts its own contents.
TZipMember Member(const std::string& Name, const std::string& Data, bool Deflated)
{
    TZipMember Result;
    Result.Name = Name;
    Result.Data = Data;
    Result.Deflated = Deflated;
    return Result;
}

}  // namespace

// With a single array no name is needed. With two, the caller must choose, and the message lists
// what there is. Stored and deflated members, with and without zip64 fields, must behave alike.
TEST(Npz, ReadsTheOnlyArrayOrTheOneNamedStoredOrDeflated)
{
    const std::string Other =
        NpyFile(NpyHeader("<i4", false, "(2, 2)"), NpyData<int32_t>({7, 8, 9, 10}));
    for (const bool Deflated : {false, true}) {
        for (const bool Zip64 : {false, true}) {
            SCOPED_TRACE(std::string(Deflated ? "deflated" : "stored") + (Zip64 ? ", zip64" : ""));
            TZipMember Only = Member("elevation.npy", PlainNpy, Deflated);
            Only.Zip64 = Zip64;
            ExpectValues(Read(ZipArchive({Only}), {}, "data.npz"), 2, 3, {1, 2, 3, 4, 5, 6});
            // In the zip64 rounds only the first member has the zip64 fields, so the second checks
            // that the reader gets past them to a plain entry.
            const std::string Two = ZipArchive({Only, Member("other.npy", Other, Deflated)});
            ExpectValues(Read(Two, Options([](TReadOptions& O) { O.Array = "other"; }), "data.npz"),
                         2, 2, {7, 8, 9, 10});
            // An array may be named with or without its .npy ending. Here the archive is also
            // wrapped in gzip and has a bare name, so it must be recognised from its bytes after
            // decompression.
            ExpectValues(Read(Gzip(Two),
                              Options([](TReadOptions& O) { O.Array = "elevation.npy"; }), "data"),
                         2, 3, {1, 2, 3, 4, 5, 6});
            EXPECT_EQ(ReadError([&] { Read(Two, {}, "data.npz"); }),
                      "data.npz: the archive holds 2 arrays (elevation, other): choose one with "
                      "--array NAME");
            EXPECT_EQ(ReadError([&] {
                          Read(Two, Options([](TReadOptions& O) { O.Array = "depth"; }),
                               "data.npz");
                      }),
                      "data.npz: no array 'depth' in the archive; it holds elevation, other");
        }
    }
    // Asking for an array by name in a plain .npy file is an error; ignoring the option would
    // return data the caller did not ask for.
    EXPECT_EQ(ReadError([] {
                  Read(PlainNpy, Options([](TReadOptions& O) { O.Array = "x"; }), "grid.npy");
              }),
              "grid.npy: --array names an array of a .npz archive, and this is none");
    EXPECT_EQ(ReadError([] { Read(Plain, {}, "grid.npz"); }),
              "grid.npz: not a .npz archive (no zip signature)");
}

// An archive is untrusted: its sizes are held against the archive, the input limit and the
// .npy header before anything is allocated for them, and a member that inflates beyond what
// it declares stops there.
TEST(Npz, RefusesLyingSizesAndBombsWithinTheLimit)
{
    // Builds an archive with one member whose fields are altered by Lie after the true data are in
    // place, so a case differs from a good archive in just the fields it sets.
    const auto Lying = [](bool Deflated, const std::function<void(TZipMember&)>& Lie) {
        TZipMember Lied = Member("a.npy", PlainNpy, Deflated);
        Lie(Lied);
        return ZipArchive({Lied});
    };
    // 4096 * 4096 is 16777216 bytes of zeros, and with the header of 128 bytes the member comes to
    // the 16777344 named in the message. It deflates to very little, so the archive itself is well
    // below the limit.
    const std::string BombNpy =
        NpyFile(NpyHeader("|u1", false, "(4096, 4096)"), std::string(4096 * 4096, '\0'));
    std::string Truncated = ZipArchive({Member("a.npy", PlainNpy, true)});
    Truncated.erase(60, 20);  // the directory no longer matches the members
    struct TCase {
        const char* Name;
        std::string Data;
        std::string Message;
    };
    // PlainNpy is 128 bytes of header and 24 of data, 152 in all, which explains the sizes in the
    // messages. A stored member is checked against its stored length; for a deflated one that
    // declares 160, the .npy header accounts for only 152 and leaves 8 over.
    const TCase Cases[] = {
        {"declares fewer bytes than it inflates to",
         Lying(true, [](TZipMember& M) { M.DeclaredSize = 100; }),
         "data.npz: 'a.npy' inflates to more than the 100 bytes it declares"},
        {"declares more bytes than it holds",
         Lying(false, [](TZipMember& M) { M.DeclaredSize = M.Data.size() + 8; }),
         "data.npz: 'a.npy' is stored in 152 bytes but declares 160"},
        {"declares more bytes than it inflates to",
         Lying(true, [](TZipMember& M) { M.DeclaredSize = M.Data.size() + 8; }),
         "data.npz/a.npy: 8 bytes follow the array's data"},
        {"declares more than the input limit",
         Lying(true,
               [](TZipMember& M) {
                   // 2^40 does not fit the 32-bit size field of a plain zip entry, so the member
                   // needs the zip64 fields to declare it.
                   M.DeclaredSize = uint64_t{1} << 40;
                   M.Zip64 = true;
               }),
         "data.npz: 'a.npy' declares 1099511627776 bytes, more than 1 MiB; --max-input sets the "
         "limit"},
        {"a bomb declaring its size", ZipArchive({Member("a.npy", BombNpy, true)}),
         "data.npz: 'a.npy' declares 16777344 bytes, more than 1 MiB; --max-input sets the "
         "limit"},
        {"a bomb declaring a small size", ZipArchive({[&] {
             TZipMember M = Member("a.npy", BombNpy, true);
             M.DeclaredSize = 1000;
             return M;
         }()}),
         "data.npz: 'a.npy' inflates to more than the 1000 bytes it declares"},
        {"a wrong checksum", Lying(true, [](TZipMember& M) { M.DeclaredCrc = 12345; }),
         "data.npz: 'a.npy' has a checksum that does not match: its data are corrupt"},
        {"encrypted", Lying(false, [](TZipMember& M) { M.Flags = 1; }),
         "data.npz: 'a.npy' is encrypted"},
        {"bzip2", Lying(false, [](TZipMember& M) { M.Method = 12; }),
         "data.npz: 'a.npy' is compressed by method 12, which is not supported (only stored and "
         "deflated members are)"},
        {"no directory", ZipArchive({Member("a.npy", PlainNpy, false)}).substr(0, 100),
         "data.npz: broken .npz archive: no directory at its end"},
        {"a directory out of place", Truncated,
         "data.npz: broken .npz archive: the directory lies beyond the archive"},
        {"empty", ZipArchive({}), "data.npz: the archive holds no array"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        size_t Largest = 0;
        {
            TAllocationWatch Watch(1, [&](size_t Size) { Largest = std::max(Largest, Size); });
            EXPECT_EQ(ReadError([&] {
                          Read(Case.Data, Options([](TReadOptions& O) { O.MaxInput = 1 << 20; }),
                               "data.npz");
                      }),
                      Case.Message);
        }
        // One allocation may be as large as the archive itself, plus 2 MiB for working buffers. A
        // buffer of the declared or inflated size of a bomb would exceed this.
        EXPECT_LE(Largest, Case.Data.size() + (size_t{2} << 20));
    }
    // A member may declare anything up to the limit, which is no reason to allocate for it.
    TZipMember Big = Member(
        "a.npy", NpyFile(NpyHeader("<f4", false, "(16384, 16384)"), std::string(4096, '\0')), true);
    // 16384 * 16384 singles are exactly 2^30 bytes, plus 128 for the header, so the declared size
    // agrees with the .npy header and is within the default limit. Only when the data stop after
    // 4096 + 128 = 4224 bytes does the claim prove false.
    Big.DeclaredSize = (uint64_t{1} << 30) + 128;
    size_t Largest = 0;
    {
        TAllocationWatch Watch(1, [&](size_t Size) { Largest = std::max(Largest, Size); });
        EXPECT_EQ(ReadError([&] { Read(ZipArchive({Big}), {}, "data.npz"); }),
                  "data.npz: 'a.npy' holds 4224 of the 1073741952 bytes it declares");
    }
    // Memory must grow with the bytes that really arrive: 4 MiB is far above the 4224 bytes
    // present and far below the 1 GiB declared.
    EXPECT_LE(Largest, size_t{4} << 20);
}

// Short decimals take a path of their own; every one must read as from_chars reads it, the
// nearest single, in a row of plain values and in a row that the general path reads.
TEST(TextNumbers, ShortDecimalsReadAsFromCharsReadsThem)
{
    // This local Plain hides the constant of the same name above. Both strings hold the same
    // numbers and differ only in separators and comments.
    std::string Plain, General;
    std::vector<std::string> Texts;
    // A fixed start makes the 100000 texts the same on each run, so a failure can be repeated.
    uint64_t State = 12345;
    const auto Next = [&](uint64_t Bound) {
        // The unsigned product wraps modulo 2^64 by design. The upper 31 bits are used, as the low
        // bits of such a generator repeat after short periods. The result lies in 0 to Bound - 1.
        State = State * 6364136223846793005ull + 1442695040888963407ull;
        return (State >> 33) % Bound;
    };
    for (int i = 0; i < 100000; ++i) {
        const uint64_t Digits = 1 + Next(8);  // 1 to 8: the longest ones leave the short path
        std::string Text = Next(4) == 0 ? "-" : "";
        for (uint64_t d = 0; d < Digits; ++d)
            Text += static_cast<char>('0' + Next(10));
        // The number of digits after the point, 0 to 11. For the digits 123, a value of 0 gives
        // 123, 2 gives 1.23, 3 gives .123 with nothing before the point, and 5 gives 0.00123 with
        // two zeros filled in.
        const uint64_t After = Next(12);
        // The point is placed by counting from the end, so a minus sign in front does not shift
        // it. The branch below has to take the sign off and put it back, because its zeros belong
        // between sign and digits.
        if (After > 0 && After <= Digits)
            Text.insert(Text.size() - After, ".");
        else if (After > Digits)
            Text = (Text[0] == '-' ? "-0." + std::string(After - Digits, '0') + Text.substr(1)
                                   : "0." + std::string(After - Digits, '0') + Text);
        Texts.push_back(Text);
    }
    // Two texts make a row, which needs an even number of them: 100000 texts give the 50000 rows
    // expected below. The comma and the trailing comment in General are what send its rows down
    // the general path.
    for (size_t i = 0; i < Texts.size(); i += 2) {
        Plain += Texts[i] + " " + Texts[i + 1] + "\n";
        General += Texts[i] + ", " + Texts[i + 1] + " # c\n";
    }
    std::vector<float> Expected;
    for (const std::string& Text : Texts) {
        float Value = 0;
        // Parsed straight to a single, since going through a double could round twice. The texts
        // stay between 1e-11 and 99999999 in size, or are zero, so no range error can occur and
        // leave Value at its initial 0.
        std::from_chars(Text.data(), Text.data() + Text.size(), Value);
        Expected.push_back(Value);
    }
    // Compared bit for bit against the same expected list, so a short path that is off by one unit
    // in the last place, or that loses the sign of -0, fails here.
    ExpectValues(Read(Plain), 50000, 2, Expected);
    ExpectValues(Read(General), 50000, 2, Expected);
}
