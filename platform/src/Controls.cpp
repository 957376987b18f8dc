// The custom control base: size, colour, parent, invalidation and message dispatch, all
// working the same with or without a host.

#include <graph3d/platform/Controls.h>

#include <algorithm>
#include <utility>

namespace graph3d::platform
{

TCustomControl::TCustomControl(TComponent* AOwner, int32_t width, int32_t height)
    : TComponent(AOwner), FWidth(std::max(width, 0)), FHeight(std::max(height, 0))
{
    // The surface gets its size before the callback is set, so this first sizing reports nothing.
    // The callback reads FParent on each call and so follows later changes of host.
    FSurface.SetSize(FWidth, FHeight);
    FSurface.SetOnChange([this] {
        if (FParent)
            FParent->SurfaceChanged();
    });
}

TCustomControl::~TCustomControl()
{
    // The host drops its pointer here. A host destroyed first has already called
    // SetParent(nullptr), so FParent is null by then.
    if (FParent)
        FParent->ControlDetached();
}

// A failed resize (no memory for the surface) leaves the old size in place.
void TCustomControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool moved = left != FLeft || top != FTop;
    FLeft = left;
    FTop = top;
    if (width != FWidth || height != FHeight) {
        const int32_t oldWidth = FWidth;
        const int32_t oldHeight = FHeight;
        // Stored before WM_SIZE is sent, because DefaultHandler sizes the surface from these
        // fields and not from the message.
        FWidth = width;
        FHeight = height;
        try {
            Perform(WM_SIZE, 0, MakeLParam(width, height));
        } catch (...) {
            FWidth = oldWidth;
            FHeight = oldHeight;
            throw;
        }
    } else if (!moved) {
        // A pure move skips WM_SIZE, so it repaints nothing, but still reaches the host below.
        return;
    }
    if (FParent)
        FParent->BoundsChanged();
}

void TCustomControl::SetPixelRatio(double ratio)
{
    if (ratio == FSurface.PixelRatio())
        return;
    FSurface.SetPixelRatio(ratio);
    Invalidate();
}

void TCustomControl::SetAlign(TAlign value)
{
    if (value == FAlign)
        return;
    FAlign = value;
    PropertiesChanged();
}

void TCustomControl::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    PropertiesChanged();
}

void TCustomControl::SetHint(const std::string& value)
{
    if (value == FHint)
        return;
    FHint = value;
    PropertiesChanged();
}

void TCustomControl::SetShowHint(bool value)
{
    if (value == FShowHint)
        return;
    FShowHint = value;
    PropertiesChanged();
}

void TCustomControl::SetCursor(TCursor value)
{
    if (value == FCursor)
        return;
    FCursor = value;
    PropertiesChanged();
}

void TCustomControl::PropertiesChanged()
{
    // TControlHost reads the properties back from the control during this call, so the setters
    // store the new value first.
    if (FParent)
        FParent->PropertiesChanged();
}

void TCustomControl::NotifyHost(TControlNotification notification)
{
    if (FParent)
        FParent->Notified(notification);
}

void TCustomControl::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    // A colour of its own ends the following of the parent: CM_PARENTCOLORCHANGED then leaves
    // FColor alone.
    FParentColor = false;
    Invalidate();
}

void TCustomControl::SetParentColor(bool value)
{
    if (value == FParentColor)
        return;
    FParentColor = value;
    if (FParentColor && FParent)
        Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TCustomControl::SetParent(IControlHost* parent)
{
    if (parent == FParent)
        return;
    // FParent already holds the new host when the old one is told. TControlHost clears its own
    // pointer before it calls SetParent(nullptr), so its ControlDetached then returns at once.
    if (IControlHost* previous = std::exchange(FParent, parent))
        previous->ControlDetached();
    if (!FParent)
        return;
    if (FParentColor)
        FColor = FParent->ParentBackground();
    Invalidate();
}

TCanvas& TCustomControl::Canvas()
{
    // While FRedirect is set, drawing goes to that canvas and leaves the control's surface alone.
    return FRedirect ? *FRedirect : FSurface.Canvas();
}

void TCustomControl::Invalidate()
{
    // The flag is kept without a host too, so a later PaintIfInvalid still paints. A host only
    // schedules the call.
    FPaintPending = true;
    if (FParent)
        FParent->PaintRequested();
}

// The request is cleared before painting, so a Paint that fails is not retried until
// someone invalidates again.
void TCustomControl::PaintIfInvalid()
{
    if (!FPaintPending)
        return;
    // Clearing first also lets an Invalidate made during Paint stay pending for the next call.
    FPaintPending = false;
    Paint();
}

int64_t TCustomControl::Perform(uint32_t msg, uint64_t wParam, int64_t lParam)
{
    // Handled before Perform returns, so an exception from WM_SIZE reaches the rollback in
    // SetBounds. Result stays 0 unless a handler sets it.
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TCustomControl::WndProc(TMessage& message)
{
    DefaultHandler(message);
}

void TCustomControl::DefaultHandler(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        FSurface.SetSize(FWidth, FHeight);
        Invalidate();
        break;
    case CM_PARENTCOLORCHANGED:
        // An unchanged background costs no repaint.
        if (FParentColor && FParent && FParent->ParentBackground() != FColor) {
            FColor = FParent->ParentBackground();
            Invalidate();
        }
        break;
    default:
        break;
    }
}

TPoint TCustomControl::ScreenToClient(TPoint p) const
{
    // With the host's origin at (100, 50), screen point (130, 70) becomes (30, 20). Without a host
    // both systems coincide.
    const TPoint origin = FParent ? FParent->ClientOrigin() : TPoint{};
    return TPoint{p.x - origin.x, p.y - origin.y};
}

TPoint TCustomControl::ClientToScreen(TPoint p) const
{
    const TPoint origin = FParent ? FParent->ClientOrigin() : TPoint{};
    return TPoint{p.x + origin.x, p.y + origin.y};
}

}  // namespace graph3d::platform
