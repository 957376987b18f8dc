#pragma once
// The shaded colour of a cell in double precision (SSE2), bit for bit the colour the extended
// precision computation of Shading.h gives, or Unproven when the error bounds cannot show it:
// the caller then takes that computation, which stays the reference.
//
// The argument. Let n be the exact cross product of the exact diagonals, n̂ = n / |n|, L and
// E the light's and the eye's directions exactly as TLight holds them, Lit* = n̂·L and
// Seen* = n̂·E. The reference rounds n̂ to single, which moves each component by at most
// 2^-24 of itself (plus 2^-150 below single's normal range), so its n·L is within
// 2^-24 Σ|n̂ᵢLᵢ| <= 2^-24 |n̂| |L| of Lit*, L being a unit direction, plus errors of order
// 2^-62 (1 + ρ) from its extended arithmetic, where ρ = Σ|products of the cross product| / |n|
// measures the cancellation in n. The double computation is within 17u (1 + ρ) of Lit*,
// u = 2^-53: 4u (1 + ρ) from the rounded diagonals, products and differences and the rounded
// light in the dot product, 2.5u + 4uρ from the length, 2u from the division, and
// second-order terms once ρ <= 2^20. The bound below takes 32u (1 + ρ) for all of it and
// 2^-24 (1 + 2^-20) for the single rounding, which leaves room for the rounding of the bound
// itself, for 2^-150 and for a light 2^-31 longer than a unit.
//
// The side: when |Seen| exceeds its bound, the reference's sign test sees the same sign as
// ours, never zero, so both turn the cell the same way. The light: max(0, ·) moves no value
// farther, so the factor 0.3 + 0.7 max(0, Lit) is within 0.7 × (the bound on Lit) + 4u of the
// ideal factor with the extended AmbientLight and DiffuseLight (0.3 and 0.7 in double differ
// from them by less than 2^-54), and each channel times it within that times the channel plus
// 2^-44 for the two products' roundings. A channel farther than this from every
// half-integer rounds to the same whole number in both; a tie or a near-tie is Unproven.
// A Lit below minus its bound is negative in the reference too, whose factor is then exactly
// AmbientLight: those channels come from the reference's own table.

#include "Shading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#define GRAPH3D_FAST_SHADING 1
#else
#define GRAPH3D_FAST_SHADING 0
#endif

namespace graph3d
{

// Clears the upper halves of the vector registers for the calling thread. Code elsewhere in
// the process that leaves them in use (vector code of a library without vzeroupper) makes
// each scalar SSE instruction after it wait for the last write of its target register, which
// made the colouring pass slower in double than in extended precision. A build for AVX
// encodes its scalar instructions without that wait, and has nothing to clear.
inline void CleanVectorRegisters()
{
#if GRAPH3D_FAST_SHADING && !defined(__AVX__)
    if (__builtin_cpu_supports("avx"))
        __asm__ volatile("vzeroupper");
#endif
}

// Whether this build has the double computation; without it every call is Unproven.
constexpr bool HasFastShading = GRAPH3D_FAST_SHADING;

// Not a plain colour: the double computation cannot show its colour is the reference's.
constexpr TColor Unproven = 0xFFFFFFFF;

// The light in double, converted once per colouring. The bounds take unit directions, as
// LightFor makes them; for any other light the directions are NaN, which every check refuses.
struct TLightD {
    double Lx = NAN, Ly = NAN, Lz = NAN;
    double Ex = NAN, Ey = NAN, Ez = NAN;

