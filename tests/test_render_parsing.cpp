// graph3d-render's pure parts: the text and .npy readers and the command line, table by table.

#include "render/GridReader.h"
#include "render/NpyGrid.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"
#include "render/TextGrid.h"
#include "support/MessageOf.h"
#include "support/NpyFile.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace graph3d;
using namespace graph3d::render;

namespace
{

// Runs a read and gives the message of its TInputError. Another exception type passes through and
// fails the test, while "no error" stands for a read that succeeded.
std::string ReadError(const std::function<void()>& Read)
{
    try {
        Read();
    } catch (const TInputError& e) {
        return e.what();
    }
    return "no error";
}

// Default reading options with just the header switch set, so a test depends on no other setting.
TReadOptions WithHeader(bool Header)
{
    TReadOptions Options;
    Options.Header = Header;
    return Options;
}

// Reads as if from grid.csv; that name is the prefix of the messages the fault tables expect.
TGrid Text(const std::string& Data, bool Header = false)
{
    return ReadTextGrid(Data, "grid.csv", WithHeader(Header));
}

// Compares the shape first and stops there on a mismatch, because the loop indexes into Values.
// Values are expected row by row.
void ExpectGrid(const TGrid& Grid, int32_t Rows, int32_t Columns, const std::vector<float>& Values)
{
    ASSERT_EQ(Grid.Rows, Rows);
    ASSERT_EQ(Grid.Columns, Columns);
    ASSERT_GE(Grid.Values.size(), Values.size());
    for (size_t i = 0; i < Values.size(); ++i) {
        EXPECT_EQ(Grid.Values[i], Values[i]) << "value " << i;
        // Equality treats -0 and 0 as the same, so the sign bit is compared separately to catch a
        // lost minus.
        EXPECT_EQ(std::signbit(Grid.Values[i]), std::signbit(Values[i])) << "value " << i;
    }
}

}  // namespace

TEST(TextGrid, ReadsEverySpellingOfTheSameGrid)
{
    // Each spelling below has to give these two rows of three.
    const std::vector<float> Expected{1, 2, 3, 4, 5, 6};
    struct TCase {
        const char* Name;
        std::string Text;
        bool Header;
    };
    // One trailing comma closes a row without adding a value, and blanks around a comma do not
    // count. A # starts a comment even right after a digit. A header is the first line left after
    // comments and blank lines, and it is dropped even if it is numeric, as with 10 20 30.
    const TCase Cases[] = {
        {"blanks", "1 2 3\n4 5 6\n", false},
        {"tabs and runs of blanks", "1\t2 \t 3\n  4  5\t6\n", false},
        {"commas", "1,2,3\n4,5,6\n", false},
        {"commas with blanks", "1, 2 ,3\n4 ,5, 6\n", false},
        {"trailing separators", "1 2 3 \n4,5,6,\n", false},
        {"trailing comma and blanks", "1,2,3, \t\n4,5,6 , \n", false},
        {"CRLF", "1 2 3\r\n4 5 6\r\n", false},
        {"CSV with CRLF and a trailing comma", "1,2,3,\r\n4,5,6,\r\n", false},
        {"no newline at the end", "1 2 3\n4 5 6", false},
        {"no newline at the end after CR", "1 2 3\r\n4 5 6\r", false},
        {"comments and blank lines", "# z values\n\n1 2 3\n   \n# more\n\t# indented\n4 5 6\n\n",
         false},
        {"a comment after the values", "1 2 3 # first\n4 5 6# second\n", false},
        {"exponents", "1e0 0.2E1 300e-2\n4.0E+0 5e0 6\n", false},
        {"leading plus", "+1 +2.0 +3e0\n+4 5 +.6e1\n", false},
        {"decimal point forms", "1. 2.0 3\n4 .5e1 6.\n", false},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "1 2 3\n4 5 6\n",
         false},
        {"a header row", "x,y,z\n1,2,3\n4,5,6\n", true},
        {"a numeric header row", "10 20 30\n1 2 3\n4 5 6\n", true},
        {"a header after comments", "# made by hand\n\nx y z\n1 2 3\n4 5 6\n", true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The header switch comes from the table: without it the numeric header would be read as a
        // third row.
        ExpectGrid(Text(Case.Text, Case.Header), 2, 3, Expected);
    }
}

TEST(TextGrid, KeepsEveryNumberAsTheNearestSingle)
{
    // Covers the edges of single precision: 1e-40 stays as a denormal, while 1e-50 becomes a zero
    // that keeps its sign. 3.4028235e38 rounds to FLT_MAX instead of overflowing, and 16777217,
    // which is 2^24 + 1, has no single of its own and goes to the even 16777216.
    const TGrid Grid = Text("-0 0.1 1e-40 1e-50\n-1e-50 3.4028235e38 -3.4028234e38 16777217\n");
    ExpectGrid(Grid, 2, 4, {-0.0f, 0.1f, 1e-40f, 0.0f, -0.0f, FLT_MAX, -FLT_MAX, 16777216.0f});
}

TEST(TextGrid, ReadsLongLinesAndManyRows)
{
    constexpr int Columns = 100000;
    std::string Line;
    // Mixes the separators within one line: a blank follows the values whose index divides by
    // three, a comma the others. Index 99999 does, so the line ends in a blank.
    for (int i = 0; i < Columns; ++i)
        Line += std::to_string(i % 97) + (i % 3 ? "," : " ");
    const TGrid Wide = Text(Line + "\n" + Line + "\n");
    ASSERT_EQ(Wide.Columns, Columns);
    ASSERT_EQ(Wide.Rows, 2);
    // The last value of the second row is 99999 % 97 = 89, so a reader that loses or doubles a
    // value along the way would shift it.
    EXPECT_EQ(Wide.At(1, Columns - 1), static_cast<float>((Columns - 1) % 97));

    std::string Tall;
    // The second column is the first one negated, which ties each value to its row and column.
    for (int r = 0; r < 20000; ++r)
        Tall += std::to_string(r) + " " + std::to_string(-r) + "\n";
    const TGrid Rows = Text(Tall);
    ASSERT_EQ(Rows.Rows, 20000);
    EXPECT_EQ(Rows.At(19999, 1), -19999.0f);

    // Room is set aside by the first row's length per value; denser rows need more.
    std::string Dense = "1.00000000000000000000000000000 2.00000000000000000000000000000\n";
    // The first row spends about 30 characters on a value and the later ones a single digit, so a
    // guess from the first row falls far short and the storage has to grow.
    for (int r = 1; r < 5000; ++r)
        Dense += std::to_string(r % 10) + " " + std::to_string(r % 7) + "\n";
    const TGrid Denser = Text(Dense);
    ASSERT_EQ(Denser.Rows, 5000);
    EXPECT_EQ(Denser.At(0, 1), 2.0f);
    // 4999 % 10 = 9 and 4999 % 7 = 1. Together with the first row this shows that growing the
    // storage moved the earlier values and lost none at the end.
    EXPECT_EQ(Denser.At(4999, 0), 9.0f);
    EXPECT_EQ(Denser.At(4999, 1), 1.0f);
}

