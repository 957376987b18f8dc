/*
 * Turns fuzz bytes into calls on a graph control and checks the control after each one. Run takes
 * one operation at a time from the table through Step, which snapshots the control, performs the
 * operation and judges any failure against that snapshot. Drawing and scrolling events re-enter
 * Step through Pump, so nested operations share the input, the operation budget and the current
 * control with the outer ones. Since a nested operation may replace the control or widget, code
 * running after a call reads FGraph and FWidget afresh.
 */
#include "GraphFuzzer.h"
#include "Inspector.h"

#include "ControlInvariants.h"
#include "FuzzCheck.h"

#include <cstdio>
#include <utility>

namespace graph3d
{

bool TGraphFuzzer::Tracing = false;

// Step picks an entry by input byte modulo the table size, so adding, removing or moving entries
// changes what existing inputs do. With these 37 entries, byte 40 gives index 3, SetPhi.
const TGraphFuzzer::TOperation TGraphFuzzer::Operations[] = {
    {"AddLine", &TGraphFuzzer::AddLine, true},
    {"AddGrid", &TGraphFuzzer::AddGrid, true},
    {"SetTheta", &TGraphFuzzer::SetTheta, true},
    {"SetPhi", &TGraphFuzzer::SetPhi, true},
    {"SetZoom", &TGraphFuzzer::SetZoom, true},
    {"SetPan", &TGraphFuzzer::SetPan, true},
    {"SetIsodose", &TGraphFuzzer::SetIsodose, true},
    // These draw once they have stored the value; the water level checks its own error.
    {"SetWaterLevel", &TGraphFuzzer::SetWaterLevel, false},
    {"SetColour", &TGraphFuzzer::SetColour, true},
    {"SetSwitch", &TGraphFuzzer::SetSwitch, false},
    {"SetText", &TGraphFuzzer::SetText, false},
    {"SetViewPercentage", &TGraphFuzzer::SetViewPercentage, true},
    {"SetLineRange", &TGraphFuzzer::SetLineRange, true},
    {"SetFixedRange", &TGraphFuzzer::SetFixedRange, true},
    {"SetScrollSpeed", &TGraphFuzzer::SetScrollSpeed, true},
    {"SetMouseControl", &TGraphFuzzer::SetMouseControl, true},
    {"Resize", &TGraphFuzzer::Resize, false},
    {"SendMessage", &TGraphFuzzer::SendMessage, false},
    {"Drag", &TGraphFuzzer::Drag, false},
    {"DrawGraph", &TGraphFuzzer::DrawGraph, false},
    {"Paint", &TGraphFuzzer::Paint, false},
    {"Recalculate", &TGraphFuzzer::Recalculate, false},
    {"CopyToBitmap", &TGraphFuzzer::CopyToBitmap, false},
    {"Centre", &TGraphFuzzer::Centre, false},
    {"StartScrolling", &TGraphFuzzer::StartScrolling, false},
    {"StopScrolling", &TGraphFuzzer::StopScrolling, false},
    {"ClearPlot", &TGraphFuzzer::ClearPlot, false},
    {"SetFont", &TGraphFuzzer::SetFont, false},
    {"CallStep", &TGraphFuzzer::CallStep, false},
    {"SetParent", &TGraphFuzzer::SetParent, false},
    {"Redirect", &TGraphFuzzer::Redirect, true},
    {"CompareCopy", &TGraphFuzzer::CompareCopy, false},
    {"DestroyControl", &TGraphFuzzer::DestroyControl, false},
    {"Widget", &TGraphFuzzer::Widget, false},
    {"ArmHandler", &TGraphFuzzer::ArmHandler, true},
    {"SetLook", &TGraphFuzzer::SetLook, true},
    {"Fit", &TGraphFuzzer::Fit, false},
};

// MakeControl runs before FCanvas and the counters are constructed, because FGraph is declared
// ahead of them. It may therefore take the canvas's address and capture this, but must not cause
// an event.
TGraphFuzzer::TGraphFuzzer(const uint8_t* data, size_t size)
    : FIn(data, size), FGraph(MakeControl()), FCanvas(*FGraph), FServices(FGraph, FHost)
{
    FPreviousServices = SetApplicationServices(&FServices);
    FServices.OnPump = [this] { Pump(); };
}

TGraphFuzzer::~TGraphFuzzer()
{
    // Destroyed while the services are still in place: the control's destructor reports
    // what a stop handler throws through them.
    FTearingDown = true;
    delete FWidget.data();
    // A widget that Qt has already deleted has left its QPointer null, and deleting null does
    // nothing.
    for (const QPointer<TControlHost>& widget : FDoomed)
        delete widget.data();
    // Left to member destruction, the control would outlive FCanvas, which is declared after it
    // and so destroyed first.
    FGraph.reset();
    SetApplicationServices(FPreviousServices);
}

// Handlers of the drawing and scrolling events run operations too, as a host's handlers
// may; those of the stop event do not, since it fires on destruction. Each may also do
// what an operation armed it for.
std::unique_ptr<TGraph3D> TGraphFuzzer::MakeControl()
{
    auto graph = std::make_unique<TGraph3D>(nullptr);
    TGraph3D* const g = graph.get();
    g->RedirectCanvas(&FCanvas);
    g->AfterDraw = [this, g](TObject* sender) {
        FuzzCheck(sender == g, "AfterDraw with another sender");
        // Counted before Pump raises the depth, so the event is credited to the operation that
        // fired it. Depth runs from 0 to MaxPumpDepth, hence the extra array element.
        ++FAfterDraws[static_cast<size_t>(FPumpDepth)];
        Pump();
        // Acting comes after Pump has restored the depth, so a throw from here leaves FPumpDepth
        // balanced.
        Act(hdAfterDraw);
    };
    g->OnScroll = [this, g](TObject* sender) {
        FuzzCheck(sender == g, "OnScroll with another sender");
        Pump();
        Act(hdOnScroll);
    };
    g->OnStopScrolling = [this, g](TObject* sender) {
        FuzzCheck(sender == g, "OnStopScrolling with another sender");
        FuzzCheck(!g->GetScrolling(), "OnStopScrolling while still scrolling");
        Act(hdOnStopScrolling);
    };
    return graph;
}

void TGraphFuzzer::ReplaceControl()
{
    // The first control counts too, so a limit of 8 allows seven replacements.
    if (FControlsMade >= MaxControls || FTearingDown)
        return;
    ++FGeneration;
    ++FControlsMade;
    FSingleSteps = false;
    // The new control is in place before the old one dies, because the old destructor can fire the
    // stop handler, whose action may come back here and needs a live FGraph.
    std::unique_ptr<TGraph3D> old = std::exchange(FGraph, MakeControl());
    FCanvas.SetControl(*FGraph);
    old.reset();
}

void TGraphFuzzer::DestroyWidgetNow()
{
    if (!FWidget || FTearingDown)
        return;
    if (FWidgetPaints == 0) {
        delete FWidget.data();
        return;
    }
    // The widget lives on until its deferred deletion, so it must let go of a control that may be
    // destroyed sooner.
    FWidget->SetControl(nullptr);
    FWidget->deleteLater();
    FDoomed.push_back(FWidget);
    FWidget = nullptr;
}

void TGraphFuzzer::Act(THandler handler)
{
    // Disarmed before acting, so a handler fired again by the action itself, such as the stop
    // event of a control being replaced, does not repeat it.
    const THandlerAction action = std::exchange(FArmed[handler], haNone);
    if (Tracing && action != haNone)
        std::fprintf(stderr, "%*s  handler %d: action %d\n", 2 * FPumpDepth, "", handler, action);
    switch (action) {
    case haThrowException:
        throw Exception("A handler failed");
    case haThrowStdError:
        throw THandlerError("handler error");
    case haThrowForeign:
        throw TForeignError{++ForeignErrorsThrown};
    case haDestroyControl:
        ReplaceControl();
        break;
    case haDestroyWidget:
        DestroyWidgetNow();
        break;
    case haDestroyControlThenWidget:
        ReplaceControl();
        DestroyWidgetNow();
        break;
    case haDestroyWidgetThenControl:
        DestroyWidgetNow();
        ReplaceControl();
        break;
    default:
        break;
    }
}

void TGraphFuzzer::Run()
{
    // Nested steps count towards the same limit, so one operation that pumps can use up several of
    // the 64.
    while (!FIn.Exhausted() && FOperations < MaxOperations)
        Step();
    // Whatever happened, the control ends able to draw and to copy its picture.
    CheckStillDraws();
    try {
        FGraph->CopyToBitmap(true);
    } catch (const Exception&) {
    }
}

void TGraphFuzzer::Step()
{
    ++FOperations;
    const TOperation& operation = Operations[FIn.Byte() % std::size(Operations)];
    if (Tracing)
        std::fprintf(stderr, "%*s%s\n", 2 * FPumpDepth, "", operation.Name);
    // Taken before the call, since the operation may replace the control even when it then fails.
    const int32_t generation = FGeneration;
    const TControlSnapshot before = Snapshot(*FGraph);
    bool failed = false;
    try {
        (this->*operation.Perform)();
    } catch (...) {
        CheckAllowedException();
        failed = true;
        if (Tracing)
            std::fprintf(stderr, "%*s  failed\n", 2 * FPumpDepth, "");
    }
    FCanvas.NoteOrigin();
    CheckSoundState(*FGraph);
    if (!failed)
        return;
    // A replaced control starts with its own state, so comparing it with the old snapshot would
    // report a false change.
    if (operation.KeepsStateOnFailure && generation == FGeneration)
        FuzzCheck(Snapshot(*FGraph) == before, "a failed setter changed the control");
    CheckStillDraws();
}

// Runs a few operations from inside a call of the control, one level deeper.
void TGraphFuzzer::Pump()
{
    // At depth 3 an event returns here without consuming input, which bounds the recursion.
    if (FPumpDepth >= MaxPumpDepth)
        return;
    ++FPumpDepth;
    for (uint32_t n = FIn.Choice(4); n > 0 && FOperations < MaxOperations; --n)
        Step();
    --FPumpDepth;
}

void TGraphFuzzer::CheckStillDraws()
{
    const int32_t clears = FCanvas.Clears();
    try {
        TGraph3DInspector(*FGraph).DrawGraph(FCanvas, false);
    } catch (const Exception&) {
    }
    // An Exception while drawing is tolerated, but the background must have been cleared exactly
    // once: a count of 5 before must be 6 now.
    FuzzCheck(FCanvas.Clears() == clears + 1, "the control no longer draws its background");
    CheckSoundState(*FGraph);
}

}  // namespace graph3d
