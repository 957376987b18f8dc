/*
 * Turns the fuzzer's bytes into typed arguments. The typed readers take a first byte that picks
 * the source, a table of special values or a computed or raw one, and then as many more bytes as
 * that source needs. All of them advance one shared position, so the order of the calls decides
 * what an input means. Changing a table's length or a threshold gives existing inputs another
 * meaning.
 */
#include "FuzzInput.h"

#include <bit>
#include <cfloat>
#include <limits>

namespace graph3d
{

namespace
{

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

constexpr float InterestingFloats[] = {
    0.0f,     -0.0f,        1.0f,          -1.0f,    0.5f,      -0.5f,    2.0f,
    0.1f,     0.05f,        3.0f,          7.0f,     50.0f,     95.0f,    100.0f,
    100.5f,   99.99999f,    360.0f,        4259.2f,  1e6f,      -1e6f,    1e30f,
    -1e30f,   1e-30f,       FLT_MAX,       -FLT_MAX, 3.4e38f,   -3.4e38f, FLT_MIN,
    -FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN, Infinity, -Infinity, NaN,      -NaN,
};

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

constexpr int32_t InterestingInts[] = {
    0,      1,     -1,      2,          -2,  5,       7,    10,      87,   88,
    100,    180,   359,     360,        361, 720,     -360, -361,    1000, 32767,
    -32768, 65535, 1 << 30, -(1 << 30), Max, Max - 1, Min,  Min + 1,
};

constexpr int16_t InterestingInt16s[] = {0,   1,   -1,  2,    50,    99,     100, 101,
                                         200, 399, 400, 4096, 32767, -32768, -100};

constexpr TColor InterestingColors[] = {
    clBlack,
    clWhite,
    clRed,
    clBlue,
    clYellow,
    clMaroon,
    clNone,
    clWindow,
    clWindowText,
    clBtnFace,
    clBtnShadow,
    clBtnHighlight,
    clSystemColor | 0xFF,
    clSystemColor | 0xFFFFFF,
    0xFFFFFFFF,
    0x7FFFFFFF,
    0x01000000,
};

constexpr int32_t InterestingExtents[] = {0, 1, 2, 3, 10, 100, 300, 400, 1000, 4096};

template <typename T, size_t N> constexpr uint32_t Count(const T (&)[N])
{
    // The count is unsigned, so the remainder of a kind byte by it is a valid index.
    return N;
}

}  // namespace

uint8_t TFuzzInput::Byte()
{
    // The position stops at the end, so reading on stays within the data.
    return FPos < FSize ? FData[FPos++] : 0;
}

uint32_t TFuzzInput::Raw32()
{
    uint32_t v = 0;
    // The first byte ends up highest: the bytes 1 and 2 followed by the end of the input give
    // 0x01020000.
    for (int i = 0; i < 4; ++i)
        v = v << 8 | Byte();
    return v;
}

int16_t TFuzzInput::Int16()
{
    const uint8_t kind = Byte();
    if (kind < 128)
        return InterestingInt16s[kind % Count(InterestingInt16s)];
    // The high byte is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation.
    const auto hi = static_cast<uint16_t>(Byte() << 8);
    return static_cast<int16_t>(hi | Byte());
}

int32_t TFuzzInput::Int32()
{
    const uint8_t kind = Byte();
    if (kind < 128)
        return InterestingInts[kind % Count(InterestingInts)];
    // Kinds 128 to 191 give the small numbers -32 to 31 without reading further.
    if (kind < 192)
        return static_cast<int32_t>(kind) - 160;
    return static_cast<int32_t>(Raw32());
}

float TFuzzInput::Float()
{
    const uint8_t kind = Byte();
    if (kind < 128)
        return InterestingFloats[kind % Count(InterestingFloats)];
    // Kinds 128 to 223 give steps of 1.25 from -10 to 108.75, which lie on both sides of the range
    // 0..100.
    if (kind < 224)
        return static_cast<float>(kind - 128) * 1.25f - 10.0f;
    // Any bit pattern can come out here, NaNs with unusual payloads included.
    return std::bit_cast<float>(Raw32());
}

TColor TFuzzInput::Color()
{
    const uint8_t kind = Byte();
    if (kind < 192)
        return InterestingColors[kind % Count(InterestingColors)];
    return Raw32();
}

std::string TFuzzInput::Text()
{
    std::string text(Byte() % 25, '\0');
    for (char& c : text)
        c = static_cast<char>(Byte());
    return text;
}

int32_t TFuzzInput::Extent()
{
    const uint8_t kind = Byte();
    if (kind < 192)
        return InterestingExtents[kind % Count(InterestingExtents)];
    // The divisor is one more than the largest size, so that 4096 itself can occur.
    return static_cast<int32_t>(Raw32() % 4097);
}

}  // namespace graph3d