TEST(TextGrid, NamesLineAndValueOfEveryFault)
{
    // A text and the exact message it must give, so a change in wording fails here.
    struct TCase {
        std::string Text;
        std::string Message;
    };
    const TCase Cases[] = {
        {"1 2 3\n4 abc 6\n", "grid.csv:2:2: 'abc' is not a number"},
        {"# c\n\n1 2 3\n4 5 6x\n", "grid.csv:4:3: '6x' is not a number"},
        {"1 2 3\n4 1e5e 6\n", "grid.csv:2:2: '1e5e' is not a number"},
        {"1 2 3\n4 0x10 6\n", "grid.csv:2:2: '0x10' is not a number"},
        {"1 2 +-3\n4 5 6\n", "grid.csv:1:3: '+-3' is not a number"},
        {"1 2 ++3\n4 5 6\n", "grid.csv:1:3: '++3' is not a number"},
        {"1 2 - 3\n", "grid.csv:1:3: '-' is not a number"},
        {"1 2 +\n", "grid.csv:1:3: '+' is not a number"},
        {"1,,3\n4,5,6\n", "grid.csv:1:2: empty value"},
        {",1,2\n", "grid.csv:1:1: empty value"},
        {"1,2,3,,\n4,5,6\n", "grid.csv:1:4: empty value"},
        {"1 2 3\n4 5 nan\n", "grid.csv:2:3: 'nan' is not a finite number"},
        {"1 inf 3\n4 5 6\n", "grid.csv:1:2: 'inf' is not a finite number"},
        {"1 2 3\n-Infinity 5 6\n", "grid.csv:2:1: '-Infinity' is not a finite number"},
        {"1 2 3\n4 1e39 6\n", "grid.csv:2:2: '1e39' is out of range"},
        {"1 2 3\n4 -1e99999 6\n", "grid.csv:2:2: '-1e99999' is out of range"},
        {"1 2 3\n4 5\n", "grid.csv:2: 2 values, expected 3"},
        {"1 2 3\n4 5 6\n7 8 9 10\n", "grid.csv:3: 4 values, expected 3"},
        {"1 2 3\r\n\r\n4 5 6 7\r\n", "grid.csv:3: 4 values, expected 3"},
        {"1 2 3\n", "grid.csv: 1 row of data, at least 2 are needed"},
        {"1\n2\n3\n", "grid.csv: 1 value per row, at least 2 are needed"},
        {"", "grid.csv: no data"},
        {"# nothing\n\n  \n", "grid.csv: no data"},
        {"x y z\n",
         "grid.csv:1:1: 'x' is not a number (if the first line names the columns, read it with "
         "--header)"},
        {"1 2 \x1b[31m\n", "grid.csv:1:3: '\\x1b[31m' is not a number"},
        {"1 2 " + std::string(100, '7') + "q\n",
         "grid.csv:1:3: '" + std::string(40, '7') + "...' is not a number"},
    };
    // The text is added to a failure's output because the cases have no names.
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReadError([&] { Text(Case.Text); }), Case.Message) << Case.Text;
    // With the header switch the same x y z is skipped, so what remains is an empty file and then
    // a single row, each with its own message.
    EXPECT_EQ(ReadError([] { Text("x y z\n", true); }), "grid.csv: no data");
    EXPECT_EQ(ReadError([] { Text("x y z\n1 2 3\n", true); }),
              "grid.csv: 1 row of data, at least 2 are needed");
}

TEST(TextGrid, CountsTheValuesOfARogueLineWithoutKeepingThem)
{
    std::string Rogue;
    // A second row of a million values against the three expected. The message gives the full
    // number, so the reader must count on to the end of the line before it refuses.
    for (int i = 0; i < 1000000; ++i)
        Rogue += "1 ";
    EXPECT_EQ(ReadError([&] { Text("1 2 3\n" + Rogue + "\n"); }),
              "grid.csv:2: 1000000 values, expected 3");
}

namespace
{

// The shape of two rows by three columns, written as it stands in an .npy header.
const std::string C23 = "(2, 3)";

// Hands the bytes straight to the .npy reader under a fixed name, without the choice of format
// that ReadGrid makes.
TGrid Npy(const std::string& File)
{
    return ReadNpyGrid(File, "grid.npy");
}

}  // namespace

TEST(NpyGrid, ReadsEveryTypeInBothByteOrdersAndBothLayouts)
{
    // Rows {1, 2, 3} and {4, 5, 6}; Fortran order stores them column by column.
    const std::vector<double> RowMajor{1, 2, 3, 4, 5, 6};
    // The same grid read down its columns: 1 and 4 are the first column, 2 and 5 the second, 3 and
    // 6 the third.
    const std::vector<double> ColumnMajor{1, 4, 2, 5, 3, 6};
    using TMake = std::string (*)(const std::vector<double>&, bool);
    // A type code without its byte order, paired with the function that turns numbers into raw
    // bytes of that type. Its second argument asks for the big-endian form.
    struct TType {
        const char* Code;
        TMake Make;
    };
    const TType Types[] = {
        {"f4", NpyData<float>},    {"f8", NpyData<double>},   {"i1", NpyData<int8_t>},
        {"i2", NpyData<int16_t>},  {"i4", NpyData<int32_t>},  {"i8", NpyData<int64_t>},
        {"u1", NpyData<uint8_t>},  {"u2", NpyData<uint16_t>}, {"u4", NpyData<uint32_t>},
        {"u8", NpyData<uint64_t>},
    };
    // Ten types in two byte orders and two layouts make 40 files, and each has to give the same
    // grid of 1 to 6.
    for (const TType& Type : Types) {
        for (const bool Big : {false, true}) {
            for (const bool Fortran : {false, true}) {
                // A type such as i1 has no byte order, so its description starts with | in both
                // rounds. The wider types take > or <, as in >f4.
                const bool OneByte = Type.Code[1] == '1';
                const std::string Descr = (OneByte ? "|"
                                           : Big   ? ">"
                                                   : "<") +
                                          std::string(Type.Code);
                SCOPED_TRACE(Descr + (Fortran ? " Fortran" : " C"));
                // The layout of the data has to agree with the flag in the header. A reader that
                // ignored the flag would return 1, 4, 2 as the first row of the Fortran files.
                const std::string Data = Type.Make(Fortran ? ColumnMajor : RowMajor, Big);
                ExpectGrid(Npy(NpyFile(NpyHeader(Descr, Fortran, C23), Data)), 2, 3,
                           {1, 2, 3, 4, 5, 6});
            }
        }
    }
}

TEST(NpyGrid, ConvertsExtremeValuesToSingle)
{
    // Both limits of a 16-bit integer are held exactly by a single, so nothing may be rounded
    // here.
    ExpectGrid(
        Npy(NpyFile(NpyHeader("<i2", false, "(2, 2)"), NpyData<int16_t>({-32768, 32767, -1, 0}))),
        2, 2, {-32768, 32767, -1, 0});
    // 2^63 does not fit a signed 64-bit integer, so the type must be read as unsigned. As a power
    // of two it is exact in single, while 16777217 rounds to 16777216.
    ExpectGrid(Npy(NpyFile(NpyHeader("<u8", false, "(2, 2)"),
                           NpyData<uint64_t>({0, 9223372036854775808.0, 16777217, 1}))),
               2, 2, {0, 9223372036854775808.0f, 16777216, 1});
    // The lowest 64-bit integer in big-endian order: read the wrong way round, its single set bit
    // would land in the lowest byte and give 128.
    ExpectGrid(Npy(NpyFile(NpyHeader(">i8", false, "(2, 2)"),
                           NpyData<int64_t>({-9223372036854775808.0, 1, 2, 3}, true))),
               2, 2, {-9223372036854775808.0f, 1, 2, 3});
    // Narrowing from double follows the rules of the text reader: 1e-300 underflows to 0 without
    // an error, -0 keeps its sign, and 3.4028235e38 becomes FLT_MAX.
    ExpectGrid(Npy(NpyFile(NpyHeader("<f8", false, "(2, 2)"),
                           NpyData<double>({0.1, -0.0, 1e-300, 3.4028235e38}))),
               2, 2, {0.1f, -0.0f, 0.0f, FLT_MAX});
}

