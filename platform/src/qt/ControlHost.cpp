#include <graph3d/qt/ControlHost.h>

#include <graph3d/platform/Application.h>
#include <graph3d/qt/QtBridge.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

namespace graph3d::platform {

TControlHost::TControlHost(TCustomControl* control, QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetControl(control);
}

TControlHost::~TControlHost()
{
    if (TCustomControl* control = std::exchange(FControl, nullptr))
        control->SetParent(nullptr);
}

void TControlHost::SetControl(TCustomControl* control)
{
    if (control == FControl)
        return;
    if (TCustomControl* previous = std::exchange(FControl, nullptr))
        previous->SetParent(nullptr);
    FControl = control;
    if (FControl) {
        resize(FControl->Width(), FControl->Height());
        FControl->SetParent(this);
    }
    updateGeometry();
    update();
}

void TControlHost::SurfaceChanged()
{
    // The paint event under way copies the surface when the control has finished.
    if (FUpdateScheduled || FInPaint)
        return;
    FUpdateScheduled = true;
    update();
}

void TControlHost::PaintRequested()
{
    if (FUpdateScheduled)
        return;
    FUpdateScheduled = true;
    update();
}

TPoint TControlHost::ClientOrigin() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return TPoint{origin.x(), origin.y()};
}

TColor TControlHost::ParentBackground() const
{
    const QColor face = palette().color(QPalette::Button);
    return face == ToQColor(clBtnFace) ? clBtnFace : FromQColor(face);
}

void TControlHost::ControlDetached()
{
    if (!FControl)
        return;
    FControl = nullptr;
    update();
}

QSize TControlHost::sizeHint() const
{
    return FControl ? QSize(FControl->Width(), FControl->Height()) : QWidget::sizeHint();
}

// Exceptions must not cross Qt's event loop: each call into the control reports its
// own as the application would report an unhandled one, whatever its type. A handler of
// the control's may destroy the host (and the control) during the call; the host then
// touches nothing of its own afterwards.
template <class Action> bool TControlHost::Call(Action&& action)
{
    const QPointer<TControlHost> self(this);
    try {
        action();
    } catch (...) {
        if (self)
            Report(CurrentReportableException());
        else
            ShowCurrentException();
    }
    return !self.isNull();
}

// An error box opened inside a paint event would run its event loop there, so the
// report waits for the event loop; and an error that repeats on every repaint gets one
// box at a time, not a pile of them.
void TControlHost::Report(std::exception_ptr error)
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (FReporting == message)
        return;
    FReporting = message;
    auto show = [this, error] {
        const QPointer<TControlHost> self(this);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Application().ShowException(e);
        }
        if (self)
            FReporting.reset();
    };
    if (FInPaint)
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    else
        show();
}

void TControlHost::paintEvent(QPaintEvent* event)
{
    FUpdateScheduled = false;
    if (FControl && !FInPaint) {
        FInPaint = true;
        if (!Call([this] { FControl->PaintIfInvalid(); }))
            return;
        FInPaint = false;
    }
    QPainter painter(this);
    const QRect area = event->rect();
    const QImage surface = FControl ? BitmapImage(FControl->Surface()) : QImage();
    if (!surface.rect().contains(area))
        painter.fillRect(area, palette().color(QPalette::Button));
    painter.drawImage(area.topLeft(), surface, area);
}

void TControlHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FControl)
        Call([this] { FControl->SetSize(width(), height()); });
}

void TControlHost::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    FLeaveSent = false;
    SendMouse(WM_LBUTTONDOWN, event->position().toPoint());
}

// While a button is held Qt reports every move to this widget, also outside it; the
// control sees the mouse leave instead, once, as it would without a mouse grab.
void TControlHost::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (!rect().contains(position)) {
        SendLeave();
        return;
    }
    FLeaveSent = false;
    SendMouse(WM_MOUSEMOVE, position);
}

// A release outside the widget belongs to whatever lies under the mouse there.
void TControlHost::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    if (!rect().contains(position)) {
        SendLeave();
        return;
    }
    SendMouse(WM_LBUTTONUP, position);
}

void TControlHost::enterEvent(QEnterEvent* event)
{
    FLeaveSent = false;
    QWidget::enterEvent(event);
}

// The control's handling comes last: it may destroy the host.
void TControlHost::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    SendLeave();
}

void TControlHost::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (FControl &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
        Call([this] { FControl->Perform(CM_PARENTCOLORCHANGED, 0, 0); });
}

void TControlHost::SendMouse(uint32_t msg, QPoint position)
{
    if (FControl)
        Call([&] { FControl->Perform(msg, 0, MakeLParam(position.x(), position.y())); });
}

void TControlHost::SendLeave()
{
    if (FLeaveSent || !FControl)
        return;
    FLeaveSent = true;
    Call([this] { FControl->Perform(CM_MOUSELEAVE, 0, 0); });
}

}  // namespace graph3d::platform
