#include "platform/SysUtils.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

int64_t Round(Extended x)
{
    if (!std::isfinite(x))
        throw EInvalidOp();
    // Every value in [-2^63, 2^63) fits; the bounds are exact in extended precision.
    // rintl rounds like nearbyintl in the default mode (halves to even) but does not save
    // and restore the floating-point environment: several times faster on the hot paths.
    const Extended r = std::rintl(x);
    if (r < -0x1p63L || r >= 0x1p63L)
        throw EInvalidOp();
    return static_cast<int64_t>(r);
}

int32_t RoundToInt32(Extended x)
{
    const int64_t r = Round(x);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        throw EInvalidOp();
    return static_cast<int32_t>(r);
}

float ToSingle(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    const float f = static_cast<float>(x);
    if (std::isinf(f))
        throw EOverflow();
    return f;
}

double ToDouble(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    const double d = static_cast<double>(x);
    if (std::isinf(d))
        throw EOverflow();
    return d;
}

Extended CheckFinite(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    return x;
}

Extended Divide(Extended a, Extended b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return CheckFinite(a / b);
}

std::string Trim(const std::string& s)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    size_t last = s.size();
    while (first < last && blank(s[first]))
        ++first;
    while (last > first && blank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}
