#pragma once
// The control's private state: every field TGraph3D holds behind its one pointer, and the
// steps of building, viewing and drawing the picture. Nothing here is part of the installed
// interface, so any of it may change without a program being compiled again.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "PlatformNames.h"
#include "Workers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph3d
{

struct TView;

struct GRAPH3D_NO_EXPORT TGraph3D::TState {
    explicit TState(TGraph3D& AControl);

    // The steps of building, viewing and drawing the picture, in the order they run.
    void BuildTrapezes();
    void CalcScale();
    TView View() const;
    TPoint Project(const TPoint3D& P) const;
    void CalcEyePoint();
    static float Distance2D(const TPoint3D& A, const TPoint3D& B);
    void SortTrapezes();
    void SortKeys();
    void SetCellDistances();
    // The projection's pass over the cells also writes their colours and their distances
    // when asked, in place of AssignColors and SetCellDistances, also when it fails.
    void ProjectTrapezes(bool WithColors, bool WithDistances);
    void AssignColors();
    TColor CellColor(const TTrapeze& Cell) const;
    void Recalculate();
    void DrawGraph(TCanvas& ACanvas, bool FireAfterDraw);
    void ClearCanvas(TCanvas& ACanvas);
    void DrawFrame(TCanvas& ACanvas);
    void EraseFrame(TCanvas& ACanvas);
    void DrawCaption(TCanvas& ACanvas);
    void DrawAxisX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    void DrawAxisY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    void DrawAxisZ(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    void DrawEdgeX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    void DrawEdgeY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    void DrawAllAxes(bool InAxesColor);
    void DrawTrapezes(TCanvas& ACanvas);
    bool MouseInside() const;
    void DrawScrollStep();
    void FreeTrapezes();

    void WMSize(TMessage& Message);
    void WMLButtonDown(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void DrawAxisLine(const TPoint3D& From, const TPoint3D& To, const std::string* Label,
                      int32_t LabelDx, bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    float ClampToWater(float z) const;
    // Calls a handler through a copy of it, since the handler may destroy the control and
    // with it the event it is stored in, then tells the host (which may pass the event on
    // as a Qt signal); answers whether the control is still there.
    bool Fire(const TNotifyEvent& Event, TControlNotification Notification);

    // The control this is the state of: its size, colour, canvas and events.
    TGraph3D& Control;

    // True while the control exists. The loops and the handler calls keep a reference, so
    // that after a handler or a message pump destroyed the control they return untouched.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    int32_t FLineLength = 50;
    std::vector<std::unique_ptr<TGraphLine>> FLines;
    TCellStore FTrapezes;
    std::unique_ptr<platform::TWorkers> FWorkers;
    TPoint3D FCentre;
    bool FMeshBuilt = false;
    float FTheta = 0;
    float FPhi = 0;
    TPoint FPan;
    float FCosTheta = 0, FSinTheta = 0, FCosPhi = 0, FSinPhi = 0;
    float FScaleX = 0.5f, FScaleY = 0.5f;
    int8_t FViewPercentage = 100;
    TPoint3D FEye;
    bool FSizeChanged = false, FPanChanged = false, FAngleChanged = false;
    bool FWaterChanged = false, FColorsChanged = false;
    TPoint FOrigin;
    TMouseControl FMouseControl = mcNone;
    TPoint FLastMouse;
    bool FMouseDown = false;
    bool FPreviewShown = false;
    bool FScrolling = false;
    bool FScrollInterrupted = false;
    int32_t FScrollIndex = 0;
    uint8_t FScrollSpeed = 0;
    bool FIncrementalScroll = true;
    std::string FCaption;
    // Constructed from the literals rather than assigned them: g++ 12 reports a false
    // -Wrestrict for assigning short literals to strings in optimised builds.
    std::string FLabelX{"X"}, FLabelY{"Y"};
    std::string FLabelZ{"Val"};
    TColor FAxesColor = clBlue;
    TColor FDataColor = clBlack;
    bool FShowFrame = true;
    bool FDrawAxes = true;
    bool FDrawHiddenLines = true;
    float FZoomX = 0.55f, FZoomY = 0.55f;
    int32_t FFirstLine = -10, FLastLine = -9;
    bool FUseColors = false;
    std::array<TIsodose, 10> FIsodoses;
    TWaterMode FWaterMode = wmNone;
    float FWaterLevel = 95.0f;
    bool FFixedScale = false;
    float FFixedZMin = 0, FFixedZMax = 0;
    std::string FLabelZBase{"Val"};
};

}  // namespace graph3d
