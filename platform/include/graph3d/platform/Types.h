#pragma once
// Basic value types shared by the platform layer and the controls built on it.

#include <graph3d/platform/PlatformApi.h>

#include <cstdint>
#include <functional>

namespace graph3d::platform
{

class GRAPH3D_PLATFORM_API TObject
{
  public:
    virtual ~TObject() = default;
};

// A callback bound to an object; "assigned" means non-empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t x, int32_t y)
{
    return TPoint{x, y};
}
inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return TRect{left, top, right, bottom};
}

// $00BBGGRR for plain colours; the top bit set names a system colour (low byte = index),
// which the canvas resolves through the platform's palette when it draws.
using TColor = uint32_t;

constexpr TColor RGB(uint32_t r, uint32_t g, uint32_t b)
{
    return r + 256 * g + 65536 * b;
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;

constexpr bool IsSystemColor(TColor c)
{
    return (c & clSystemColor) != 0;
}

// Resolves a system colour through the platform's palette; plain colours come back unchanged.
GRAPH3D_PLATFORM_API TColor ColorToRGB(TColor c);

}  // namespace graph3d::platform

// The names the control's interface takes and gives, also as graph3d::... (see the README).
namespace graph3d
{
using platform::clBlack;
using platform::clBlue;
using platform::clBtnFace;
using platform::clBtnHighlight;
using platform::clBtnShadow;
using platform::clGreen;
using platform::clMaroon;
using platform::clNone;
using platform::clRed;
using platform::clSystemColor;
using platform::clWhite;
using platform::clWindow;
using platform::clWindowText;
using platform::clYellow;
using platform::ColorToRGB;
using platform::IsSystemColor;
using platform::Point;
using platform::Rect;
using platform::RGB;
using platform::TColor;
using platform::TNotifyEvent;
using platform::TObject;
using platform::TPoint;
using platform::TRect;
}  // namespace graph3d