TEST(NpyGrid, AcceptsTheHeadersNumPyAndOthersWrite)
{
    const std::string Data = NpyData<double>({1, 2, 3, 4, 5, 6});
    // The header is a Python dictionary, so its blanks, quotes, key order and last comma may vary.
    // 2L is how Python 2 wrote a long integer, and = is NumPy's mark for the machine's own byte
    // order, used here on the same data as <.
    const char* Headers[] = {
        "{'descr': '<f8', 'fortran_order': False, 'shape': (2, 3), }",
        "{'descr':'<f8','fortran_order':False,'shape':(2,3)}",
        "{\"shape\": (2, 3), \"fortran_order\": False, \"descr\": \"<f8\"}",
        "{'descr': '<f8', 'fortran_order': False, 'shape': (2L, 3L), }",
        "{'descr': '<f8', 'fortran_order': False, 'shape': (2, 3,), }",
        "{'descr': '=f8', 'fortran_order': False, 'shape': (2, 3)}",
    };
    for (const char* Header : Headers) {
        SCOPED_TRACE(Header);
        ExpectGrid(Npy(NpyFile(Header, Data)), 2, 3, {1, 2, 3, 4, 5, 6});
    }
    // Versions 2 and 3 store the header's length in four bytes instead of two, so the dictionary
    // starts at byte 12 and not at byte 10.
    for (const unsigned char Major : {2, 3}) {
        SCOPED_TRACE(Major);
        ExpectGrid(Npy(NpyFile(NpyHeader("<f8", false, C23), Data, Major)), 2, 3,
                   {1, 2, 3, 4, 5, 6});
    }
}

TEST(NpyGrid, RefusesBrokenAndUnsupportedFilesBeforeAllocating)
{
    // Six doubles, 48 bytes, which is the size the messages about wrong shapes refer to.
    const std::string F8 = NpyData<double>({1, 2, 3, 4, 5, 6});
    const auto File = [](const std::string& Header, const std::string& Data) {
        return NpyFile(Header, Data);
    };
    // The signature takes six bytes and the version two, so bytes 8 and 9 hold the length of a
    // version 1 header. Setting both to 0xFF promises 65535 bytes that the file does not have.
    std::string HugeLength = File(NpyHeader("<f8", false, C23), F8);
    HugeLength[8] = '\xFF';
    HugeLength[9] = '\xFF';
    std::string HugeLength2 = NpyFile(NpyHeader("<f8", false, C23), F8, 2);
    // Version 2 keeps its length in bytes 8 to 11, lowest first. With 0x7F in the highest byte the
    // header claims more than two thousand million bytes, which must be refused before room is set
    // aside for it.
    HugeLength2[11] = '\x7F';
    // Works out the length the message has to name. Bytes 8 and 9 still hold the real length, byte
    // 10 is taken to be zero, and 0x7F000000 stands for the changed byte 11. The casts keep a byte
    // above 127 from being widened as a negative number.
    const uint32_t Length2 = static_cast<unsigned char>(HugeLength2[8]) |
                             static_cast<unsigned char>(HugeLength2[9]) << 8 | 0x7F000000u;
    // Carries a name as well, because the file's raw bytes would be unreadable in a failure
    // message.
    struct TCase {
        const char* Name;
        std::string File;
        std::string Message;
    };
    // Goes from the outside in: signature, version and header length, then the dictionary's
    // syntax, the type, the shape, the amount of data and at last the values. The 10 and 12 taken
    // off the sizes are the bytes before the dictionary. The shape of 2147483647 by 2147483647
    // doubles would need about 3.7e19 bytes, more than 64 bits can count, so the size check must
    // not wrap round and let it pass.
    const TCase Cases[] = {
        {"no signature", "1 2\n3 4\n", "grid.npy: not a .npy file (no \\x93NUMPY signature)"},
        {"truncated prefix", std::string("\x93NUMPY\x01\x00\x10", 9),
         "grid.npy: truncated .npy header"},
        {"version 4", NpyFile(NpyHeader("<f8", false, C23), F8, 4),
         "grid.npy: unsupported .npy version 4.0"},
        {"header beyond the file", HugeLength,
         "grid.npy: truncated .npy header (65535 bytes promised, " +
             std::to_string(HugeLength.size() - 10) + " in the file)"},
        {"version 2 header beyond the file", HugeLength2,
         "grid.npy: truncated .npy header (" + std::to_string(Length2) + " bytes promised, " +
             std::to_string(HugeLength2.size() - 12) + " in the file)"},
        {"no dictionary", File("'descr': '<f8'", F8),
         "grid.npy: malformed .npy header: '{' expected"},
        {"key missing", File("{'descr': '<f8', 'shape': (2, 3)}", F8),
         "grid.npy: malformed .npy header: 'descr', 'fortran_order' and 'shape' are all required"},
        {"key twice",
         File("{'descr': '<f8', 'descr': '<f8', 'fortran_order': False, 'shape': (2, 3)}", F8),
         "grid.npy: malformed .npy header: 'descr' given twice"},
        {"unknown key",
         File("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 3), 'x': 1}", F8),
         "grid.npy: malformed .npy header: unknown key 'x'"},
        {"unterminated string", File("{'descr: '<f8'}", F8),
         "grid.npy: malformed .npy header: ':' expected"},
        {"string to the end", File("{'descr", F8),
         "grid.npy: malformed .npy header: unterminated string"},
        {"escape", File("{'de\\scr': '<f8'}", F8),
         "grid.npy: malformed .npy header: escapes in strings are not supported"},
        {"order not a boolean", File("{'descr': '<f8', 'fortran_order': 0, 'shape': (2, 3)}", F8),
         "grid.npy: malformed .npy header: True or False expected"},
        {"shape not a tuple", File("{'descr': '<f8', 'fortran_order': False, 'shape': [2, 3]}", F8),
         "grid.npy: malformed .npy header: '(' expected"},
        {"negative dimension",
         File("{'descr': '<f8', 'fortran_order': False, 'shape': (-2, 3)}", F8),
         "grid.npy: malformed .npy header: a dimension expected"},
        {"dimension beyond 64 bits", File(NpyHeader("<f8", false, "(99999999999999999999, 3)"), F8),
         "grid.npy: malformed .npy header: a dimension too large"},
        {"unclosed shape", File("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 3}", F8),
         "grid.npy: malformed .npy header: ')' expected"},
        {"text after the dictionary", File(NpyHeader("<f8", false, C23) + " x", F8),
         "grid.npy: malformed .npy header: text after the dictionary"},
        {"structured",
         File("{'descr': [('a', '<f8')], 'fortran_order': False, 'shape': (2, 3)}", F8),
         "grid.npy: unsupported dtype: a structured array (need float32, float64 or an integer "
         "type)"},
        {"complex", File(NpyHeader("<c8", false, C23), F8),
         "grid.npy: unsupported dtype '<c8' (need float32, float64 or an integer type)"},
        {"half", File(NpyHeader("<f2", false, C23), F8),
         "grid.npy: unsupported dtype '<f2' (need float32, float64 or an integer type)"},
        {"long double", File(NpyHeader("<f16", false, C23), F8),
         "grid.npy: unsupported dtype '<f16' (need float32, float64 or an integer type)"},
        {"boolean", File(NpyHeader("|b1", false, C23), F8),
         "grid.npy: unsupported dtype '|b1' (need float32, float64 or an integer type)"},
        {"no byte order for 8 bytes", File(NpyHeader("|f8", false, C23), F8),
         "grid.npy: unsupported dtype '|f8' (need float32, float64 or an integer type)"},
        {"objects", File(NpyHeader("|O", false, C23), F8),
         "grid.npy: unsupported dtype '|O' (need float32, float64 or an integer type)"},
        {"1-D", File(NpyHeader("<f8", false, "(6,)"), F8),
         "grid.npy: a 1-dimensional array; only 2-dimensional arrays can be drawn"},
        {"3-D", File(NpyHeader("<f8", false, "(1, 2, 3)"), F8),
         "grid.npy: a 3-dimensional array; only 2-dimensional arrays can be drawn"},
        {"scalar", File(NpyHeader("<f8", false, "()"), F8),
         "grid.npy: a 0-dimensional array; only 2-dimensional arrays can be drawn"},
        {"one row", File(NpyHeader("<f8", false, "(1, 6)"), F8),
         "grid.npy: 1 row of data, at least 2 are needed"},
        {"one column", File(NpyHeader("<f8", false, "(6, 1)"), F8),
         "grid.npy: 1 value per row, at least 2 are needed"},
        {"empty", File(NpyHeader("<f8", false, "(0, 3)"), ""), "grid.npy: no data"},
        {"rows beyond 32 bits", File(NpyHeader("<f8", false, "(4294967296, 2)"), F8),
         "grid.npy: too many rows or columns (4294967296 x 2)"},
        {"shape whose size overflows",
         File(NpyHeader("<f8", false, "(2147483647, 2147483647)"), F8),
         "grid.npy: the header promises 2147483647 x 2147483647 values of 8 bytes, the file holds "
         "48 bytes of data"},
        {"one byte short", File(NpyHeader("<f8", false, C23), F8.substr(1)),
         "grid.npy: the header promises 2 x 3 values of 8 bytes, the file holds 47 bytes of data"},
        {"one byte over", File(NpyHeader("<f8", false, C23), F8 + "x"),
         "grid.npy: 1 bytes follow the array's data"},
        {"NaN", File(NpyHeader("<f8", false, C23), NpyData<double>({1, 2, 3, 4, NAN, 6})),
         "grid.npy: row 2, column 2: nan is not a finite number"},
        {"infinity in Fortran order",
         File(NpyHeader("<f4", true, C23), NpyData<float>({1, 2, 3, -INFINITY, 5, 6})),
         "grid.npy: row 2, column 2: -inf is not a finite number"},
        {"beyond single",
         File(NpyHeader(">f8", false, C23), NpyData<double>({1, 2, 1e300, 4, 5, 6}, true)),
         "grid.npy: row 1, column 3: 1e+300 is out of range for single precision"},
    };
    // Rows and columns in the messages are those of the grid, not of the storage. In the Fortran
    // case the infinity is the fourth value stored; with two rows to a column that makes it row 2,
    // column 2.
    for (const TCase& Case : Cases)
        EXPECT_EQ(ReadError([&] { Npy(Case.File); }), Case.Message) << Case.Name;
}

