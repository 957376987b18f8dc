#pragma once
// Round and RoundToInt32 inline, for the loops that round every projected point.

#include <graph3d/platform/SysUtils.h>

#include <cmath>
#include <cstdint>

namespace graph3d::platform
{

namespace sysutils_detail
{
// Inline, so that each library has its own copy and none needs another's internals.
[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseInvalidOp()
{
    throw EInvalidOp();
}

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

inline int64_t FastRound(Extended x)
{
    // rintl rounds like nearbyintl in the default mode (halves to even) without saving and
    // restoring the floating-point environment. The bounds are exact in extended precision;
    // NaN fails both comparisons.
    const Extended r = std::rintl(x);
    if (!(r >= -0x1p63L && r < 0x1p63L)) [[unlikely]]
        sysutils_detail::RaiseInvalidOp();
    return sysutils_detail::WholeToInt64(r);
}

// Round for a value the caller keeps well inside the 32-bit range, NaN excluded: fistp
// rounds in the current mode (halves to even), so no rintl is needed before it.
inline int32_t RoundInRange(Extended x)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    int32_t v;
    __asm__("fistpl %0" : "=m"(v) : "t"(x) : "st");
    return v;
#else
    return static_cast<int32_t>(std::nearbyintl(x));
#endif
}

inline int32_t FastRoundToInt32(Extended x)
{
    const Extended r = std::rintl(x);
    if (!(r >= -0x1p31L && r < 0x1p31L)) [[unlikely]]
        sysutils_detail::RaiseInvalidOp();
    return static_cast<int32_t>(sysutils_detail::WholeToInt64(r));
}

}  // namespace graph3d::platform
