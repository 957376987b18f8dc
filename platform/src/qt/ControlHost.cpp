#include <graph3d/qt/ControlHost.h>

#include <graph3d/platform/Application.h>
#include <graph3d/qt/QtBridge.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace graph3d::platform
{

namespace
{

constexpr const char* AlignProperty = "graph3dAlign";

// Places the aligned children of one widget; one per parent, created on first need.
class TAligner final : public QObject
{
  public:
    explicit TAligner(QWidget* parent) : QObject(parent), FParent(parent)
    {
        parent->installEventFilter(this);
    }

    static TAligner& Of(QWidget& parent)
    {
        for (QObject* child : parent.children())
            if (auto* aligner = dynamic_cast<TAligner*>(child))
                return *aligner;
        return *new TAligner(&parent);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FParent &&
            (event->type() == QEvent::Resize || event->type() == QEvent::ChildRemoved))
            Realign();
        return false;
    }

    void Realign()
    {
        if (FAligning)
            return;
        FAligning = true;
        QRect area = FParent->contentsRect();
        for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
            for (QObject* child : FParent->children()) {
                auto* widget = qobject_cast<QWidget*>(child);
                if (widget && !widget->isWindow() && widget->isVisibleTo(FParent) &&
                    AlignOf(*widget) == align)
                    Place(*widget, align, area);
            }
        FAligning = false;
    }

  private:
    static void Place(QWidget& widget, TAlign align, QRect& area)
    {
        const int width = std::min(widget.width(), std::max(area.width(), 0));
        const int height = std::min(widget.height(), std::max(area.height(), 0));
        switch (align) {
        case alTop:
            widget.setGeometry(area.left(), area.top(), std::max(area.width(), 0), height);
            area.setTop(area.top() + height);
            break;
        case alBottom:
            widget.setGeometry(area.left(), area.bottom() + 1 - height, std::max(area.width(), 0),
                               height);
            area.setBottom(area.bottom() - height);
            break;
        case alLeft:
            widget.setGeometry(area.left(), area.top(), width, std::max(area.height(), 0));
            area.setLeft(area.left() + width);
            break;
        case alRight:
            widget.setGeometry(area.right() + 1 - width, area.top(), width,
                               std::max(area.height(), 0));
            area.setRight(area.right() - width);
            break;
        case alClient:
            widget.setGeometry(area.left(), area.top(), std::max(area.width(), 0),
                               std::max(area.height(), 0));
            break;
        case alNone:
            break;
        }
    }

    QWidget* FParent;
    bool FAligning = false;
};

void Realign(QWidget& child)
{
    if (QWidget* parent = child.parentWidget(); parent && !child.isWindow())
        TAligner::Of(*parent).Realign();
}

Qt::CursorShape ToCursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crDefault:
    case crArrow:
        break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

void SetAlign(QWidget& widget, TAlign align)
{
    if (auto* host = dynamic_cast<TControlHost*>(&widget); host && host->Control()) {
        host->Control()->SetAlign(align);
        return;
    }
    widget.setProperty(AlignProperty, static_cast<int>(align));
    Realign(widget);
}

TAlign AlignOf(const QWidget& widget)
{
    if (auto* host = dynamic_cast<const TControlHost*>(&widget))
        return host->Control() ? host->Control()->GetAlign() : alNone;
    const QVariant align = widget.property(AlignProperty);
    return align.isValid() ? static_cast<TAlign>(align.toInt()) : alNone;
}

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
        // The control takes on the host's place in its parent, the host the control's size.
        if (!isWindow())
            FControl->SetBounds(x(), y(), FControl->Width(), FControl->Height());
        resize(FControl->Width(), FControl->Height());
        FControl->SetParent(this);
        PassPixelRatio();
        FShownVisible = true;
        ApplyProperties();
    }
    updateGeometry();
    update();
}

void TControlHost::BoundsChanged()
{
    if (!FControl || FPassingGeometry)
        return;
    const QSize size(FControl->Width(), FControl->Height());
    if (isWindow())
        resize(size);
    else if (FControl->GetAlign() == alNone)
        setGeometry(FControl->Left(), FControl->Top(), size.width(), size.height());
    else
        resize(size);
    updateGeometry();
    if (FControl && FControl->GetAlign() != alNone)
        Realign(*this);
}