TEST(GridReader, ChoosesTheFormatByContentThenByName)
{
    const std::string NpyBytes =
        NpyFile(NpyHeader("<i4", false, "(2, 2)"), NpyData<int32_t>({1, 2, 3, 4}));
    // The signature decides first, so .npy bytes are recognised under a text name and from
    // standard input, where no name could help.
    ExpectGrid(ReadGrid(NpyBytes, "grid.txt", {}), 2, 2, {1, 2, 3, 4});
    ExpectGrid(ReadGrid(NpyBytes, "<stdin>", {}), 2, 2, {1, 2, 3, 4});
    ExpectGrid(ReadGrid("1 2\n3 4\n", "grid.dat", {}), 2, 2, {1, 2, 3, 4});
    // The name counts when there is no signature: such a file is refused as a broken .npy instead
    // of being read as the text it would pass for.
    EXPECT_EQ(ReadError([] { ReadGrid("1 2\n3 4\n", "grid.npy", {}); }),
              "grid.npy: not a .npy file (no \\x93NUMPY signature)");
}

namespace
{

// Gives the message of the TUsageError that parsing raises, or "no error" when the arguments are
// accepted.
std::string UsageError(std::vector<const char*> Args)
{
    // The parser takes arguments as main does, with the program's name in front. Args is a copy,
    // so the caller's table is not changed.
    Args.insert(Args.begin(), "graph3d-render");
    try {
        ParseRenderOptions(static_cast<int>(Args.size()), Args.data());
    } catch (const TUsageError& e) {
        return e.what();
    }
    return "no error";
}

// Lets a TUsageError escape, so a line that should be accepted but is refused fails the test with
// the parser's message.
TRenderOptions Parse(std::vector<const char*> Args)
{
    Args.insert(Args.begin(), "graph3d-render");
    return ParseRenderOptions(static_cast<int>(Args.size()), Args.data());
}

}  // namespace

TEST(RenderOptions, TakesEveryOptionInBothSpellings)
{
    // Mixes values given as a separate argument with values joined by =. A value may start with a
    // minus, as in --theta -30 or --pan -5,+7, so the argument after such an option must not be
    // taken for another option.
    const TRenderOptions O = Parse({"in.csv",
                                    "-o",
                                    "out.png",
                                    "--header",
                                    "--x-range",
                                    "-1.5:2",
                                    "--y-range=+3:-4e1",
                                    "--size",
                                    "320x200",
                                    "--white",
                                    "--png-compression=9",
                                    "--jpeg-quality",
                                    "10",
                                    "--theta",
                                    "-30",
                                    "--phi=400",
                                    "--zoom",
                                    "0.8",
                                    "--pan",
                                    "-5,+7",
                                    "--colors",
                                    "--band",
                                    "0:10",
                                    "--band",
                                    "9:60:#00ff80",
                                    "--band",
                                    "300:5:Red",
                                    "--data-color",
                                    "clMaroon",
                                    "--axes-color",
                                    "#102030",
                                    "--background=btnface",
                                    "--no-axes",
                                    "--no-frame",
                                    "--wireframe",
                                    "--water",
                                    "below:40.5",
                                    "--range",
                                    "-1:1e3",
                                    "--caption",
                                    "a title",
                                    "--labels",
                                    "east,,up",
                                    "--view-percent",
                                    "1000",
                                    "--lines",
                                    "3:-1",
                                    "-q"});
    EXPECT_EQ(O.Input, "in.csv");
    EXPECT_EQ(O.Output, "out.png");
    EXPECT_TRUE(O.Reading.Header);
    EXPECT_EQ(O.XRange, std::pair(-1.5f, 2.0f));
    // The limits are kept in the order given: a range may run downwards, here from 3 to -40.
    EXPECT_EQ(O.YRange, std::pair(3.0f, -40.0f));
    EXPECT_EQ(O.Width, 320);
    EXPECT_EQ(O.Height, 200);
    EXPECT_TRUE(O.White);
    EXPECT_EQ(O.PngCompression, 9);
    EXPECT_EQ(O.JpegQuality, 10);
    EXPECT_EQ(O.Theta, -30);
    // Stored as given; the parser does not bring an angle of 400 back into one turn.
    EXPECT_EQ(O.Phi, 400);
    // One number sets both zooms, while --zoom=1,2.5 further down sets them apart.
    EXPECT_EQ(O.ZoomX, 0.8f);
    EXPECT_EQ(O.ZoomY, 0.8f);
    EXPECT_EQ(O.Pan, std::pair(-5, 7));
    EXPECT_TRUE(O.Colors);
    ASSERT_EQ(O.Bands.size(), 3u);
    EXPECT_EQ(O.Bands[0].Index, 0);
    EXPECT_EQ(O.Bands[0].Percentage, 10.0f);
    // A band without a colour part leaves the colour unset, which differs from giving black.
    EXPECT_FALSE(O.Bands[0].Color);
    EXPECT_EQ(O.Bands[1].Color, 0x80FF00u);  // #00ff80: red in the low byte
    // A band number above 255 is brought down to 255, so 300 is accepted. A negative one is a
    // usage error, as the table in the next test shows.
    EXPECT_EQ(O.Bands[2].Index, 255);
    // Names are taken in any case and without the cl in front: Red gives the same value as clRed
    // would.
    EXPECT_EQ(O.Bands[2].Color, 0x000000FFu);
    EXPECT_EQ(O.DataColor, 0x000080u);
    // The bytes are turned round: #102030 has red first, but the stored colour keeps red in the
    // low byte.
    EXPECT_EQ(O.AxesColor, 0x302010u);
    // A system colour keeps its symbolic value with the top bit set and is not replaced by an RGB
    // colour here.
    EXPECT_EQ(O.Background, 0x8000000Fu);
    EXPECT_TRUE(O.NoAxes);
    EXPECT_TRUE(O.NoFrame);
    EXPECT_TRUE(O.Wireframe);
    ASSERT_TRUE(O.Water);
    EXPECT_FALSE(O.Water->Above);
    EXPECT_EQ(O.Water->Level, 40.5f);
    EXPECT_EQ(O.ZRange, std::pair(-1.0f, 1000.0f));
    EXPECT_EQ(O.Caption, "a title");
    ASSERT_TRUE(O.Labels);
    EXPECT_EQ((*O.Labels)[0], "east");
    // An empty part between two commas is a label of its own and does not shift the third one.
    EXPECT_EQ((*O.Labels)[1], "");
    EXPECT_EQ((*O.Labels)[2], "up");
    // Held to the limits of a signed byte: 1000 becomes 127, and the -900 below becomes -128.
    EXPECT_EQ(O.ViewPercent, 127);
    EXPECT_EQ(O.Lines, std::pair(3, -1));
    EXPECT_TRUE(O.Quiet);

    // A lone - is an input and not an option, so it can stand between options like any file name.
    const TRenderOptions Z =
        Parse({"--zoom=1,2.5", "-", "--output=x.jpg", "--view-percent", "-900"});
    EXPECT_EQ(Z.Input, "-");
    EXPECT_EQ(Z.Output, "x.jpg");
    EXPECT_EQ(Z.ZoomX, 1.0f);
    EXPECT_EQ(Z.ZoomY, 2.5f);
    EXPECT_EQ(Z.ViewPercent, -128);
    // After -- nothing is an option any more, which is how a file name starting with a minus can
    // be given.
    EXPECT_EQ(Parse({"-o", "x.png", "--", "-odd name"}).Input, "-odd name");
    // Asking for help needs neither an input nor an output, though both are required otherwise.
    EXPECT_TRUE(Parse({"--help"}).Help);
}

