#include "support/Inspector.h"
#include "GraphFuzzer.h"

#include "ControlInvariants.h"
#include "FuzzCheck.h"

#include <cstdio>

namespace graph3d {

bool TGraphFuzzer::Tracing = false;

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
};

TGraphFuzzer::TGraphFuzzer(const uint8_t* data, size_t size)
    : FIn(data, size), FGraph(nullptr), FCanvas(FGraph), FServices(FGraph, FHost)
{
    FPreviousServices = SetApplicationServices(&FServices);
    FGraph.RedirectCanvas(&FCanvas);
    // Handlers of the drawing and scrolling events run operations too, as a host's
    // handlers may; those of the stop event only check, since it fires on destruction.
    FGraph.AfterDraw = [this](TObject* sender) {
        FuzzCheck(sender == &FGraph, "AfterDraw with another sender");
        ++FAfterDraws[static_cast<size_t>(FPumpDepth)];
        Pump();
    };
    FGraph.OnScroll = [this](TObject* sender) {
        FuzzCheck(sender == &FGraph, "OnScroll with another sender");
        Pump();
    };
    FGraph.OnStopScrolling = [this](TObject*) {
        FuzzCheck(!FGraph.GetScrolling(), "OnStopScrolling while still scrolling");
    };
    FServices.OnPump = [this] { Pump(); };
}

TGraphFuzzer::~TGraphFuzzer()
{
    FGraph.RedirectCanvas(nullptr);
    SetApplicationServices(FPreviousServices);
}

void TGraphFuzzer::Run()
{
    while (!FIn.Exhausted() && FOperations < MaxOperations)
        Step();
    // Whatever happened, the control ends able to draw and to copy its picture.
    CheckStillDraws();
    try {
        FGraph.CopyToBitmap(true);
    } catch (const Exception&) {
    }
}

void TGraphFuzzer::Step()
{
    ++FOperations;
    const TOperation& operation = Operations[FIn.Byte() % std::size(Operations)];
    if (Tracing)
        std::fprintf(stderr, "%*s%s\n", 2 * FPumpDepth, "", operation.Name);
    const TControlSnapshot before = Snapshot(FGraph);
    bool failed = false;
    try {
        (this->*operation.Perform)();
    } catch (const Exception& e) {
        failed = true;
        if (Tracing)
            std::fprintf(stderr, "%*s  failed: %s\n", 2 * FPumpDepth, "", e.what());
    }
    FCanvas.NoteOrigin();
    CheckSoundState(FGraph);
    if (!failed)
        return;
    if (operation.KeepsStateOnFailure)
        FuzzCheck(Snapshot(FGraph) == before, "a failed setter changed the control");
    CheckStillDraws();
}

// Runs a few operations from inside a call of the control, one level deeper.
void TGraphFuzzer::Pump()
{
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
        TGraph3DInspector(FGraph).DrawGraph(FCanvas, false);
    } catch (const Exception&) {
    }
    FuzzCheck(FCanvas.Clears() == clears + 1, "the control no longer draws its background");
    CheckSoundState(FGraph);
}

}  // namespace graph3d