    TLightD() = default;
    explicit TLightD(const TLight& Light)
    {
        auto Unit = [](Extended x, Extended y, Extended z) {
            const Extended Norm = x * x + y * y + z * z;
            return Norm >= 1 - 0x1p-30L && Norm <= 1 + 0x1p-30L;
        };
        if (!Unit(Light.Lx, Light.Ly, Light.Lz) || !Unit(Light.Ex, Light.Ey, Light.Ez))
            return;
        Lx = static_cast<double>(Light.Lx), Ly = static_cast<double>(Light.Ly);
        Lz = static_cast<double>(Light.Lz), Ex = static_cast<double>(Light.Ex);
        Ey = static_cast<double>(Light.Ey), Ez = static_cast<double>(Light.Ez);
    }
};

namespace fastshade_detail
{

// Each channel as the reference shades it by AmbientLight alone, found by the reference.
inline const std::array<uint8_t, 256>& AmbientChannels()
{
    static const std::array<uint8_t, 256> Table = [] {
        std::array<uint8_t, 256> t{};
        for (uint32_t c = 0; c < 256; ++c)
            t[c] = static_cast<uint8_t>(ShadePlainColor(RGB(c, 0, 0), AmbientLight) & 0xFF);
        return t;
    }();
    return Table;
}

#if GRAPH3D_FAST_SHADING
// sqrtsd without the libm call the compiler keeps for errno.
inline double Sqrt(double x)
{
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
}
#endif

// The colour from the light term Lit, already turned to the side seen, and the bound on its
// distance from the ideal one plus the reference's distance from it. Without branches on the
// data but the rare one that gives up: a light on a rough surface flips the side and the
// shadow from cell to cell.
inline TColor Channels(TColor Base, double Lit, double LitBound)
{
    // NaN, or a normal far longer than a unit one, which the reference's clamp may meet.
    if (!(std::fabs(Lit) <= 2)) [[unlikely]]
        return Unproven;
    const bool Shadow = Lit <= -LitBound;
    const auto& Ambient = AmbientChannels();
    const double Factor = 0.3 + 0.7 * std::max(Lit, 0.0);
    const double PerUnit = 0.75 * LitBound + 0x1p-50;
    TColor Color = 0;
    bool Near = false;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        const uint32_t Channel = (Base >> Shift) & 0xFF;
        // 0 <= v < 512: the truncation is the floor, the fraction exact.
        const double v = Channel * Factor;
        const int32_t Whole = static_cast<int32_t>(v);
        const double Fraction = v - Whole;
        Near |= !(std::fabs(Fraction - 0.5) > Channel * PerUnit + 0x1p-43);
        const int32_t Rounded = Whole + (Fraction > 0.5 ? 1 : 0);
        const uint32_t Lit = static_cast<uint32_t>(Rounded > 255 ? 255 : Rounded);
        Color |= (Shadow ? Ambient[Channel] : Lit) << Shift;
    }
    if (Near && !Shadow) [[unlikely]]
        return Unproven;
    return Color;
}

// The reference, out of the colouring pass's loop, which keeps its registers for the rest.
[[gnu::noinline, gnu::cold]] inline TColor Reference(const TLight& Light, TColor Base,
                                                     const TPoint3D (&Corners)[4])
{
    return ShadePlainColor(Base, ShadeFactor(Light, UnitNormal(Corners)));
}
[[gnu::noinline, gnu::cold]] inline TColor Reference(const TLight& Light, TColor Base,
                                                     const TPoint3D& Normal)
{
    return ShadePlainColor(Base, ShadeFactor(Light, Normal));
}

}  // namespace fastshade_detail

