/*
 * Each pump repaints, then runs OnPump or, past the budget, stops scrolling.
 */
#include "ScriptedServices.h"

#include "FuzzCheck.h"

namespace graph3d
{

void TScriptedServices::ProcessMessages()
{
    // Counted first, so pump 25 is the first to stop scrolling.
    ++FPumps;
    try {
        FHost.Repaint(*FGraph);
        if (!BudgetLeft())
            FGraph->StopScrolling();
        else if (OnPump)
            OnPump();
    } catch (...) {
        CheckAllowedException();
        ++FReported;
    }
}

TPoint TScriptedServices::GetCursorPos()
{
    // Mask 0x02 puts queries 1, 9 and 17 inside, counting from 0.
    const bool inside = BudgetLeft() && (InsideMask >> (FCursorQueries++ % 8) & 1) != 0;
    const TPoint client = inside ? Point(FGraph->Width() / 2, FGraph->Height() / 2) : Point(-1, -1);
    return FGraph->ClientToScreen(client);
}

}  // namespace graph3d
