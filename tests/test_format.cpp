// The general floating format: significant digits, halves away from zero on the exact
// binary value, plain or scientific notation, and the locale's decimal separator.

#include <graph3d/platform/SysUtils.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using namespace graph3d;
using namespace graph3d::platform;

namespace
{

constexpr long double Pi = 3.141592653589793238462643383279502884L;

// The separator is set through a global call and so outlives a test: SetUp gives a known point
// whatever ran before, and TearDown undoes the comma that one test sets.
class Format : public ::testing::Test
{
  protected:
    void SetUp() override { SetDecimalSeparator("."); }
    void TearDown() override { SetDecimalSeparator("."); }
};

}  // namespace

TEST_F(Format, HeightRangesInMultiplesOfPi)
{
    // A precision of 0 counts as two digits. 7904 ÷ π is 2515.9, which has more places before the
    // point than that and becomes 2.5E3; 314.2 ÷ π is 100.01 and becomes 1E2. At the small end
    // 0.001 ÷ π is 0.000318 and stays plain, while 0.0001 ÷ π is 0.0000318 and turns scientific.
    const struct {
        long double Range;
        const char* Text;
    } cases[] = {
        {8291.2f - 387.2L, "2.5E3"},  // the demonstration surface
        {100, "32"},
        {94.25L, "30"},
        {1, "0.32"},
        {0.001L, "0.00032"},
        {0.0001L, "3.2E-5"},
        {314.2L, "1E2"},
        {10000, "3.2E3"},
        {-100, "-32"},
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.Range / Pi, 0), c.Text) << static_cast<double>(c.Range);
}

TEST_F(Format, RoundsHalvesAwayFromZeroOnTheExactBinaryValue)
{
    // A literal without L is rounded to double first, and widening keeps that error: 9.95 is held
    // slightly below its written value and gives 9.9. The notation is chosen after rounding:
    // 0.00009996 becomes 0.00010 at two digits and stays plain, though the value itself is below
    // the limit.
    const struct {
        long double Value;
        int Precision;
        const char* Text;
    } cases[] = {
        {0.125L, 2, "0.13"},    // an exact half goes up
        {-0.125L, 2, "-0.13"},  // and away from zero below it
        {1.25L, 2, "1.3"},         {1234.5L, 4, "1235"},
        {99.5L, 2, "1E2"},  // rounds up into the next decade, which is scientific
        {99.49L, 2, "99"},         {0.145, 2, "0.14"},  // the double below 0.145 is not a half
        {0.135, 2, "0.14"},                             // the double above 0.135 is
        {9.95, 2, "9.9"},          {0.00009996L, 2, "0.0001"},
        {0.0000994L, 2, "9.9E-5"}, {123456, 4, "1.235E5"},
        {0.999999L, 2, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.Value, c.Precision), c.Text) << static_cast<double>(c.Value);
}

TEST_F(Format, PlainFromATenThousandthUpToTheDigitsShownScientificElsewhere)
{
    // Trailing zeros are dropped, and a negative zero loses its sign. The upper limit moves with
    // the precision: 100 stays plain at 8 digits, but 120 at 2 digits has three places before the
    // point and turns scientific.
    const struct {
        long double Value;
        int Precision;
        const char* Text;
    } cases[] = {
        {5, 2, "5"},
        {10, 2, "10"},
        {0.5L, 2, "0.5"},
        {0.0001L, 2, "0.0001"},
        {0.001L, 2, "0.001"},
        {120, 2, "1.2E2"},
        {1e10L, 2, "1E10"},
        {1.5e-10L, 2, "1.5E-10"},
        {-3.2e-5L, 2, "-3.2E-5"},
        {100, 8, "100"},
        {31415.9L, 4, "3.142E4"},
        {3.14159L, 6, "3.14159"},
        {-0.0L, 2, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.Value, c.Precision), c.Text) << static_cast<double>(c.Value);
}

TEST_F(Format, PrecisionBelowTwoCountsAsTwo)
{
    for (int precision : {-3, 0, 1, 2})
        EXPECT_EQ(FormatGeneral(3.14159L, precision), "3.1") << precision;
    EXPECT_EQ(FormatGeneral(3.14159L, 3), "3.14");
}

// The expected texts are the limits of the 80-bit extended type, with a largest value of about
// 1.19E4932 and a smallest subnormal of about 3.6E-4951. They do not hold where long double has
// another format.
TEST_F(Format, TheWholeExtendedRange)
{
    EXPECT_EQ(FormatGeneral(LDBL_MAX, 2), "1.2E4932");
    EXPECT_EQ(FormatGeneral(-LDBL_MAX, 2), "-1.2E4932");
    EXPECT_EQ(FormatGeneral(LDBL_MIN, 2), "3.4E-4932");
    EXPECT_EQ(FormatGeneral(LDBL_TRUE_MIN, 2), "3.6E-4951");
    EXPECT_EQ(FormatGeneral(1e4000L, 2), "1E4000");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::quiet_NaN(), 2), "NAN");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::infinity(), 2), "INF");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<long double>::infinity(), 2), "-INF");
}

TEST_F(Format, UsesTheLocalesDecimalSeparator)
{
    SetDecimalSeparator(",");
    EXPECT_EQ(DecimalSeparator(), ",");
    EXPECT_EQ(FormatGeneral(1 / Pi, 0), "0,32");
    EXPECT_EQ(FormatGeneral(7904 / Pi, 0), "2,5E3");
    EXPECT_EQ(FormatGeneral(0.0001L / Pi, 0), "3,2E-5");
    EXPECT_EQ(FormatGeneral(100 / Pi, 0), "32");
}
