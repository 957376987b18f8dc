#include "GraphFuzzer.h"

#include "ControlInvariants.h"
#include "FuzzCheck.h"

const TGraphFuzzer::TOperation TGraphFuzzer::Operations[] = {
    {&TGraphFuzzer::AddLine, true},
    {&TGraphFuzzer::AddGrid, true},
    {&TGraphFuzzer::SetTheta, true},
    {&TGraphFuzzer::SetPhi, true},
    {&TGraphFuzzer::SetZoom, true},
    {&TGraphFuzzer::SetPan, true},
    {&TGraphFuzzer::SetIsodose, true},
    {&TGraphFuzzer::SetWaterLevel, false},  // draws once it has stored; checks its own error
    {&TGraphFuzzer::SetColour, true},
    {&TGraphFuzzer::SetSwitch, false},  // most switches draw once they have stored
    {&TGraphFuzzer::SetText, false},    // the caption draws once it has stored
    {&TGraphFuzzer::SetViewPercentage, true},
    {&TGraphFuzzer::SetLineRange, true},
    {&TGraphFuzzer::SetFixedRange, true},
    {&TGraphFuzzer::SetScrollSpeed, true},
    {&TGraphFuzzer::SetMouseControl, true},
    {&TGraphFuzzer::Resize, false},
    {&TGraphFuzzer::SendMessage, false},
    {&TGraphFuzzer::Drag, false},
    {&TGraphFuzzer::DrawGraph, false},
    {&TGraphFuzzer::Paint, false},
    {&TGraphFuzzer::Recalculate, false},
    {&TGraphFuzzer::CopyToBitmap, false},
    {&TGraphFuzzer::Centre, false},
    {&TGraphFuzzer::StartScrolling, false},
    {&TGraphFuzzer::StopScrolling, false},
    {&TGraphFuzzer::ClearPlot, false},
    {&TGraphFuzzer::SetFont, false},
    {&TGraphFuzzer::CallStep, false},
};

TGraphFuzzer::TGraphFuzzer(const uint8_t* data, size_t size)
    : FIn(data, size), FGraph(nullptr), FCanvas(FGraph), FServices(FGraph)
{
    FPreviousServices = SetApplicationServices(&FServices);
    FGraph.RedirectCanvas(&FCanvas);
    FGraph.AfterDraw = [this](TObject*) { ++FAfterDraws; };
    FGraph.OnScroll = [this](TObject* sender) {
        FuzzCheck(sender == &FGraph, "OnScroll with another sender");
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
    const TControlSnapshot before = Snapshot(FGraph);
    bool failed = false;
    try {
        (this->*operation.Perform)();
    } catch (const Exception&) {
        failed = true;
    }
    CheckSoundState(FGraph);
    if (!failed)
        return;
    if (operation.KeepsStateOnFailure)
        FuzzCheck(Snapshot(FGraph) == before, "a failed setter changed the control");
    CheckStillDraws();
}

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
        FGraph.DrawGraph(FCanvas, false);
    } catch (const Exception&) {
    }
    FuzzCheck(FCanvas.Clears() == clears + 1, "the control no longer draws its background");
    CheckSoundState(FGraph);
}
