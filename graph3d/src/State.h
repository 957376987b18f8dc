#pragma once
// The control's private state: every field TGraph3D holds behind its one pointer, and the
// steps of building, viewing and drawing the picture. Nothing here is part of the installed
// interface, so any of it may change without a program being compiled again.

#include <graph3d/Graph3D.h>

#include "Axes.h"
#include "CellStore.h"
#include "ColorBar.h"
#include "ColorMaps.h"
#include "Colouring.h"
#include "Mesh.h"
#include "PlatformNames.h"
#include "Shading.h"
#include "View.h"
#include "Workers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace graph3d
{

// Stores `Value` in `Field` unless the field holds it already, and says whether it did: a
// setter given its current value does nothing, so marks nothing stale.
template <typename T> bool StoreChanged(T& Field, const T& Value)
{
    if (Value == Field)
        return false;
    Field = Value;
    return true;
}

struct GRAPH3D_NO_EXPORT TGraph3D::TState {
    explicit TState(TGraph3D& AControl);

    // The steps of building, viewing and drawing the picture, in the order they run. The
    // work is done by the stages (the mesh build, the cell store, the view, the colouring,
    // the axis lines); the steps hand them the state's fields and commit what they return.
    void BuildTrapezes();
    void CalcScale();
    TView View() const;
    TPoint Project(const TPoint3D& P) const;
    void CalcEyePoint();
    // The depth order from the eye; the cells' own distances are SetCellDistances's.
    void SortTrapezes();
    void SetCellDistances();
    // The cells' screen outlines, and what Also asks for in the same pass.
    void ProjectTrapezes(const TCellStore::TAlso& Also);
    TWater Water() const;
    TColouring Colouring() const;
    void AssignColors();
    void Recalculate();
    void DrawGraph(TCanvas& ACanvas, bool FireAfterDraw);
    void ClearCanvas(TCanvas& ACanvas);
    void DrawFrame(TCanvas& ACanvas);
    void EraseFrame(TCanvas& ACanvas);
    void DrawCaption(TCanvas& ACanvas);
    void DrawAxisLine(const TAxisLine& Line, bool InAxesColor, TPenStyle PenStyle,
                      TCanvas& ACanvas);
    const std::string* LabelOf(TAxisLabel Label) const;
    void DrawAllAxes(bool InAxesColor);
    void DrawTrapezes(TCanvas& ACanvas);
    // The look's additions to the picture, drawn over the surface and its axes.
    void DrawTicks(TCanvas& ACanvas);
    void DrawColorBar(TCanvas& ACanvas);
    // The colour bar as it is shown, measured on the canvas given; none when it is not shown.
    std::optional<TColorBarLayout> ColorBar(TCanvas& ACanvas) const;
    // The width the plot is centred in: left of the colour bar when that is shown.
    int32_t PlotWidth();
    // The rectangles of the axes' own labels as DrawAxisLine writes them.
    std::vector<TRect> AxisLabelRects(TCanvas& ACanvas) const;
    void Fit();
    bool MouseInside() const;
    void DrawScrollStep();
    void FreeTrapezes();

    void WMSize(TMessage& Message);
    void WMLButtonDown(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    // Calls a handler through a copy of it, since the handler may destroy the control and
    // with it the event it is stored in, then tells the host (which may pass the event on
    // as a Qt signal); answers whether the control is still there.
    bool Fire(const TNotifyEvent& Event, TControlNotification Notification);

    // The control this is the state of: its size, colour, canvas and events.
    TGraph3D& Control;

#if defined(GRAPH3D_ABI_CHECK_PADDING)
    // A private member of the package test of the ABI: it moves every field after it.
    std::array<char, 4096> FAbiCheckPadding{};
#endif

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

    // The look's additions, each off by default.
    TCellStyle FCellStyle = csOutline;
    bool FShading = false;
    float FLightAzimuth = DefaultLightAzimuth, FLightElevation = DefaultLightElevation;
    TColorMap FColorMap = FindColorMap(BandsColorMap);
    std::string FColorMapName{BandsColorMap};
    bool FMissingValues = false;
    bool FShowTicks = false;
    bool FShowColorBar = false;
    // The ranges the built mesh is normalised by, for the ticks and the colour bar.
    TMeshBox FMeshBox;
};

}  // namespace graph3d
