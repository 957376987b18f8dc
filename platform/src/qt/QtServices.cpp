// The platform's own application services, on Qt: its event loop, its cursor and a sleep
// that yields; errors go to stderr, since without a widget library there is no error box.

#include <graph3d/platform/Application.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <iostream>

namespace graph3d::platform
{

namespace
{

class TQtServices final : public TApplicationServices
{
  public:
    void ProcessMessages() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

    TPoint GetCursorPos() override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return TPoint{0, 0};
        const QPoint p = QCursor::pos();
        return TPoint{p.x(), p.y()};
    }

    void Sleep(uint32_t milliseconds) override
    {
        if (milliseconds == 0)
            QThread::yieldCurrentThread();
        else
            QThread::msleep(milliseconds);
    }

    void ShowException(const std::exception& e) override { std::cerr << e.what() << std::endl; }
};

}  // namespace

TApplicationServices& PlatformApplicationServices()
{
    static TQtServices services;
    return services;
}

}  // namespace graph3d::platform
