#pragma once
// The run-time services the controls rely on: exceptions with exact messages, checked
// floating-point helpers, trimming and number formatting.

#include <graph3d/platform/PlatformApi.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace graph3d::platform
{

using Extended = long double;

class GRAPH3D_PLATFORM_API Exception : public std::exception
{
  public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

  private:
    std::string FMessage;
};

// The floating-point errors carry the platform's messages.
class GRAPH3D_PLATFORM_API EMathError : public Exception
{
  public:
    using Exception::Exception;
};
class GRAPH3D_PLATFORM_API EZeroDivide : public EMathError
{
  public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class GRAPH3D_PLATFORM_API EOverflow : public EMathError
{
  public:
    EOverflow() : EMathError("Floating point overflow") {}
};
class GRAPH3D_PLATFORM_API EInvalidOp : public EMathError
{
  public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// Integer arithmetic that leaves its range is an error, never a wrap-around.
class GRAPH3D_PLATFORM_API EIntOverflow : public Exception
{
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

namespace sysutils_detail
{
[[noreturn]] GRAPH3D_PLATFORM_API void RaiseSingleError(Extended x);
}  // namespace sysutils_detail

// Nearest integer, halves to the even neighbour. NaN, infinities and values outside
// the 64-bit range raise EInvalidOp.
GRAPH3D_PLATFORM_API int64_t Round(Extended x);

// Round, then narrowed to 32 bits; a result outside that range raises EInvalidOp.
GRAPH3D_PLATFORM_API int32_t RoundToInt32(Extended x);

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
GRAPH3D_PLATFORM_API double ToDouble(Extended x);

// a / b with the platform's errors: b = 0 raises EZeroDivide (EInvalidOp for 0 / 0),
// NaN operands or result raise EInvalidOp, an infinite result EOverflow.
GRAPH3D_PLATFORM_API Extended Divide(Extended a, Extended b);

// Raises EInvalidOp when x is NaN, EOverflow when it is infinite; returns x otherwise.
GRAPH3D_PLATFORM_API Extended CheckFinite(Extended x);

// Removes every leading and trailing character whose code is 32 or less.
GRAPH3D_PLATFORM_API std::string Trim(const std::string& s);

GRAPH3D_PLATFORM_API std::string IntToStr(int64_t value);

// The locale's decimal separator, used by FormatGeneral. Taken from the system locale
// on first use; tests and hosts may set it.
GRAPH3D_PLATFORM_API const std::string& DecimalSeparator();
GRAPH3D_PLATFORM_API void SetDecimalSeparator(std::string separator);

// The general floating format of the "%.Ng" pattern: `precision` significant digits
// (a precision below 2 counts as 2), halves away from zero on the exact binary value,
// trailing zeros dropped; plain notation for rounded magnitudes from 0.0001 to below
// 10^precision and for zero, otherwise d[.ddd]E[-]x.
GRAPH3D_PLATFORM_API std::string FormatGeneral(Extended value, int precision);

}  // namespace graph3d::platform

// The errors the control raises, also as graph3d::... (see the README); the run-time helpers
// (Round, Trim, IntToStr, ...) stay in graph3d::platform alone.
namespace graph3d
{
using platform::EIntOverflow;
using platform::EInvalidOp;
using platform::EMathError;
using platform::EOverflow;
using platform::Exception;
using platform::EZeroDivide;
}  // namespace graph3d
