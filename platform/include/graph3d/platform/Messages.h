#pragma once
// Window messages by number, as the controls handle them.

#include <cstdint>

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

// The messages the control handles, also as graph3d::... (see the README).
namespace graph3d
{
using platform::CM_MOUSELEAVE;
using platform::CM_PARENTCOLORCHANGED;
using platform::LParamX;
using platform::LParamY;
using platform::MakeLParam;
using platform::TMessage;
using platform::WM_LBUTTONDOWN;
using platform::WM_LBUTTONUP;
using platform::WM_MOUSEMOVE;
using platform::WM_SIZE;
}  // namespace graph3d
