#pragma once
// TControlHost shows a TCustomControl in a Qt widget tree: it copies the control's
// drawing surface to the screen and turns Qt's input events into the control's window
// messages. It does not own the control; either may be destroyed first.

#include <graph3d/platform/Controls.h>

#include <QWidget>

#include <exception>
#include <optional>
#include <string>

// The libraries are built with hidden visibility; what this header declares is their interface.
#pragma GCC visibility push(default)

namespace graph3d::platform {

class TControlHost : public QWidget, public IControlHost
{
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

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    void SendMouse(uint32_t msg, QPoint position);
    void SendLeave();

    TCustomControl* FControl = nullptr;
    bool FUpdateScheduled = false;
    bool FInPaint = false;
    // CM_MOUSELEAVE went out and the mouse has not come back since.
    bool FLeaveSent = false;
    // The message of the error report that is queued or on screen.
    std::optional<std::string> FReporting;
};

}  // namespace graph3d::platform

#pragma GCC visibility pop
