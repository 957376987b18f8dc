#pragma once
// Application services for the fuzzer: the message pump repaints through the host and
// runs operations from the input (the way a real event loop runs handlers in the middle
// of the scrolling loop), the
// cursor lies inside or outside the control as the input says, and the loop is stopped
// once a fixed number of pumps has run, so every scrolling loop ends.

#include "ScriptedHost.h"

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Application.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace graph3d
{

class TScriptedServices final : public platform::TApplicationServices
{
  public:
    static constexpr int32_t PumpBudget = 24;

    // Serves whichever control `graph` holds at the time: operations may replace it.
    TScriptedServices(const std::unique_ptr<TGraph3D>& graph, TScriptedHost& host)
        : FGraph(graph), FHost(host)
    {
    }

    // What a pump runs while the budget lasts; exceptions it raises are reported, as the
    // application object reports those of event handlers, whatever their type.
    std::function<void()> OnPump;
    // Bit n tells whether the n-th cursor query (modulo 8) finds the cursor inside.
    uint8_t InsideMask = 0xFF;

    void ProcessMessages() override;
    TPoint GetCursorPos() override;
    void Sleep(uint32_t) override {}
    void ShowException(const std::exception&) override { ++FReported; }

    int32_t Reported() const { return FReported; }

  private:
    bool BudgetLeft() const { return FPumps <= PumpBudget; }

    const std::unique_ptr<TGraph3D>& FGraph;
    TScriptedHost& FHost;
    int32_t FPumps = 0;
    int32_t FCursorQueries = 0;
    int32_t FReported = 0;
};

}  // namespace graph3d