TEST(RenderOptions, NamesTheOptionOfEveryUsageError)
{
    // The arguments after the program's name and the complete message expected from them.
    struct TCase {
        std::vector<const char*> Args;
        std::string Message;
    };
    // The messages quote the part at fault, not the whole value. 0x10 as a size is split at the x
    // into 0 and 10, so it is the 0 that is out of range and no hex number is read. 3000000000
    // misses 32 bits and is told the limits, while twenty nines get the short form. For the labels
    // a,b the part left after the first comma, b, is named.
    const TCase Cases[] = {
        {{"-o", "x.png"}, "no input file given"},
        {{"in.csv"}, "no output file given (-o FILE)"},
        {{"a.csv", "b.csv", "-o", "x.png"}, "more than one input given: 'b.csv'"},
        {{"in.csv", "-o"}, "-o needs a value (FILE)"},
        {{"in.csv", "-o", "x.png", "--bogus"}, "unknown option --bogus"},
        {{"in.csv", "-o", "x.png", "-x"}, "unknown option -x"},
        {{"in.csv", "-o", "x.png", "--white=yes"}, "--white takes no value"},
        {{"in.csv", "-o", "x.png", "--theta", "abc"}, "--theta: 'abc' is not a whole number"},
        {{"in.csv", "-o", "x.png", "--theta", "1.5"}, "--theta: '1.5' is not a whole number"},
        {{"in.csv", "-o", "x.png", "--theta", "3000000000"},
         "--theta: '3000000000' is out of range (-2147483648 to 2147483647)"},
        {{"in.csv", "-o", "x.png", "--theta", "99999999999999999999"},
         "--theta: '99999999999999999999' is out of range"},
        {{"in.csv", "-o", "x.png", "--size", "500"},
         "--size: '500' is not of the form WIDTHxHEIGHT"},
        {{"in.csv", "-o", "x.png", "--size", "0x10"}, "--size: '0' is out of range (1 to 32767)"},
        {{"in.csv", "-o", "x.png", "--size", "10x40000"},
         "--size: '40000' is out of range (1 to 32767)"},
        {{"in.csv", "-o", "x.png", "--zoom", "x"}, "--zoom: 'x' is not a number"},
        {{"in.csv", "-o", "x.png", "--zoom", "nan"}, "--zoom: 'nan' is not a finite number"},
        {{"in.csv", "-o", "x.png", "--zoom", "1e50"}, "--zoom: '1e50' is out of range"},
        {{"in.csv", "-o", "x.png", "--pan", "5"}, "--pan: '5' is not of the form X,Y"},
        {{"in.csv", "-o", "x.png", "--band", "3"},
         "--band: '3' is not of the form K:PERCENT[:COLOR]"},
        {{"in.csv", "-o", "x.png", "--band", "-1:50"}, "--band: '-1' is not a band number"},
        {{"in.csv", "-o", "x.png", "--band", "1:50:pink"},
         "--band: 'pink' is not a colour (#rrggbb or a name such as clRed)"},
        {{"in.csv", "-o", "x.png", "--data-color", "#12345"},
         "--data-color: '#12345' is not a colour (#rrggbb or a name such as clRed)"},
        {{"in.csv", "-o", "x.png", "--background", "#12345g"},
         "--background: '#12345g' is not a colour (#rrggbb or a name such as clRed)"},
        {{"in.csv", "-o", "x.png", "--water", "50"},
         "--water: '50' is not of the form above:LEVEL or below:LEVEL"},
        {{"in.csv", "-o", "x.png", "--water", "over:50"},
         "--water: 'over:50' is not of the form above:LEVEL or below:LEVEL"},
        {{"in.csv", "-o", "x.png", "--range", "1"}, "--range: '1' is not of the form MIN:MAX"},
        {{"in.csv", "-o", "x.png", "--labels", "a,b"}, "--labels: 'b' is not of the form X,Y,Z"},
        {{"in.csv", "-o", "x.png", "--lines", "1:x"}, "--lines: 'x' is not a whole number"},
        {{"in.csv", "-o", "x.png", "--png-compression", "10"},
         "--png-compression: '10' is out of range (0 to 9)"},
        {{"in.csv", "-o", "x.png", "--x-range", "0:inf"},
         "--x-range: 'inf' is not a finite number"},
    };
    // The expected message doubles as the label of a failing case.
    for (const TCase& Case : Cases)
        EXPECT_EQ(UsageError(Case.Args), Case.Message) << Case.Message;
}

