#pragma once
// Basic value types shared by the platform layer and the controls built on it.

#include <graph3d/platform/PlatformApi.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace graph3d::platform
{

class GRAPH3D_PLATFORM_API TObject
{
  public:
    virtual ~TObject() = default;
};

// A callback bound to an object; "assigned" means non-empty. It is assigned, copied, tested
// and called as a std::function<void(TObject*)> is, with one difference: a call runs the
// callable held, never a copy of it, so a handler that keeps its own state (a mutable
// lambda counting its calls) sees that state advance from call to call. The callable lives
// in a shared box, and a call holds the box while it runs: a handler may assign or clear
// the event it was called through, or destroy the object that holds it, and still finishes
// its own call; the next call reaches whatever was assigned. A copy of an event holds a copy
// of the callable, as a copied std::function does.
class TNotifyEvent
{
  public:
    using TCallable = std::function<void(TObject* Sender)>;

    TNotifyEvent() noexcept = default;
    TNotifyEvent(std::nullptr_t) noexcept {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TNotifyEvent> &&
             std::is_constructible_v<TCallable, F>) TNotifyEvent(F&& Callable)
    {
        TCallable Held(std::forward<F>(Callable));
        if (Held)
            FBox = std::make_shared<TCallable>(std::move(Held));
    }
    TNotifyEvent(const TNotifyEvent& Other)
        : FBox(Other.FBox ? std::make_shared<TCallable>(*Other.FBox) : nullptr)
    {
    }
    TNotifyEvent(TNotifyEvent&&) noexcept = default;
    // A new box each time, never the old one refilled: a call under way keeps its callable.
    TNotifyEvent& operator=(const TNotifyEvent& Other)
    {
        TNotifyEvent Copy(Other);
        FBox.swap(Copy.FBox);
        return *this;
    }
    TNotifyEvent& operator=(TNotifyEvent&& Other) noexcept
    {
        TNotifyEvent Taken(std::move(Other));
        FBox.swap(Taken.FBox);
        return *this;
    }
    TNotifyEvent& operator=(std::nullptr_t) noexcept
    {
        TNotifyEvent Cleared;
        FBox.swap(Cleared.FBox);
        return *this;
    }

    explicit operator bool() const noexcept { return FBox != nullptr; }
    friend bool operator==(const TNotifyEvent& Event, std::nullptr_t) noexcept { return !Event; }

    // Calls the callable held; std::bad_function_call when none is.
    void operator()(TObject* Sender) const
    {
        const std::shared_ptr<TCallable> Box = FBox;
        if (!Box)
            throw std::bad_function_call();
        (*Box)(Sender);
    }

    // For code that takes a std::function: a copy of the callable.
    operator TCallable() const { return FBox ? *FBox : TCallable(); }

  private:
    std::shared_ptr<TCallable> FBox;
};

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
