#pragma once
// Window messages by number, as the controls handle them.

#include <cstdint>

// The libraries are built with hidden visibility; what this header declares is their interface.
#pragma GCC visibility push(default)

namespace graph3d::platform
{

constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t CM_PARENTCOLORCHANGED = 0xB009;
constexpr uint32_t CM_MOUSELEAVE = 0xB014;

struct TMessage {
    uint32_t Msg = 0;
    uint64_t WParam = 0;
    int64_t LParam = 0;
    int64_t Result = 0;
};

// Mouse positions travel as signed 16-bit client coordinates, x in the low word.
constexpr int64_t MakeLParam(int32_t lo, int32_t hi)
{
    return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(lo))) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
constexpr int16_t LParamX(int64_t lParam)
{
    return static_cast<int16_t>(lParam & 0xFFFF);
}
constexpr int16_t LParamY(int64_t lParam)
{
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

}  // namespace graph3d::platform

namespace graph3d
{
// The control and the programs built on it use the platform layer's names as their own.
using namespace platform;
}  // namespace graph3d

#pragma GCC visibility pop
