// The checked run-time helpers: rounding, stores to single and double, division, and
// trimming, with the exact error messages the controls pass on to the user.

#include <graph3d/platform/SysUtils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace graph3d;
using namespace graph3d::platform;

namespace
{

constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// Runs the call and gives the message of the platform's Exception. Any other type passes through
// and fails the test, and "no error" stands for a call that returned.
template <class Call> std::string MessageOf(Call call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

struct RoundCase {
    Extended x;
    int64_t expected;
};

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // A half goes to the even side, so 1.5 and 2.5 both give 2, while 2.4999999 is simply nearer
    // to 2. The last row is the lowest int64_t, which still has to be accepted.
    const RoundCase cases[] = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {-0.5L, 0},
        {-1.5L, -2},
        {-2.5L, -2},
        {0.45L, 0},
        {0.9L, 1},
        {-0.9L, -1},
        {2.4999999L, 2},
        {1e15L + 0.5L, 1000000000000000},
        {-0x1p63L, std::numeric_limits<int64_t>::min()},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(Round, ValuesWithoutAnIntegerAreInvalidOperations)
{
    // 2^63 is one more than the largest int64_t. The value 1024 below -2^63 exists only in a type
    // wider than double, where it must not be rounded back into range.
    for (const Extended x : {NaN, Inf, -Inf, 0x1p63L, -0x1p63L - 1024.0L, 1e30L})
        EXPECT_EQ(MessageOf([&] { Round(x); }), "Invalid floating point operation")
            << static_cast<double>(x);
}

TEST(Round, ToInt32ChecksTheNarrowRange)
{
    // The range is checked after rounding: 2147483647.4 drops to the limit, but 2147483647.5 goes
    // to the even 2147483648 and is refused. At the lower end the half lands on -2147483648, which
    // fits.
    EXPECT_EQ(RoundToInt32(2147483647.4L), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.5L), -2147483648);
    EXPECT_EQ(MessageOf([] { RoundToInt32(2147483647.5L); }), "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { RoundToInt32(-2147483649.0L); }), "Invalid floating point operation");
}

TEST(ToSingle, RoundsToNearestAndRejectsWhatSingleCannotHold)
{
    EXPECT_EQ(ToSingle(0.1L), 0.1f);
    EXPECT_EQ(ToSingle(-0.0L), 0.0f);
    EXPECT_EQ(ToSingle(1e-45L), std::numeric_limits<float>::denorm_min())
        << "underflow is no error";
    EXPECT_EQ(ToSingle(1e-60L), 0.0f);
    // Slightly above the largest single, yet it rounds to it and is accepted; 3.5e38 is too far
    // off and overflows.
    EXPECT_EQ(ToSingle(3.4028235e38L), std::numeric_limits<float>::max());
    EXPECT_EQ(MessageOf([] { ToSingle(3.5e38L); }), "Floating point overflow");
    // An infinity counts as overflow, a NaN as an invalid operation.
    EXPECT_EQ(MessageOf([] { ToSingle(-Inf); }), "Floating point overflow");
    EXPECT_EQ(MessageOf([] { ToSingle(NaN); }), "Invalid floating point operation");
}

TEST(ToDouble, RejectsWhatDoubleCannotHold)
{
    EXPECT_EQ(ToDouble(0.1L), 0.1);
    EXPECT_EQ(MessageOf([] { ToDouble(1e309L); }), "Floating point overflow");
    EXPECT_EQ(MessageOf([] { ToDouble(NaN); }), "Invalid floating point operation");
}

TEST(Divide, ReportsEachFailureWithThePlatformMessage)
{
    EXPECT_EQ(Divide(1, 4), 0.25L);
    EXPECT_EQ(Divide(-88, 87), -88.0L / 87.0L);
    EXPECT_EQ(MessageOf([] { Divide(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(MessageOf([] { Divide(-1, -0.0L); }), "Floating point division by zero");
    // Zero by zero is told apart from other divisions by zero and reported as invalid.
    EXPECT_EQ(MessageOf([] { Divide(0, 0); }), "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { Divide(NaN, 1); }), "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { Divide(1, NaN); }), "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { Divide(std::numeric_limits<Extended>::max(), 0.5L); }),
              "Floating point overflow");
    // An infinite operand is an overflow, although IEEE arithmetic would return infinity.
    EXPECT_EQ(MessageOf([] { Divide(Inf, 2); }), "Floating point overflow");
}

TEST(Divide, ErrorsAreMathErrorsOfTheirOwnKind)
{
    EXPECT_THROW(Divide(1, 0), EZeroDivide);
    EXPECT_THROW(Divide(0, 0), EInvalidOp);
    EXPECT_THROW(CheckFinite(Inf), EOverflow);
    try {
        // Caught as std::exception to show that code unaware of the platform's types still gets
        // the same text.
        ToSingle(NaN);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
        EXPECT_NE(dynamic_cast<const EMathError*>(&e), nullptr);
    }
}

TEST(Trim, RemovesEveryControlCharacterAndBlankAtBothEnds)
{
    // Bytes up to the blank, 32, are cut at both ends. They must be compared as unsigned, or 0xC3
    // would be negative where char is signed and be cut as well. The last row gives its length,
    // since a plain literal would end at the first zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"  Caption  ", "Caption"},
        {"\t\r\nA B\x01\x1f ", "A B"},
        {"   ", ""},
        {"", ""},
        {"inner  blanks stay", "inner  blanks stay"},
        {"\x7f"
         "x\x7f",
         "\x7f"
         "x\x7f"},                                   // 127 is no control character here
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // bytes above 127 are text
        {std::string("\0a\0", 3), "a"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(Trim(input), expected);
}

}  // namespace
