#pragma once
// TControlHost shows a TCustomControl in a Qt widget tree: it copies the control's
// drawing surface to the screen and turns Qt's input events into the control's window
// messages. It does not own the control; either may be destroyed first.
//
// The host and the control share one size: the host follows the control's SetBounds
// (and SetSize, SetWidth, ...), the control follows the host's resizing by Qt (a layout,
// the user, resize()). The host acts on the control's Align (see SetAlign below),
// Visible, Hint with ShowHint (the tooltip) and Cursor, and emits a Qt signal for each
// event the control fires, after the control's own handler. It gives the control the
// screen's device pixel ratio, so that on a high-density screen the picture is drawn at the
// device's resolution while the control keeps its size and coordinates in its own pixels.

#include <graph3d/platform/Controls.h>
#include <graph3d/qt/WidgetsApi.h>

#include <QWidget>

#include <exception>
#include <optional>
#include <string>

namespace graph3d::platform
{

class GRAPH3D_WIDGETS_API TControlHost : public QWidget, public IControlHost
{
    Q_OBJECT
  public:
    explicit TControlHost(TCustomControl* control, QWidget* parent = nullptr);
    ~TControlHost() override;
    TControlHost(const TControlHost&) = delete;
    TControlHost& operator=(const TControlHost&) = delete;

    TCustomControl* Control() const { return FControl; }
    // Shows `control` (nullptr shows nothing) and takes on its size.
    void SetControl(TCustomControl* control);

    void SurfaceChanged() override;
    void PaintRequested() override;
    TPoint ClientOrigin() const override;
    // The window's button face colour, as clBtnFace while it is the palette's own.
    TColor ParentBackground() const override;
    void ControlDetached() override;
    void BoundsChanged() override;
    void PropertiesChanged() override;
    void Notified(TControlNotification notification) override;

    QSize sizeHint() const override;

  signals:
    // A full drawing finished (the control's AfterDraw).
    void afterDraw();
    // A scrolling step was drawn (OnScroll).
    void scrolled();
    // Scrolling ended (OnStopScrolling).
    void scrollingStopped();

  protected:
    // The mouse buttons whose presses and releases reach the control as its left button's
    // (WM_LBUTTONDOWN, WM_LBUTTONUP); the left one alone unless a host asks for more.
    void SetControlButtons(Qt::MouseButtons buttons) { FControlButtons = buttons; }
    // Sends a mouse message at a client position to the control, reporting what it raises
    // as every call of the host does. Answers whether the host is still there.
    bool SendMouse(uint32_t msg, QPoint position);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Answers whether the host is still there.
    template <class Action> bool Call(Action&& action);
    void Report(std::exception_ptr error);
    void SendLeave();
    // The host's geometry, as the control's bounds.
    void PassGeometry();
    // The screen's device pixel ratio, as the control's.
    void PassPixelRatio();
    void ApplyProperties();

    TCustomControl* FControl = nullptr;
    Qt::MouseButtons FControlButtons = Qt::LeftButton;
    bool FUpdateScheduled = false;
    bool FInPaint = false;
    // CM_MOUSELEAVE went out and the mouse has not come back since.
    bool FLeaveSent = false;
    // The host is passing its own geometry to the control, which need not be followed back.
    bool FPassingGeometry = false;
    // The control's Visible hid this window, so Visible brings it back.
    bool FHiddenByControl = false;
    // The control's Visible as this host last applied it.
    bool FShownVisible = true;
    // The message of the error report that is queued or on screen.
    std::optional<std::string> FReporting;
};

// Gives a plain Qt widget a place in the platform's alignment, beside hosted controls
// (whose place is their control's Align): whenever the parent is resized or an aligned
// child changes, the visible aligned children of one parent are placed in its contents
// rectangle as the platform does it: first every alTop child along the top edge, then
// alBottom, alLeft and alRight along theirs, each in the order the children were created
// and keeping its own height (top, bottom) or width (left, right); alClient children
// fill what remains. alNone takes the widget out of the alignment.
GRAPH3D_WIDGETS_API void SetAlign(QWidget& widget, TAlign align);
GRAPH3D_WIDGETS_API TAlign AlignOf(const QWidget& widget);

}  // namespace graph3d::platform

namespace graph3d
{
using platform::AlignOf;
using platform::SetAlign;
using platform::TControlHost;
}  // namespace graph3d
