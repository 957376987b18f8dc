// The switch that lets tests and the widget application install their own application
// services in place of the platform's (qt/QtServices.cpp), and the report of an exception.

#include <graph3d/platform/Application.h>

#include <graph3d/platform/SysUtils.h>

namespace graph3d::platform
{

namespace
{

TApplicationServices* Installed = nullptr;

}  // namespace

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
