#pragma once
// The run-time services the controls rely on: exceptions with exact messages, checked
// floating-point helpers, trimming and number formatting.

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

using Extended = long double;

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// The floating-point errors carry the platform's messages.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// Integer arithmetic that leaves its range is an error, never a wrap-around.
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

// A 64-bit result narrowed to 32 bits; outside that range raises EIntOverflow.
inline int32_t CheckedInt32(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        throw EIntOverflow();
    return static_cast<int32_t>(value);
}

namespace sysutils_detail {
[[noreturn, gnu::cold]] void RaiseInvalidOp();
[[noreturn, gnu::cold]] void RaiseSingleError(Extended x);

// Converts a value that is already a whole number inside the 64-bit range. On x87 the plain
// cast would switch the rounding mode twice; fistp converts in the current mode, which
// cannot change a whole number.
inline int64_t WholeToInt64(Extended whole)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    int64_t v;
    __asm__("fistpll %0" : "=m"(v) : "t"(whole) : "st");
    return v;
#else
    return static_cast<int64_t>(whole);
#endif
}
}  // namespace sysutils_detail

// Nearest integer, halves to the even neighbour. NaN, infinities and values outside
// the 64-bit range raise EInvalidOp. Inline: the projection calls it for every point.
inline int64_t Round(Extended x)
{
    // rintl rounds like nearbyintl in the default mode (halves to even) without saving and
    // restoring the floating-point environment. The bounds are exact in extended precision;
    // NaN fails both comparisons.
    const Extended r = std::rintl(x);
    if (!(r >= -0x1p63L && r < 0x1p63L)) [[unlikely]]
        sysutils_detail::RaiseInvalidOp();
    return sysutils_detail::WholeToInt64(r);
}

// Round, then narrowed to 32 bits; a result outside that range raises EInvalidOp.
inline int32_t RoundToInt32(Extended x)
{
    const Extended r = std::rintl(x);
    if (!(r >= -0x1p31L && r < 0x1p31L)) [[unlikely]]
        sysutils_detail::RaiseInvalidOp();
    return static_cast<int32_t>(sysutils_detail::WholeToInt64(r));
}

// Stores an extended value in single precision: NaN raises EInvalidOp, a value too large
// for single (after rounding) raises EOverflow. Underflow to zero or a denormal is fine.
inline float ToSingle(Extended x)
{
    const float f = static_cast<float>(x);
    if (!std::isfinite(f)) [[unlikely]]
        sysutils_detail::RaiseSingleError(x);
    return f;
}

// The same for double precision.
double ToDouble(Extended x);

// a / b with the platform's errors: b = 0 raises EZeroDivide (EInvalidOp for 0 / 0),
// NaN operands or result raise EInvalidOp, an infinite result EOverflow.
Extended Divide(Extended a, Extended b);

// Raises EInvalidOp when x is NaN, EOverflow when it is infinite; returns x otherwise.
Extended CheckFinite(Extended x);

// Removes every leading and trailing character whose code is 32 or less.
std::string Trim(const std::string& s);

std::string IntToStr(int64_t value);

// The locale's decimal separator, used by FormatGeneral. Taken from the system locale
// on first use; tests and hosts may set it.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);

// The general floating format of the "%.Ng" pattern: `precision` significant digits
// (a precision below 2 counts as 2), halves away from zero on the exact binary value,
// trailing zeros dropped; plain notation for rounded magnitudes from 0.0001 to below
// 10^precision and for zero, otherwise d[.ddd]E[-]x.
std::string FormatGeneral(Extended value, int precision);