TEST(RenderOptions, TakesTheReadingOptions)
{
    const TRenderOptions O =
        Parse({"in.csv", "-o", "out.png", "--delimiter", "|", "--decimal-comma", "--skip-columns",
               "2", "--xyz", "--array=elevation", "--holes", "--nodata", "-1e300", "--transpose",
               "--flip-rows", "--flip-columns", "--max-input", "512M"});
    const TReadOptions& R = O.Reading;
    EXPECT_EQ(R.Delimiter, '|');
    EXPECT_TRUE(R.DecimalComma);
    EXPECT_EQ(R.SkipColumns, 2u);
    EXPECT_EQ(R.Layout, TLayout::Xyz);
    EXPECT_EQ(R.Array, "elevation");
    EXPECT_TRUE(R.Holes);
    // Kept as a double: -1e300 is far beyond single precision, so a narrower field could not hold
    // the marker for comparison.
    EXPECT_EQ(R.NoData, -1e300);
    EXPECT_TRUE(R.Transpose);
    EXPECT_TRUE(R.FlipRows);
    EXPECT_TRUE(R.FlipColumns);
    // 512 times 2^20, or 536870912 bytes.
    EXPECT_EQ(R.MaxInput, uint64_t{512} << 20);

    const TReadOptions D = Parse({"in.csv", "-o", "out.png"}).Reading;
    EXPECT_EQ(D.Delimiter, ',');
    EXPECT_EQ(D.Layout, TLayout::Auto);
    // The default limit of 4294967296 bytes does not fit 32 bits, hence the cast before the shift.
    EXPECT_EQ(D.MaxInput, uint64_t{4} << 30);
    EXPECT_FALSE(D.AllowsMissing());
    // Decimal commas take the semicolon for a delimiter, unless told another one.
    EXPECT_EQ(Parse({"in.csv", "-o", "x.png", "--decimal-comma"}).Reading.Delimiter, ';');
    // A delimiter asked for by name holds even though --decimal-comma comes after it; the
    // semicolon replaces just the default.
    EXPECT_EQ(
        Parse({"in.csv", "-o", "x.png", "--delimiter=,", "--decimal-comma"}).Reading.Delimiter,
        ',');
    // The word tab is stored as a zero character and not as '\t'.
    EXPECT_EQ(Parse({"in.csv", "-o", "x.png", "--delimiter", "tab"}).Reading.Delimiter, '\0');
    EXPECT_EQ(Parse({"in.csv", "-o", "x.png", "--matrix"}).Reading.Layout, TLayout::Matrix);
    // Naming a marker value is enough to allow missing samples; --holes is not needed as well. The
    // value 0 must count as given, so a test for nonzero would not do.
    EXPECT_TRUE(Parse({"in.csv", "-o", "x.png", "--nodata", "0"}).Reading.AllowsMissing());

    // Bytes is empty for a text that ParseByteSize has to refuse.
    struct TSize {
        const char* Text;
        std::optional<uint64_t> Bytes;
    };
    // K, M and G stand for powers of 1024 in either case, so 3m is 3145728. 17179869184 is 2^34,
    // and with G it becomes 2^64, one more than 64 bits can hold, so it is refused instead of
    // wrapping to 0. Fractions, a sign, a unit without digits and the unit T are refused too.
    const TSize Sizes[] = {
        {"100", 100},
        {"1K", 1024},
        {"3m", 3 << 20},
        {"4G", uint64_t{4} << 30},
        {"17179869184G", std::nullopt},
        {"1.5G", std::nullopt},
        {"G", std::nullopt},
        {"-1", std::nullopt},
        {"1T", std::nullopt},
    };
    for (const TSize& Size : Sizes)
        EXPECT_EQ(ParseByteSize(Size.Text), Size.Bytes) << Size.Text;

    struct TCase {
        std::vector<const char*> Args;
        std::string Message;
    };
    // A delimiter must not be something a number can contain: a point is part of 1.5 and an e part
    // of 1e3. The marker for missing values is checked as a double, so 1e999 is out of range where
    // the -1e300 above was accepted.
    const TCase Cases[] = {
        {{"--xyz", "--matrix"}, "--xyz and --matrix exclude each other"},
        {{"--delimiter", ";;"}, "--delimiter: ';;' is not a single character (or tab or space)"},
        {{"--delimiter", "."}, "--delimiter: '.' cannot separate values"},
        {{"--delimiter", "e"}, "--delimiter: 'e' cannot separate values"},
        {{"--delimiter", "\""}, "--delimiter: '\"' cannot separate values"},
        {{"--skip-columns", "-1"}, "--skip-columns: '-1' is out of range (0 to 2147483647)"},
        {{"--array", ""}, "--array: '' is not the name of an array"},
        {{"--nodata", "nan"}, "--nodata: 'nan' is not a finite number"},
        {{"--nodata", "1e999"}, "--nodata: '1e999' is out of range"},
        {{"--max-input", "0"}, "--max-input: '0' is out of range (at least 1 byte)"},
        {{"--max-input", "lots"},
         "--max-input: 'lots' is not a size (a number of bytes, or of K, M or G)"},
    };
    for (const TCase& Case : Cases) {
        // Puts a complete, valid command line in front, so that the only thing left to complain
        // about is the case's own option.
        std::vector<const char*> Args{"in.csv", "-o", "x.png"};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        EXPECT_EQ(UsageError(Args), Case.Message) << Case.Message;
    }
}

