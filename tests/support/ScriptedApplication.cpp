#include "support/ScriptedApplication.h"

#include <gtest/gtest.h>

namespace graph3d
{

void TScriptedApplication::ProcessMessages()
{
    ++FCalls;
    if (FCalls > CallLimit) {
        ADD_FAILURE() << "ProcessMessages called more than " << CallLimit << " times";
        Cursor = TPoint{-100000, -100000};
        return;
    }
    if (!FQueue.empty()) {
        // Taken off the queue before it runs, since it may pump messages itself.
        const THandler handler = std::move(FQueue.front());
        FQueue.pop_front();
        if (handler)
            handler();
    }
    if (EveryCall)
        EveryCall();
}

}  // namespace graph3d
