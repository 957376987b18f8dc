#pragma once
// Application services the controls call: the message pump, the cursor, a pause and the
// standard error report. The platform installs a Qt implementation; tests install their own.

#include <graph3d/platform/PlatformApi.h>
#include <graph3d/platform/Types.h>

#include <exception>

namespace graph3d::platform
{

class GRAPH3D_PLATFORM_API TApplicationServices
{
  public:
    virtual ~TApplicationServices() = default;
    // Handles all pending events (input, repaints, timers), then returns.
    virtual void ProcessMessages() = 0;
    // The cursor position in screen coordinates.
    virtual TPoint GetCursorPos() = 0;
    // Pauses for `milliseconds`; 0 only yields.
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Reports an exception that reached the application: the standard error box.
    virtual void ShowException(const std::exception& e) = 0;
};

// The services in use: the ones installed last, or the platform's own.
GRAPH3D_PLATFORM_API TApplicationServices& Application();

// Installs `services` (nullptr restores the platform's own) and returns the previous ones.
GRAPH3D_PLATFORM_API TApplicationServices* SetApplicationServices(TApplicationServices* services);

// The platform's own services (Qt's event loop, cursor and sleep; errors to stderr), for
// services that replace only part of them.
GRAPH3D_PLATFORM_API TApplicationServices& PlatformApplicationServices();

// Reports the exception being handled (call it from a catch block) with the services'
// ShowException, for places no exception may leave, such as destructors. Never throws: a
// report that fails is dropped.
GRAPH3D_PLATFORM_API void ShowCurrentException() noexcept;

// The exception being handled as ShowException can take it: a std::exception as it is,
// anything else as Exception "Unknown exception".
GRAPH3D_PLATFORM_API std::exception_ptr CurrentReportableException() noexcept;

}  // namespace graph3d::platform
