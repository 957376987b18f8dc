/*
 * Checked arithmetic on Extended values, which throws where plain floating point would hand on a
 * NaN or an infinity, and a few string helpers. NaN is tested first and raises EInvalidOp;
 * infinities raise EOverflow.
 */
#include <graph3d/platform/SysUtils.h>

#include "FastRound.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace graph3d::platform
{

namespace sysutils_detail
{

void RaiseSingleError(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp();
    throw EOverflow();
}

}  // namespace sysutils_detail

int64_t Round(Extended x)
{
    return FastRound(x);
}

int32_t RoundToInt32(Extended x)
{
    return FastRoundToInt32(x);
}

double ToDouble(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    const double d = static_cast<double>(x);
    // A finite x can still exceed double's range, as 1e400 does where Extended is wider.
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
    // 0 / 0 is invalid, 5 / 0 a division by zero; infinity / infinity yields NaN, which
    // CheckFinite rejects.
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return CheckFinite(a / b);
}

std::string Trim(const std::string& s)
{
    // Without the cast, bytes above 127 would be negative where char is signed, and be trimmed as
    // blanks.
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

}  // namespace graph3d::platform
