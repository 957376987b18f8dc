#pragma once
// Application services for tests: a message pump that runs what the test scripts, a cursor
// the test places, and a pause and an error report that only record. A test installs them
// for its own duration with TServicesGuard.

#include <graph3d/platform/Application.h>
#include <graph3d/platform/Types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace graph3d
{

class TScriptedApplication : public platform::TApplicationServices
{
  public:
    using THandler = std::function<void()>;

    // Each call of ProcessMessages takes the next queued handler, if any, and runs it.
    void Queue(THandler handler) { FQueue.push_back(std::move(handler)); }
    // Runs at every call of ProcessMessages, after the queued handler of that call.
    THandler EveryCall;

    // Screen coordinates; a control without a host has its client origin at (0, 0).
    TPoint Cursor{0, 0};
    // Calls of ProcessMessages after which the cursor is moved far away, so that a
    // scrolling loop that never ends by itself stops instead of hanging the test.
    int64_t CallLimit = 1000;

    int64_t ProcessMessagesCalls() const { return FCalls; }
    const std::vector<uint32_t>& Sleeps() const { return FSleeps; }
    const std::vector<std::string>& Exceptions() const { return FExceptions; }

    void ProcessMessages() override;
    TPoint GetCursorPos() override { return Cursor; }
    void Sleep(uint32_t milliseconds) override { FSleeps.push_back(milliseconds); }
    void ShowException(const std::exception& e) override { FExceptions.emplace_back(e.what()); }

  private:
    std::deque<THandler> FQueue;
    int64_t FCalls = 0;
    std::vector<uint32_t> FSleeps;
    std::vector<std::string> FExceptions;
};

// Installs application services for the guard's lifetime and restores the previous ones.
class TServicesGuard
{
  public:
    explicit TServicesGuard(platform::TApplicationServices& services)
        : FPrevious(platform::SetApplicationServices(&services))
    {
    }
    ~TServicesGuard() { platform::SetApplicationServices(FPrevious); }
    TServicesGuard(const TServicesGuard&) = delete;
    TServicesGuard& operator=(const TServicesGuard&) = delete;

  private:
    platform::TApplicationServices* FPrevious;
};

}  // namespace graph3d
