#pragma once
// Runs one fuzz input on a fresh headless control: the bytes are read as a sequence of
// operations (add lines, set any property, resize, mouse messages, draw, recalculate,
// copy, centre, scroll with operations running inside the loop's message pump), and the
// invariants are checked after each one. A broken invariant aborts the run.

#include "CheckingCanvas.h"
#include "FuzzInput.h"
#include "ScriptedHost.h"
#include "ScriptedServices.h"

#include <graph3d/Graph3D.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace graph3d {

class TGraphFuzzer
{
  public:
    TGraphFuzzer(const uint8_t* data, size_t size);
    ~TGraphFuzzer();
    TGraphFuzzer(const TGraphFuzzer&) = delete;
    TGraphFuzzer& operator=(const TGraphFuzzer&) = delete;

    void Run();

    // Lists every operation and failure on stderr, to follow what an input does.
    static bool Tracing;

  private:
    static constexpr int32_t MaxOperations = 64;
    static constexpr int32_t MaxPumpDepth = 3;
    static constexpr int32_t MaxLines = 48;
    static constexpr int64_t MaxArea = int64_t{1} << 19;

    struct TOperation {
        const char* Name;
        void (TGraphFuzzer::*Perform)();
        // A failure of this operation must leave the published state unchanged.
        bool KeepsStateOnFailure;
    };
    static const TOperation Operations[];

    void Step();
    void Pump();
    void CheckStillDraws();

    // The operations, one per input opcode.
    void AddLine();
    void AddGrid();
    void SetTheta();
    void SetPhi();
    void SetZoom();
    void SetPan();
    void SetIsodose();
    void SetWaterLevel();
    void SetColour();
    void SetSwitch();
    void SetText();
    void SetViewPercentage();
    void SetLineRange();
    void SetFixedRange();
    void SetScrollSpeed();
    void SetMouseControl();
    void Resize();
    void SendMessage();
    void Drag();
    void DrawGraph();
    void Paint();
    void Recalculate();
    void CopyToBitmap();
    void CompareCopy();
    void Centre();
    void StartScrolling();
    void StopScrolling();
    void ClearPlot();
    void SetFont();
    void SetParent();
    void Redirect();
    void CallStep();

    TFuzzInput FIn;
    TScriptedHost FHost;  // outlives the control, which detaches from it when destroyed
    TGraph3D FGraph;
    TCheckingCanvas FCanvas;
    TScriptedServices FServices;
    TApplicationServices* FPreviousServices;
    int32_t FOperations = 0;
    int32_t FPumpDepth = 0;
    // A single step of the recalculation (or Centre) was called on its own, which may
    // legitimately leave cells behind the settings until the next rebuild.
    bool FSingleSteps = false;
    // AfterDraw events, by the depth of the operation whose call fired them.
    std::array<int32_t, MaxPumpDepth + 1> FAfterDraws{};
};

}  // namespace graph3d
