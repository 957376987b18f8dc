#pragma once
// A mouse event at a point of a widget, delivered as Qt delivers one from the screen.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace graph3d
{

inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace graph3d