// ShadePlainColor(Base, ShadeFactor(Light, UnitNormal(Corners))), or Unproven.
inline TColor FastShadedColor(const TLightD& Light, TColor Base, const TPoint3D (&Corners)[4])
{
#if GRAPH3D_FAST_SHADING
    // Differences of singles and their products neither overflow nor underflow in double.
    const double ax = static_cast<double>(Corners[2].x) - Corners[0].x,
                 ay = static_cast<double>(Corners[2].y) - Corners[0].y,
                 az = static_cast<double>(Corners[2].z) - Corners[0].z;
    const double bx = static_cast<double>(Corners[3].x) - Corners[1].x,
                 by = static_cast<double>(Corners[3].y) - Corners[1].y,
                 bz = static_cast<double>(Corners[3].z) - Corners[1].z;
    const double p0 = ay * bz, q0 = az * by, p1 = az * bx, q1 = ax * bz, p2 = ax * by, q2 = ay * bx;
    const double nx = p0 - q0, ny = p1 - q1, nz = p2 - q2;
    const double Products = std::fabs(p0) + std::fabs(q0) + std::fabs(p1) + std::fabs(q1) +
                            std::fabs(p2) + std::fabs(q2);
    const double Length = fastshade_detail::Sqrt(nx * nx + ny * ny + nz * nz);
    // No area, or so little beside its corners' rounding that its normal is the rounding's;
    // also infinite or NaN corners.
    if (!(Length > 0 && Length < 0x1p600 && Products <= 0x1p20 * Length)) [[unlikely]]
        return Unproven;
    const double Inverse = 1 / Length;
    // The same bound for the side and the light: Σ|n̂ᵢLᵢ| <= |n̂| |L| <= 1 + 2^-31.
    const double Bound = 0x1.00001p-24 + 0x1p-48 * (Products * Inverse) + 0x1p-47;
    const double Seen = nx * Light.Ex + ny * Light.Ey + nz * Light.Ez;
    if (!(std::fabs(Seen) > Bound * Length)) [[unlikely]]
        return Unproven;
    const double Lit = (nx * Light.Lx + ny * Light.Ly + nz * Light.Lz) * Inverse;
    return fastshade_detail::Channels(Base, Lit * std::copysign(1.0, Seen), Bound);
#else
    (void)Light, (void)Base, (void)Corners;
    return Unproven;
#endif
}

// ShadePlainColor(Base, ShadeFactor(Light, Normal)) for a normal kept in single, or
// Unproven. The normal is exact in double, so only the dot products round: 4u of
// Σ|nᵢLᵢ| with the light's conversion, against 2^-62 of it in the reference; the bounds
// take 2^-49 of it, and 2^-140 for products below double's normal range.
inline TColor FastShadedColor(const TLightD& Light, TColor Base, const TPoint3D& Normal)
{
#if GRAPH3D_FAST_SHADING
    const double x = Normal.x, y = Normal.y, z = Normal.z;
    const double Seen = x * Light.Ex + y * Light.Ey + z * Light.Ez;
    const double SeenBound =
        0x1p-49 * (std::fabs(x * Light.Ex) + std::fabs(y * Light.Ey) + std::fabs(z * Light.Ez)) +
        0x1p-140;
    // A zero normal (a cell without area) is Unproven here: its side is undecided.
    if (!(std::fabs(Seen) > SeenBound)) [[unlikely]]
        return Unproven;
    const double Lit = x * Light.Lx + y * Light.Ly + z * Light.Lz;
    const double LitBound =
        0x1p-49 * (std::fabs(x * Light.Lx) + std::fabs(y * Light.Ly) + std::fabs(z * Light.Lz)) +
        0x1p-140;
    return fastshade_detail::Channels(Base, Lit * std::copysign(1.0, Seen), LitBound);
#else
    (void)Light, (void)Base, (void)Normal;
    return Unproven;
#endif
}

// Two cells at once: each lane is the one-cell computation above, operation for operation,
// so each colour is bit for bit what FastShadedColor gives its cell, Unproven included. The
// square root and the division, whose latency the one-cell loop waits on, serve both cells.
using TColorPair = std::array<TColor, 2>;