void TControlHost::PropertiesChanged()
{
    if (FControl)
        ApplyProperties();
}

void TControlHost::ApplyProperties()
{
    setToolTip(FControl->GetShowHint() ? QString::fromStdString(FControl->GetHint()) : QString());
    if (FControl->GetCursor() == crDefault)
        unsetCursor();
    else
        setCursor(ToCursorShape(FControl->GetCursor()));
    // Only a change of Visible shows or hides; a window is shown by the program, and the
    // control's Visible only takes it away and brings it back.
    const bool visible = FControl->GetVisible();
    if (visible != FShownVisible) {
        FShownVisible = visible;
        if (!visible) {
            FHiddenByControl = !isHidden();
            hide();
        } else if (!isWindow() || FHiddenByControl) {
            FHiddenByControl = false;
            show();
        }
    }
    // Alignment, visibility or both may have changed the parent's arrangement.
    Realign(*this);
}

void TControlHost::Notified(TControlNotification notification)
{
    switch (notification) {
    case cnAfterDraw:
        Q_EMIT afterDraw();
        break;
    case cnScroll:
        Q_EMIT scrolled();
        break;
    case cnStopScrolling:
        Q_EMIT scrollingStopped();
        break;
    }
}

void TControlHost::PassGeometry()
{
    if (!FControl)
        return;
    FPassingGeometry = true;
    const QRect place = geometry();
    Call([&] {
        if (isWindow())
            FControl->SetSize(place.width(), place.height());
        else
            FControl->SetBounds(place.x(), place.y(), place.width(), place.height());
    });
    FPassingGeometry = false;
}

// The screen's ratio, as the surface takes it: a screen coarser than the control's own
// pixels still gets every one of them.
void TControlHost::PassPixelRatio()
{
    const double ratio = std::clamp(devicePixelRatioF(), 1.0, 16.0);
    if (FControl && FControl->PixelRatio() != ratio)
        Call([&] { FControl->SetPixelRatio(ratio); });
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

// A change of screen or of its ratio repaints the widget, which passes the new ratio on
// first; the Paint that follows is part of this paint event, which needs no other.
void TControlHost::paintEvent(QPaintEvent* event)
{
    if (!FInPaint) {
        FUpdateScheduled = true;
        PassPixelRatio();
    }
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
    const double ratio = FControl ? FControl->PixelRatio() : 1;
    if (ratio == 1) {
        if (!surface.rect().contains(area))
            painter.fillRect(area, palette().color(QPalette::Button));
        painter.drawImage(area.topLeft(), surface, area);
        return;
    }
    if (!QRect(0, 0, FControl->Width(), FControl->Height()).contains(area))
        painter.fillRect(area, palette().color(QPalette::Button));
    // The surface's own pixels, with its ratio, so that they land one to one on the
    // screen's; a view rather than a copy, since setting the ratio on the image would copy it.
    QImage view(const_cast<uchar*>(surface.constBits()), surface.width(), surface.height(),
                surface.bytesPerLine(), surface.format());
    view.setDevicePixelRatio(ratio);
    painter.setClipRect(area);
    painter.drawImage(QPointF(0, 0), view);
}

void TControlHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PassGeometry();
}

void TControlHost::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!isWindow())
        PassGeometry();
}

void TControlHost::mousePressEvent(QMouseEvent* event)
{
    if (!(FControlButtons & event->button())) {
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
    if (!(FControlButtons & event->button())) {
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

bool TControlHost::SendMouse(uint32_t msg, QPoint position)
{
    if (!FControl)
        return true;
    return Call([&] { FControl->Perform(msg, 0, MakeLParam(position.x(), position.y())); });
}

void TControlHost::SendLeave()
{
    if (FLeaveSent || !FControl)
        return;
    FLeaveSent = true;
    Call([this] { FControl->Perform(CM_MOUSELEAVE, 0, 0); });
}

}  // namespace graph3d::platform
