// The platform's own application services, on Qt, and the switch that lets tests and
// the widget application install theirs.

#include <graph3d/platform/Application.h>

#include <graph3d/platform/SysUtils.h>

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

    // Without a widget library there is no error box; the message goes to stderr.
    void ShowException(const std::exception& e) override { std::cerr << e.what() << std::endl; }
};

TApplicationServices* Installed = nullptr;

}  // namespace

TApplicationServices& PlatformApplicationServices()
{
    static TQtServices services;
    return services;
}

TApplicationServices& Application()
{
    return Installed ? *Installed : PlatformApplicationServices();
}

TApplicationServices* SetApplicationServices(TApplicationServices* services)
{
    TApplicationServices* previous = Installed;
    Installed = services;
    return previous;
}

std::exception_ptr CurrentReportableException() noexcept
{
    try {
        throw;
    } catch (const std::exception&) {
        return std::current_exception();
    } catch (...) {
    }
    try {
        return std::make_exception_ptr(Exception("Unknown exception"));
    } catch (...) {
        return std::current_exception();  // the message found no memory
    }
}

void ShowCurrentException() noexcept
{
    try {
        std::rethrow_exception(CurrentReportableException());
    } catch (const std::exception& e) {
        try {
            Application().ShowException(e);
        } catch (...) {
        }
    }
}

}  // namespace graph3d::platform