#if GRAPH3D_FAST_SHADING
namespace fastshade_detail
{
inline double Lane0(__m128d v)
{
    return _mm_cvtsd_f64(v);
}
inline double Lane1(__m128d v)
{
    return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}
inline __m128d Abs(__m128d v)
{
    return _mm_andnot_pd(_mm_set1_pd(-0.0), v);
}
// Lit turned to the side Seen shows: Lit × copysign(1, Seen), lane by lane.
inline __m128d Sided(__m128d Lit, __m128d Seen)
{
    const __m128d Sign = _mm_and_pd(Seen, _mm_set1_pd(-0.0));
    return _mm_mul_pd(Lit, _mm_or_pd(_mm_set1_pd(1.0), Sign));
}
// Channels for two cells, lane by lane the same operations; Proven has a bit for each lane
// that passed its checks, the others are Unproven.
inline TColorPair Channels(TColor Base0, TColor Base1, __m128d Lit, __m128d LitBound, int Proven)
{
    Proven &= _mm_movemask_pd(_mm_cmple_pd(Abs(Lit), _mm_set1_pd(2)));
    const int Shadow = _mm_movemask_pd(_mm_cmple_pd(Lit, _mm_sub_pd(_mm_setzero_pd(), LitBound)));
    const auto& Ambient = AmbientChannels();
    const __m128d Factor = _mm_add_pd(
        _mm_set1_pd(0.3), _mm_mul_pd(_mm_set1_pd(0.7), _mm_max_pd(Lit, _mm_setzero_pd())));
    const __m128d PerUnit =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(0.75), LitBound), _mm_set1_pd(0x1p-50));
    __m128d Near = _mm_setzero_pd();
    TColor Color0 = 0, Color1 = 0;
    for (int Shift = 0; Shift < 24; Shift += 8) {
        const uint32_t Channel0 = (Base0 >> Shift) & 0xFF, Channel1 = (Base1 >> Shift) & 0xFF;
        const __m128d Channel =
            _mm_set_pd(static_cast<double>(Channel1), static_cast<double>(Channel0));
        const __m128d v = _mm_mul_pd(Channel, Factor);
        const __m128d Whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
        const __m128d Fraction = _mm_sub_pd(v, Whole);
        Near = _mm_or_pd(
            Near, _mm_cmpngt_pd(Abs(_mm_sub_pd(Fraction, _mm_set1_pd(0.5))),
                                _mm_add_pd(_mm_mul_pd(Channel, PerUnit), _mm_set1_pd(0x1p-43))));
        const __m128d Up = _mm_and_pd(_mm_cmpgt_pd(Fraction, _mm_set1_pd(0.5)), _mm_set1_pd(1));
        const __m128i Lit32 = _mm_cvttpd_epi32(_mm_min_pd(_mm_add_pd(Whole, Up), _mm_set1_pd(255)));
        const uint32_t Lit0 = static_cast<uint32_t>(_mm_cvtsi128_si32(Lit32)),
                       Lit1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(Lit32, 4)));
        Color0 |= ((Shadow & 1) ? Ambient[Channel0] : Lit0) << Shift;
        Color1 |= ((Shadow & 2) ? Ambient[Channel1] : Lit1) << Shift;
    }
    Proven &= ~(_mm_movemask_pd(Near) & ~Shadow);
    return {(Proven & 1) ? Color0 : Unproven, (Proven & 2) ? Color1 : Unproven};
}
}  // namespace fastshade_detail
#endif

