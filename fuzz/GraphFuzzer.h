#pragma once
// Runs one fuzz input on a fresh headless control: the bytes are read as a sequence of
// operations (add lines, set any property, resize, mouse messages, draw, recalculate,
// copy, centre, scroll with operations running inside the loop's message pump, show the
// control in the Qt host widget and send that widget mouse, leave, resize and paint
// events, destroy the control or the widget in either order, arm a handler to throw or to
// destroy), and the invariants are checked after each one. A destroyed control is replaced
// by a fresh one, so the run goes on. A broken invariant aborts the run.

#include "CheckingCanvas.h"
#include "FuzzInput.h"
#include "ScriptedHost.h"
#include "ScriptedServices.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ControlHost.h>

#include <QPointer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace graph3d
{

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
    static constexpr int32_t MaxControls = 8;

    // What an armed handler does once it has run its operations.
    enum THandlerAction : uint8_t {
        haNone,
        haThrowException,
        haThrowStdError,  // a std::exception that is not the platform's Exception
        haThrowForeign,   // something that is no std::exception at all
        haDestroyControl,
        haDestroyWidget,
        haDestroyControlThenWidget,
        haDestroyWidgetThenControl,
        haCount
    };
    enum THandler : uint8_t { hdAfterDraw, hdOnScroll, hdOnStopScrolling, hdCount };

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
    std::unique_ptr<TGraph3D> MakeControl();
    // Destroys the control and goes on with a fresh one (while the run may make more).
    void ReplaceControl();
    void DestroyWidgetNow();
    // Performs the action armed for `handler`, once.
    void Act(THandler handler);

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
    void SetLook();
    void Fit();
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
    void DestroyControl();
    void Widget();
    void ArmHandler();

    TFuzzInput FIn;
    TScriptedHost FHost;  // outlives the control, which detaches from it when destroyed
    std::unique_ptr<TGraph3D> FGraph;
    TCheckingCanvas FCanvas;
    TScriptedServices FServices;
    platform::TApplicationServices* FPreviousServices;
    int32_t FOperations = 0;
    int32_t FPumpDepth = 0;
    // A single step of the recalculation (or Centre) was called on its own, which may
    // legitimately leave cells behind the settings until the next rebuild.
    bool FSingleSteps = false;
    // AfterDraw events, by the depth of the operation whose call fired them.
    std::array<int32_t, MaxPumpDepth + 1> FAfterDraws{};
    int32_t FControlsMade = 1;
    // Counts the controls replaced, to tell whether an operation still sees the same one.
    int32_t FGeneration = 0;
    // The Qt host widget, hidden, once an operation made one; it may show another control
    // or none, and any call may destroy it.
    QPointer<TControlHost> FWidget;
    // Widgets destroyed from within their own paint event, where Qt allows only a
    // deferred deletion.
    std::vector<QPointer<TControlHost>> FDoomed;
    int32_t FWidgetPaints = 0;
    std::array<THandlerAction, hdCount> FArmed{};
    bool FTearingDown = false;
};

}  // namespace graph3d
