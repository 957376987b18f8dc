// The control's handlers keep their own state: each call runs the callable the event holds,
// not a copy, so a handler counting in its captures sees its count go up, and a handler that
// reassigns or clears its event while it runs finishes its own call with its own state.

#include "support/DemoControl.h"
#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

class HandlersTest : public DemoControlTest
{
  protected:
    // Fires the event three times, as the control fires it for a host.
    void FireThreeTimes(TNotifyEvent TGraph3D::*Event)
    {
        if (Event == &TGraph3D::AfterDraw) {
            for (int i = 0; i < 3; ++i)
                graph.Paint();
        } else if (Event == &TGraph3D::OnScroll) {
            app.EveryCall = [this] {
                if (app.ProcessMessagesCalls() == 3)
                    graph.StopScrolling();
            };
            graph.StartScrolling();
        } else {
            for (int i = 0; i < 3; ++i)
                graph.StopScrolling();
        }
    }
};

struct TEventCase {
    const char* Name;
    TNotifyEvent TGraph3D::*Event;
};

const TEventCase Events[] = {
    {"AfterDraw", &TGraph3D::AfterDraw},
    {"OnScroll", &TGraph3D::OnScroll},
    {"OnStopScrolling", &TGraph3D::OnStopScrolling},
};

TEST_F(HandlersTest, AHandlerCountingInItsOwnCapturesSeesEveryCall)
{
    for (const TEventCase& c : Events) {
        SCOPED_TRACE(c.Name);
        std::vector<int> seen;
        graph.*c.Event = [n = 0, &seen, this](TObject* sender) mutable {
            EXPECT_EQ(sender, &graph);
            seen.push_back(++n);
        };
        FireThreeTimes(c.Event);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
        graph.*c.Event = nullptr;
    }
}

// The host's own loop ends when its handler says so: here the scrolling handler stops the
// scrolling at its third step (the scripted pump would otherwise go on to its call limit).
TEST_F(HandlersTest, AScrollHandlerThatStopsAfterThreeStepsEndsTheLoopThere)
{
    graph.OnScroll = [n = 0, this](TObject*) mutable {
        if (++n == 3)
            graph.StopScrolling();
    };
    graph.StartScrolling();
    EXPECT_FALSE(graph.GetScrolling());
    EXPECT_EQ(graph.GetScrollIndex(), 3);
    EXPECT_EQ(stops, 1);
}

// The first handler counts two calls and, in the second, puts another in its place and
// clears it again, then goes on with its own captures (freed memory would show under the
// address sanitizer); the next calls reach the handler assigned last.
TEST_F(HandlersTest, AHandlerThatReplacesItselfFinishesItsCallAndTheNextCallReachesTheNewOne)
{
    for (const TEventCase& c : Events) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> log;
        TNotifyEvent& event = graph.*c.Event;
        event = [n = 0, name = std::string("first"), &log, &event](TObject*) mutable {
            if (++n == 2) {
                event = nullptr;
                event = [m = 0, &log](TObject*) mutable {
                    log.push_back("second " + std::to_string(++m));
                };
            }
            log.push_back(name + " " + std::to_string(n));
        };
        FireThreeTimes(c.Event);
        EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "second 1"}));
        event = nullptr;
    }
}

// An event behaves as the std::function it stands for: empty until assigned, a copy holds a
// copy of the callable (its own state), and it converts to a std::function.
TEST(NotifyEvent, AssignsCopiesComparesAndConvertsAsAStdFunction)
{
    TNotifyEvent event;
    EXPECT_FALSE(event);
    EXPECT_TRUE(event == nullptr);
    EXPECT_THROW(event(nullptr), std::bad_function_call);
    event = std::function<void(TObject*)>();
    EXPECT_FALSE(event) << "an empty std::function leaves the event unassigned";

    std::vector<int> seen;
    event = [n = 0, &seen](TObject*) mutable { seen.push_back(++n); };
    EXPECT_TRUE(event);
    EXPECT_TRUE(event != nullptr);
    event(nullptr);
    const TNotifyEvent copy = event;
    copy(nullptr);
    event(nullptr);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2})) << "the copy counts on its own";

    const std::function<void(TObject*)> plain = event;
    plain(nullptr);
    event(nullptr);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 3, 3}));

    TNotifyEvent moved = std::move(event);
    moved(nullptr);
    EXPECT_EQ(seen.back(), 4) << "a move keeps the callable and its state";
    moved = nullptr;
    EXPECT_FALSE(moved);
}

}  // namespace