inline TColorPair FastShadedColors(const TLightD& Light, TColor Base0, TColor Base1,
                                   const TPoint3D (&A)[4], const TPoint3D (&B)[4])
{
#if GRAPH3D_FAST_SHADING
    using namespace fastshade_detail;
    // Lane 0 is A, lane 1 is B.
    auto Diff = [](float a1, float a0, float b1, float b0) {
        return _mm_sub_pd(_mm_set_pd(b1, a1), _mm_set_pd(b0, a0));
    };
    const __m128d ax = Diff(A[2].x, A[0].x, B[2].x, B[0].x),
                  ay = Diff(A[2].y, A[0].y, B[2].y, B[0].y),
                  az = Diff(A[2].z, A[0].z, B[2].z, B[0].z);
    const __m128d bx = Diff(A[3].x, A[1].x, B[3].x, B[1].x),
                  by = Diff(A[3].y, A[1].y, B[3].y, B[1].y),
                  bz = Diff(A[3].z, A[1].z, B[3].z, B[1].z);
    const __m128d p0 = _mm_mul_pd(ay, bz), q0 = _mm_mul_pd(az, by), p1 = _mm_mul_pd(az, bx),
                  q1 = _mm_mul_pd(ax, bz), p2 = _mm_mul_pd(ax, by), q2 = _mm_mul_pd(ay, bx);
    const __m128d nx = _mm_sub_pd(p0, q0), ny = _mm_sub_pd(p1, q1), nz = _mm_sub_pd(p2, q2);
    __m128d Products = _mm_add_pd(Abs(p0), Abs(q0));
    Products = _mm_add_pd(Products, Abs(p1));
    Products = _mm_add_pd(Products, Abs(q1));
    Products = _mm_add_pd(Products, Abs(p2));
    Products = _mm_add_pd(Products, Abs(q2));
    const __m128d Length = _mm_sqrt_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), _mm_mul_pd(nz, nz)));
    const __m128d Inverse = _mm_div_pd(_mm_set1_pd(1.0), Length);
    const __m128d Bound =
        _mm_add_pd(_mm_add_pd(_mm_set1_pd(0x1.00001p-24),
                              _mm_mul_pd(_mm_set1_pd(0x1p-48), _mm_mul_pd(Products, Inverse))),
                   _mm_set1_pd(0x1p-47));
    auto Dot = [&](double x, double y, double z) {
        return _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(nx, _mm_set1_pd(x)), _mm_mul_pd(ny, _mm_set1_pd(y))),
            _mm_mul_pd(nz, _mm_set1_pd(z)));
    };
    const __m128d Seen = Dot(Light.Ex, Light.Ey, Light.Ez);
    const __m128d Lit = Sided(_mm_mul_pd(Dot(Light.Lx, Light.Ly, Light.Lz), Inverse), Seen);
    // The one-cell checks, as ordered comparisons (false on NaN) on each lane.
    const __m128d Shaped =
        _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(Length, _mm_setzero_pd()),
                              _mm_cmplt_pd(Length, _mm_set1_pd(0x1p600))),
                   _mm_and_pd(_mm_cmple_pd(Products, _mm_mul_pd(_mm_set1_pd(0x1p20), Length)),
                              _mm_cmpgt_pd(Abs(Seen), _mm_mul_pd(Bound, Length))));
    return Channels(Base0, Base1, Lit, Bound, _mm_movemask_pd(Shaped));
#else
    return {FastShadedColor(Light, Base0, A), FastShadedColor(Light, Base1, B)};
#endif
}

inline TColorPair FastShadedColors(const TLightD& Light, TColor Base0, TColor Base1,
                                   const TPoint3D& A, const TPoint3D& B)
{
#if GRAPH3D_FAST_SHADING
    using namespace fastshade_detail;
    const __m128d x = _mm_set_pd(B.x, A.x), y = _mm_set_pd(B.y, A.y), z = _mm_set_pd(B.z, A.z);
    auto Terms = [&](double Lx, double Ly, double Lz, __m128d& Sum, __m128d& Bound) {
        const __m128d tx = _mm_mul_pd(x, _mm_set1_pd(Lx)), ty = _mm_mul_pd(y, _mm_set1_pd(Ly)),
                      tz = _mm_mul_pd(z, _mm_set1_pd(Lz));
        Sum = _mm_add_pd(_mm_add_pd(tx, ty), tz);
        Bound = _mm_add_pd(
            _mm_mul_pd(_mm_set1_pd(0x1p-49), _mm_add_pd(_mm_add_pd(Abs(tx), Abs(ty)), Abs(tz))),
            _mm_set1_pd(0x1p-140));
    };
    __m128d Seen, SeenBound, Lit, LitBound;
    Terms(Light.Ex, Light.Ey, Light.Ez, Seen, SeenBound);
    Terms(Light.Lx, Light.Ly, Light.Lz, Lit, LitBound);
    Lit = Sided(Lit, Seen);
    return Channels(Base0, Base1, Lit, LitBound,
                    _mm_movemask_pd(_mm_cmpgt_pd(Abs(Seen), SeenBound)));
#else
    return {FastShadedColor(Light, Base0, A), FastShadedColor(Light, Base1, B)};
#endif
}

}  // namespace graph3d