// graph3d-view reads the same options; it needs no output, refuses one, and may start
// without an input.
TEST(RenderOptions, TheViewersCommandLineTakesNoOutputAndMayLackAnInput)
{
    // Goes through the same parser as graph3d-render and differs just in the mode passed last, so
    // the two programs cannot drift apart in the options they share.
    const auto View = [](std::vector<const char*> Args) {
        Args.insert(Args.begin(), "graph3d-view");
        return ParseRenderOptions(static_cast<int>(Args.size()), Args.data(), TCommandLine::View);
    };
    // No input and no option is accepted here, while graph3d-render would report a missing input.
    const TRenderOptions Empty = View({});
    EXPECT_EQ(Empty.Input, "");
    const TRenderOptions O = View({"grid.npy", "--theta", "20", "--colors", "--size", "300x200"});
    EXPECT_EQ(O.Input, "grid.npy");
    EXPECT_EQ(O.Theta, 20);
    EXPECT_TRUE(O.Colors);
    EXPECT_EQ(O.Width, 300);
    EXPECT_EQ(O.Output, "");
    struct TCase {
        std::vector<const char*> Args;
        std::string Message;
    };
    // Both spellings of the output option are refused with advice on what to do instead. The other
    // checks, such as those on a second input or a wrong number, stay as they are.
    const TCase Cases[] = {
        {{"grid.txt", "-o", "x.png"},
         "-o: the viewer shows the picture; save it from the window (Ctrl+S)"},
        {{"--output=x.png"},
         "--output: the viewer shows the picture; save it from the window (Ctrl+S)"},
        {{"a.txt", "b.txt"}, "more than one input given: 'b.txt'"},
        {{"--zoom", "x"}, "--zoom: 'x' is not a number"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(MessageOf([&] { View(Case.Args); }), Case.Message);
    // rfind with position 0 looks for the text at the very start and nowhere else, so 0 means that
    // the help begins with this line.
    EXPECT_EQ(RenderHelp(TCommandLine::View).rfind("usage: graph3d-view [INPUT] [options]\n", 0),
              0u);
    EXPECT_EQ(RenderHelp().rfind("usage: graph3d-render INPUT -o OUTPUT [options]\n", 0), 0u);
}

// A window keeps its control and loads new data into it: lines at the grid's own ground
// positions replace the lines held, as a matrix's do.
TEST(RenderGraph, GroundPositionsOfTheGridReplaceTheLinesHeld)
{
    TGraph3D Graph(nullptr);
    const TRenderOptions Options;
    // A matrix of three rows gives three lines of four heights.
    AddLines(Graph, Options, ReadGrid("1 2 3 4\n5 6 7 8\n9 10 11 12\n", "grid.txt", {}));
    ASSERT_EQ(Graph.LineCount(), 3);
    // Here each row of text is one sample, x, y and height, and the blank line ends a block of
    // equal y. That makes two lines of three samples, at y = 5 and y = 7, with x running from 0 to
    // 2.
    AddLines(Graph, Options,
             ReadGrid("0 5 1\n1 5 2\n2 5 3\n\n0 7 4\n1 7 5\n2 7 6\n", "grid.dat", {}));
    // Two and not five: the three lines held before are replaced, not added to.
    ASSERT_EQ(Graph.LineCount(), 2);
    EXPECT_EQ(Graph.GetLineLength(), 3);
    // The last sample, 2 7 6, is checked in its three parts: y as the start of the second line, x
    // as its end and the height at index 2.
    EXPECT_EQ(Graph.GetLine(1).StartPoint.y, 7.0f);
    EXPECT_EQ(Graph.GetLine(1).EndPoint.x, 2.0f);
    EXPECT_EQ(Graph.GetLine(1).GetValue(2), 6.0f);
    // Going back to a matrix must drop the ground positions as well. The number of lines stays 2,
    // so the shorter length is what shows that the new data came in.
    AddLines(Graph, Options, ReadGrid("1 2\n3 4\n", "grid.txt", {}));
    EXPECT_EQ(Graph.LineCount(), 2);
    EXPECT_EQ(Graph.GetLineLength(), 2);
}

// Once the lines hold the heights, the grid's storage is given back rather than kept through
// the drawing, for a matrix and for rows at ground positions of their own.
TEST(RenderGraph, AddLinesGivesTheGridsMemoryBack)
{
    // Both ways of filling the lines are covered: the first text is a plain matrix, the second
    // holds samples with their own ground positions.
    for (const auto& [Text, Name] :
         {std::pair{"1 2 3\n4 5 6\n", "grid.txt"},
          std::pair{"0 5 1\n1 5 2\n2 5 3\n\n0 7 4\n1 7 5\n2 7 6\n", "grid.dat"}}) {
        TGrid Grid = ReadGrid(Text, Name, {});
        TGraph3D Graph(nullptr);
        const TRenderOptions Options;
        // The grid is handed over as an rvalue, yet the test still owns the object and looks at it
        // afterwards to see what became of its storage.
        AddLines(Graph, Options, std::move(Grid));
        // Asks for the capacity, since a vector that was merely cleared would have size 0 and
        // still hold its memory.
        EXPECT_EQ(Grid.Values.capacity(), 0u) << Name;
        ASSERT_EQ(Graph.LineCount(), 2) << Name;
        // The heights must have been copied into the lines before the storage went, so the last
        // one is read back.
        EXPECT_EQ(Graph.GetLine(1).GetValue(2), 6.0f) << Name;
    }
}

// The look's options: the style by name, the light as two numbers in their ranges, colour
// maps by the control's names.
TEST(RenderOptions, TakesTheLooksOptions)
{
    // Uses --plain because the program's default look would set several of these options by
    // itself.
    const TRenderOptions None = Parse({"in.csv", "-o", "out.png", "--plain"});
    // An option left out reads as false or as an empty optional, so one condition covers them all.
    EXPECT_FALSE(None.Style || None.Shade || None.Light || None.ColorMap || None.BandsFrom ||
                 None.Ticks || None.ColorBar || None.Fit || None.Reading.Holes);
    const TRenderOptions O = Parse(
        {"in.csv", "-o", "out.png", "--style", "filled-outline", "--shade", "--light=90,-15.5",
         "--colormap", "turbo", "--bands-from=gray", "--ticks", "--colorbar", "--fit", "--holes"});
    EXPECT_EQ(O.Style, TStyleOption::FilledOutline);
    EXPECT_TRUE(O.Shade);
    // Azimuth first, then elevation, which may be negative for a light from below the horizon.
    EXPECT_EQ(O.Light, std::pair(90.0f, -15.5f));
    // The map is stored by its name; the parser's part is to refuse names it does not know.
    EXPECT_EQ(O.ColorMap, "turbo");
    EXPECT_EQ(O.BandsFrom, "gray");
    EXPECT_TRUE(O.Ticks && O.ColorBar && O.Fit && O.Reading.Holes);
    EXPECT_EQ(Parse({"in.csv", "-o", "x.png", "--style=filled"}).Style, TStyleOption::Filled);
    EXPECT_EQ(Parse({"in.csv", "-o", "x.png", "--style", "outline"}).Style, TStyleOption::Outline);

    // The light is checked as a pair and quoted whole, although in 400,10 only the azimuth is too
    // large. Names of colour maps must match in case, so Viridis is refused, unlike colour names,
    // where Red was accepted.
    const struct {
        std::vector<const char*> Args;
        std::string Message;
    } Cases[] = {
        {{"in.csv", "-o", "x.png", "--style", "solid"},
         "--style: 'solid' is not a style (outline, filled or filled-outline)"},
        {{"in.csv", "-o", "x.png", "--light", "90"},
         "--light: '90' is not of the form AZIMUTH,ELEVATION"},
        {{"in.csv", "-o", "x.png", "--light", "400,10"},
         "--light: '400,10' is out of range (azimuth 0 to 360, elevation -90 to 90)"},
        {{"in.csv", "-o", "x.png", "--light", "10,-91"},
         "--light: '10,-91' is out of range (azimuth 0 to 360, elevation -90 to 90)"},
        {{"in.csv", "-o", "x.png", "--colormap", "jet"},
         "--colormap: 'jet' is not a colour map (bands, viridis, cividis, magma, inferno, "
         "plasma, turbo, gray)"},
        {{"in.csv", "-o", "x.png", "--bands-from", "Viridis"},
         "--bands-from: 'Viridis' is not a colour map (bands, viridis, cividis, magma, inferno, "
         "plasma, turbo, gray)"},
        {{"in.csv", "-o", "x.png", "--holes=yes"}, "--holes takes no value"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(UsageError(Case.Args), Case.Message) << Case.Message;
}

namespace
{

// The parts of the options that make the program's default look.
struct TLook {
    // Defaults to nothing switched on, which the next test uses as the starting point for the
    // program's look.
    bool White = false, Colors = false;
    std::optional<std::string> ColorMap, BandsFrom;
    std::optional<TStyleOption> Style;
    bool Shade = false, Ticks = false, ColorBar = false, Fit = false;
    // Not part of the look itself, but --zoom takes back the fit, and the test has to see both
    // effects together.
    std::optional<float> ZoomX;
    // Comparing memberwise means that a part changed by accident fails a case even if the case is
    // about another part.
    bool operator==(const TLook&) const = default;
};

// The values must stand in the order TLook declares them. Several neighbours are bool, so two of
// them swapped would still compile and then compare the wrong parts.
TLook LookOf(const TRenderOptions& O)
{
    return {O.White, O.Colors, O.ColorMap, O.BandsFrom, O.Style,
            O.Shade, O.Ticks,  O.ColorBar, O.Fit,       O.ZoomX};
}

}  // namespace

// Without --plain the program draws a picture to keep; every part of it goes on its own, by
// its --no- option or by an option that decides it, and --plain leaves the control's defaults
// with the options given still applied, wherever they stand.
TEST(RenderOptions, TheDefaultLookGoesPartByPart)
{
    // Untouched options are the control's own defaults, and --plain has to give exactly these.
    const TLook Control = LookOf(TRenderOptions{});
    TLook Program;
    // Sets out the program's look by hand, independently of the code that applies it, so a change
    // to the defaults has to be made here as well.
    Program.White = true;
    Program.ColorMap = std::string(DefaultColorMap);
    Program.Style = TStyleOption::Filled;
    Program.Shade = Program.Ticks = Program.ColorBar = Program.Fit = true;
    EXPECT_EQ(LookOf(Parse({"in.csv", "-o", "out.png"})), Program);
    EXPECT_EQ(LookOf(Parse({"in.csv", "-o", "out.png", "--plain"})), Control);
    // --plain in front must act like --plain at the end, so it cannot simply reset what was parsed
    // before it.
    EXPECT_EQ(LookOf(Parse({"--plain", "in.csv", "-o", "out.png"})), Control);

    // Each entry gives some options and what they change in the program's look. What Change leaves
    // alone must stay, so the entry for --zoom 0.8 also proves that ticks and shading remain.
    // Where two options oppose each other the later one wins: --ticks --no-ticks ends without
    // ticks, and --no-fit --fit ends with the fit on.
    const struct {
        std::vector<const char*> Options;
        std::function<void(TLook&)> Change;
    } Cases[] = {
        {{"--no-white"}, [](TLook& L) { L.White = false; }},
        {{"--background", "red"}, [](TLook& L) { L.White = false; }},
        {{"--transparent"}, [](TLook& L) { L.White = false; }},
        {{"--no-colors"}, [](TLook& L) { L.ColorMap.reset(); }},
        {{"--colors"},
         [](TLook& L) {
             L.ColorMap.reset();
             L.Colors = true;
         }},
        {{"--band", "0:10"}, [](TLook& L) { L.ColorMap.reset(); }},
        {{"--data-color", "red"}, [](TLook& L) { L.ColorMap.reset(); }},
        {{"--colormap", "magma"}, [](TLook& L) { L.ColorMap = "magma"; }},
        {{"--bands-from", "gray"},
         [](TLook& L) {
             // A band palette taken from a map replaces the default colour map, so the two are
             // never set together here.
             L.ColorMap.reset();
             L.BandsFrom = "gray";
         }},
        {{"--style", "outline"}, [](TLook& L) { L.Style = TStyleOption::Outline; }},
        {{"--wireframe"}, [](TLook& L) { L.Style.reset(); }},
        {{"--no-shade"}, [](TLook& L) { L.Shade = false; }},
        {{"--no-ticks"}, [](TLook& L) { L.Ticks = false; }},
        {{"--no-colorbar"}, [](TLook& L) { L.ColorBar = false; }},
        {{"--no-fit"}, [](TLook& L) { L.Fit = false; }},
        {{"--zoom", "0.8"},
         [](TLook& L) {
             // A zoom of the user's own decides the size of the picture, so fitting it is switched
             // off.
             L.Fit = false;
             L.ZoomX = 0.8f;
         }},
        // The light only turns the shading's light; the shading stays.
        {{"--light", "90,10"}, [](TLook&) {}},
        // A map given colours the cells, as it turns --colors on (the Python module's
        // colors=False with a colormap).
        {{"--no-colors", "--colormap", "magma"}, [](TLook& L) { L.ColorMap = "magma"; }},
        {{"--ticks", "--no-ticks"}, [](TLook& L) { L.Ticks = false; }},
        {{"--no-fit", "--fit"}, [](TLook&) {}},
    };
    for (const auto& Case : Cases) {
        std::vector<const char*> Args{"in.csv", "-o", "out.png"};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        // Starts from a fresh copy, so no case carries its change into the next.
        TLook Expected = Program;
        Case.Change(Expected);
        EXPECT_EQ(LookOf(Parse(Args)), Expected) << Case.Options[0];
    }

    // With --plain, what is asked for still applies, before or after it.
    TLook Asked = Control;
    Asked.Ticks = Asked.Fit = true;
    Asked.Style = TStyleOption::Filled;
    EXPECT_EQ(LookOf(Parse(
                  {"in.csv", "--ticks", "--plain", "-o", "x.png", "--style", "filled", "--fit"})),
              Asked);

    EXPECT_EQ(UsageError({"in.csv", "-o", "x.png", "--plain=yes"}), "--plain takes no value");
    // The options are valid one by one; it is the pair that is refused, and the message names
    // both.
    EXPECT_EQ(UsageError({"in.csv", "-o", "x.png", "--white", "--transparent"}),
              "--white and --transparent exclude each other");
}

// The same rule for a program that takes the options by name (the Python module): the look
// put into options as given, and a part taken back when an option deciding it comes later.
TEST(RenderOptions, TheDefaultLookByTheNamesGiven)
{
    // The four lists cover no option at all, one that takes a part away, two with separate values,
    // and several switches at once.
    for (const std::vector<const char*>& Options :
         std::vector<std::vector<const char*>>{{},
                                               {"--no-colorbar"},
                                               {"--zoom", "0.8", "--style", "outline"},
                                               {"--transparent", "--colors", "--ticks"}}) {
        std::vector<const char*> Args{"in.csv", "-o", "out.png"};
        Args.insert(Args.end(), Options.begin(), Options.end());
        // Parsing with --plain leaves the options as given with no default look added, which is
        // the state a caller has that fills them in by name.
        Args.push_back("--plain");
        TRenderOptions Plain = Parse(Args);
        std::vector<std::string_view> Given;
        // Keeps the names and drops the values: from --zoom 0.8 --style outline just the two
        // options remain. The views point at string literals and so stay valid.
        for (const char* Option : Options)
            if (Option[0] == '-')
                Given.push_back(Option);
        // Adds the look afterwards, leaving out the parts that the names in Given decide.
        ApplyProgramDefaults(Plain, Given);
        // Without --plain the parser applies the look itself, and both ways must end in the same
        // place.
        Args.pop_back();
        EXPECT_EQ(LookOf(Plain), LookOf(Parse(Args))) << Args.size();
    }

    // Options that decide some part of the look, either way: --white is listed as well as
    // --no-white, because asking for a part also takes it out of the default's hands.
    const char* const Deciding[] = {"--white",    "--no-white",    "--transparent", "--background",
                                    "--colormap", "--colors",      "--no-colors",   "--bands-from",
                                    "--band",     "--data-color",  "--style",       "--wireframe",
                                    "--shade",    "--no-shade",    "--ticks",       "--no-ticks",
                                    "--colorbar", "--no-colorbar", "--fit",         "--no-fit",
                                    "--zoom"};
    for (const std::string_view Option : Deciding) {
        // Follows the case where the look is already in place when the option turns up: the
        // default has to be taken back then, and true reports that something was.
        TRenderOptions Look;
        ApplyProgramDefaults(Look, {});
        EXPECT_TRUE(WithdrawProgramDefaults(Look, {}, Option)) << Option;
        TRenderOptions Given;
        // The other order, with the option known from the start. Neither side sets the option's
        // own value, so the comparison is about the defaults that remain.
        ApplyProgramDefaults(Given, {Option});
        EXPECT_EQ(LookOf(Look), LookOf(Given)) << Option;
        // Decided already, or deciding nothing: nothing goes.
        EXPECT_FALSE(WithdrawProgramDefaults(Look, {Option}, Option)) << Option;
        // The refused call must not have altered anything on its way to returning false.
        EXPECT_EQ(LookOf(Look), LookOf(Given)) << Option;
    }
    TRenderOptions Look;
    ApplyProgramDefaults(Look, {});
    // An angle decides no part of the look, so there is nothing to take back.
    EXPECT_FALSE(WithdrawProgramDefaults(Look, {}, "--theta"));
    // --zoom would take back the fit, but --no-fit among the options given has decided that part
    // already. The call must therefore leave Fit as it finds it, which is still true because this
    // Look was filled without any option.
    EXPECT_FALSE(WithdrawProgramDefaults(Look, {"--no-fit"}, "--zoom"));
    EXPECT_TRUE(Look.Fit);
}

// With missing samples allowed, both readers keep NaN (in any spelling the number parser
// takes) and still refuse the infinities; without, NaN is refused as before.
TEST(GridReader, HolesLetNaNThroughAndStillRefuseInfinities)
{
    TReadOptions Holes;
    // Set alone, without a marker value: NaN in the data is then kept as a missing sample.
    Holes.Holes = true;
    // The three spellings stand at indexes 1, 3 and 5, with ordinary numbers between them to show
    // that the rest of a row is still read.
    const TGrid Text = ReadTextGrid("1 nan 3\nNaN 5 -nan\n", "grid.txt", Holes);
    ASSERT_EQ(Text.Values.size(), 6u);
    EXPECT_EQ(Text.Values[0], 1);
    // NaN is unequal to itself, so these places need isnan and not a comparison.
    EXPECT_TRUE(std::isnan(Text.Values[1]));
    EXPECT_TRUE(std::isnan(Text.Values[3]));
    EXPECT_TRUE(std::isnan(Text.Values[5]));
    // An infinity is no missing sample, so it gets the same message as without holes.
    EXPECT_EQ(ReadError([&] { ReadTextGrid("1 inf 3\n4 5 6\n", "grid.txt", Holes); }),
              "grid.txt:1:2: 'inf' is not a finite number");
    EXPECT_EQ(ReadError([] { ReadTextGrid("1 nan 3\n4 5 6\n", "grid.txt", {}); }),
              "grid.txt:1:2: 'nan' is not a finite number");

    const std::string WithNaN =
        NpyFile(NpyHeader("<f8", false, C23), NpyData<double>({1, NAN, 3, 4, 5, 6}, false));
    // ReadGrid finds the signature and passes the options on, so the switch has to reach the .npy
    // reader as well.
    const TGrid Npy = ReadGrid(WithNaN, "grid.npy", Holes);
    EXPECT_TRUE(std::isnan(Npy.Values[1]));
    EXPECT_EQ(Npy.Values[5], 6);
    EXPECT_EQ(ReadError([&] { ReadGrid(WithNaN, "grid.npy", {}); }),
              "grid.npy: row 1, column 2: nan is not a finite number");
    // The infinity is the fifth value, index 4. With three values to a row that is row 2, column
    // 2, as the message says.
    const std::string WithInf =
        NpyFile(NpyHeader("<f4", false, C23), NpyData<float>({1, 2, 3, 4, -INFINITY, 6}, false));
    EXPECT_EQ(ReadError([&] { ReadGrid(WithInf, "grid.npy", Holes); }),
              "grid.npy: row 2, column 2: -inf is not a finite number");
}
