#pragma once
// Components and the custom control base: a windowed control with a retained drawing
// surface, a size, a colour and message dispatch by number. Works without any host
// (headless); a host (see platform/qt/ControlHost.h) shows the surface on screen.

#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/Messages.h>
#include <graph3d/platform/PlatformApi.h>
#include <graph3d/platform/Types.h>

#include <string>

namespace graph3d::platform
{

class GRAPH3D_PLATFORM_API TComponent : public TObject
{
  public:
    explicit TComponent(TComponent* AOwner) : FOwner(AOwner) {}
    TComponent* Owner() const { return FOwner; }

    // Storage only: the program's own name and number for the component.
    std::string Name;
    int64_t Tag = 0;

    bool Designing() const { return FDesigning; }
    // Puts the component in design mode (the state a form designer would give it).
    void SetDesigning(bool value) { FDesigning = value; }

  private:
    TComponent* FOwner;
    bool FDesigning = false;
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Mouse cursors by the platform's numbers; crDefault is the parent's cursor.
enum TCursor : int16_t {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22
};

// The control's events a host may pass on (as Qt signals, for instance).
enum TControlNotification : uint8_t { cnAfterDraw, cnScroll, cnStopScrolling };

// What a control needs of whatever shows it on screen.
class GRAPH3D_PLATFORM_API IControlHost
{
  public:
    virtual ~IControlHost() = default;
    // The control drew on its surface: copy it to the screen soon.
    virtual void SurfaceChanged() = 0;
    // The control asked for a full repaint (Invalidate): call Paint soon.
    virtual void PaintRequested() = 0;
    // Screen position of the control's client point (0, 0).
    virtual TPoint ClientOrigin() const = 0;
    // The colour of the control's parent, which it follows while ParentColor is true.
    // When it changes, the host sends the control CM_PARENTCOLORCHANGED.
    virtual TColor ParentBackground() const = 0;
    // The control is being destroyed or moves to another host: forget it.
    virtual void ControlDetached() {}
    // SetBounds changed the control's position or size: take them on. A host that resizes
    // the control itself passes its own geometry to SetBounds, which then reports nothing new.
    virtual void BoundsChanged() {}
    // Align, Visible, Hint, ShowHint or Cursor changed: show the new state.
    virtual void PropertiesChanged() {}
    // The control fired one of its events (after its own handler ran).
    virtual void Notified(TControlNotification /*notification*/) {}
};

class GRAPH3D_PLATFORM_API TCustomControl : public TComponent
{
  public:
    TCustomControl(TComponent* AOwner, int32_t width, int32_t height);
    ~TCustomControl() override;
    TCustomControl(const TCustomControl&) = delete;
    TCustomControl& operator=(const TCustomControl&) = delete;

    // Position in the parent and size, in pixels. A host shows the control there and
    // reports its own resizing back through SetBounds, so both always agree.
    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Changes position and size; when the size really changes, the control receives
    // WM_SIZE, whose default handling gives the surface the new size. The host hears of
    // every change (BoundsChanged).
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetSize(int32_t width, int32_t height) { SetBounds(FLeft, FTop, width, height); }
    void SetWidth(int32_t width) { SetSize(width, FHeight); }
    void SetHeight(int32_t height) { SetSize(FWidth, height); }
    void SetLeft(int32_t left) { SetBounds(left, FTop, FWidth, FHeight); }
    void SetTop(int32_t top) { SetBounds(FLeft, top, FWidth, FHeight); }
    TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

    // The background colour: the parent's while ParentColor is true, clWindow before a
    // parent is assigned. Setting it turns ParentColor off.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

    // The parent is whatever hosts the control on screen; nullptr when headless.
    IControlHost* Parent() const { return FParent; }
    void SetParent(IControlHost* parent);

    // Properties a host acts on: Align places the control in its parent's client area
    // (the host does the placing), Visible shows or hides it, Hint is its tooltip while
    // ShowHint is true, Cursor the mouse cursor over it. Headless they are stored only.
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& value);
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor value);

    // Storage only, for the program's own use (as Name and Tag are): nothing reads them.
    int32_t HelpContext = 0;
    // Raised by no input of this layer: the left button belongs to the control's own
    // mouse handling. A program may call them itself.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

    // The drawing surface: an off-screen bitmap of the control's size that every drawing
    // writes to and the host copies to the screen.
    TCanvas& Canvas();
    const TBitmap& Surface() const { return FSurface; }
    // Device pixels per pixel of the control on its screen (the device pixel ratio, which a
    // host sets): the surface holds that many times the control's size and draws its shapes
    // the finer (see TBitmap). The control's size, coordinates, mouse positions and
    // everything it computes stay in its own pixels. A change repaints the control.
    double PixelRatio() const { return FSurface.PixelRatio(); }
    void SetPixelRatio(double ratio);
    // Sends the control's own drawing to another canvas instead of the surface (nullptr
    // restores the surface); tests record the drawing of setters and handlers this way.
    void RedirectCanvas(TCanvas* canvas) { FRedirect = canvas; }

    // Asks for a full Paint soon: through the host, or at the next PaintIfInvalid when headless.
    void Invalidate();
    bool PaintPending() const { return FPaintPending; }
    // Runs Paint if one was asked for; hosts call it before showing the surface.
    void PaintIfInvalid();
    virtual void Paint() {}

    int64_t Perform(uint32_t msg, uint64_t wParam, int64_t lParam);
    virtual void WndProc(TMessage& message);

    TPoint ScreenToClient(TPoint p) const;
    TPoint ClientToScreen(TPoint p) const;

  protected:
    // The handling every control gets for messages it does not handle itself.
    void DefaultHandler(TMessage& message);
    // Tells the host that an event fired.
    void NotifyHost(TControlNotification notification);

  private:
    void PropertiesChanged();

    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FWidth;
    int32_t FHeight;
    TColor FColor = clWindow;
    bool FParentColor = true;
    IControlHost* FParent = nullptr;
    bool FPaintPending = false;
    TBitmap FSurface;
    TCanvas* FRedirect = nullptr;
    TAlign FAlign = alNone;
    bool FVisible = true;
    std::string FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
};

}  // namespace graph3d::platform

// The control base and its properties' values, also as graph3d::... (see the README).
namespace graph3d
{
using platform::alBottom;
using platform::alClient;
using platform::alLeft;
using platform::alNone;
using platform::alRight;
using platform::alTop;
using platform::cnAfterDraw;
using platform::cnScroll;
using platform::cnStopScrolling;
using platform::crAppStart;
using platform::crArrow;
using platform::crCross;
using platform::crDefault;
using platform::crHandPoint;
using platform::crHelp;
using platform::crHourGlass;
using platform::crIBeam;
using platform::crNo;
using platform::crNone;
using platform::crSizeAll;
using platform::crSizeNESW;
using platform::crSizeNS;
using platform::crSizeNWSE;
using platform::crSizeWE;
using platform::crUpArrow;
using platform::IControlHost;
using platform::TAlign;
using platform::TComponent;
using platform::TControlNotification;
using platform::TCursor;
using platform::TCustomControl;
}  // namespace graph3d
