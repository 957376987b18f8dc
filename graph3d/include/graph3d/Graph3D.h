#pragma once
// TGraph3D: a control that draws a surface, given as data lines of equally spaced height
// samples, as a mesh of four-cornered cells in parallel projection, with axes, colour
// bands, a water level, mouse rotation, line scrolling and bitmap copies.

#include <graph3d/platform/Controls.h>
#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/SysUtils.h>
#include <graph3d/platform/Types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace graph3d
{
class TCellStore;  // private to the library
struct TView;
}  // namespace graph3d
namespace graph3d::platform
{
class TWorkers;  // private to the libraries
}  // namespace graph3d::platform

// The libraries are built with hidden visibility; what this header declares is their interface.
#pragma GCC visibility push(default)

namespace graph3d
{

struct TPoint3D {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

inline TPoint3D Point3D(float x, float y, float z)
{
    return TPoint3D{x, y, z};
}

// One row of the surface: Count height samples at evenly spaced ground positions from
// StartPoint to EndPoint (only their x and y are used).
class TGraphLine : public TObject
{
  public:
    // Raises "Cannot create a TGraphLine with N value(s)" when N < 2.
    explicit TGraphLine(int32_t N);
    ~TGraphLine() override;
    TGraphLine(const TGraphLine&) = delete;
    TGraphLine& operator=(const TGraphLine&) = delete;

    int32_t GetCount() const { return Count; }
    // The indexed operations raise "Index out of bounds: I" for an index outside 0..Count-1.
    float GetValue(int32_t Index) const;
    void SetValue(int32_t Index, float Value);
    float GetX(int32_t Index) const;
    float GetY(int32_t Index) const;

    TPoint3D StartPoint;
    TPoint3D EndPoint;

  private:
    friend class TGraph3D;  // the mesh build reads the samples without a check per sample

    void CheckIndex(int32_t Index) const;

    int32_t Count;
    std::unique_ptr<float[]> FValues;
};

// One mesh cell. Corners: 0 = line k sample i, 1 = line k sample i+1,
// 2 = line k+1 sample i+1, 3 = line k+1 sample i; Screen keeps that order.
struct TTrapeze {
    TPoint3D Corners[4];
    TPoint Screen[4];
    int32_t Line;
    int32_t Sample;  // index of the first of the two samples the cell spans (fills padding)
    double Distance;
    TPoint3D Centroid;
    TColor Color;
};

// The cells in depth order, nearest first once sorted: a read-only view, valid until the
// cells are sorted again, rebuilt or freed.
using TTrapezeRange = std::span<const std::reference_wrapper<const TTrapeze>>;

struct TIsodose {
    float Percentage;
    TColor Color;
};

// Where a grid's samples lie on the ground along one direction: the first sample at From,
// the last at To, the others evenly between.
struct TGroundRange {
    float From;
    float To;
};

enum TMouseControl : uint8_t { mcNone = 0, mcMove = 1, mcRotate = 2, mcZoom = 3 };
enum TWaterMode : uint8_t { wmNone = 0, wmAbove = 1, wmBelow = 2 };

class TGraph3D : public TCustomControl
{
  public:
    explicit TGraph3D(TComponent* AOwner);
    ~TGraph3D() override;

    TNotifyEvent AfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnStopScrolling;

    // Data lines. AddLine takes ownership only when it accepts the line; a line of the
    // wrong length raises "Given line does not match: wrong length" and stays with the caller.
    void AddLine(std::unique_ptr<TGraphLine>&& Line);
    int32_t LineCount() const { return static_cast<int32_t>(FLines.size()); }
    // Raises "Index out of bounds: I" for an index outside 0..LineCount-1.
    const TGraphLine& GetLine(int32_t Index) const;
    int32_t GetLineLength() const { return FLineLength; }
    // Replaces the lines with a grid: Rows lines of Columns samples, taken row by row from
    // Samples, line k at y = k and sample i at x = i unless the ground ranges say otherwise.
    // The lines are made and added as AddLine adds them, with their messages; Samples must
    // hold Rows x Columns values ("Given data does not match: ..."). Every line is made
    // before the old ones go, so a failure leaves the lines as they were (only memory running
    // out while the new lines are handed over leaves none). No rows at all is ClearAll.
    void SetData(int32_t Rows, int32_t Columns, std::span<const float> Samples,
                 std::optional<TGroundRange> XRange = std::nullopt,
                 std::optional<TGroundRange> YRange = std::nullopt);
    // Each gives the memory back, not only the contents.
    void FreeLines();
    void ClearAll();

    // The mesh.
    TTrapezeRange GetTrapezes() const;
    bool GetMeshBuilt() const { return FMeshBuilt; }
    TPoint3D GetCentre() const { return FCentre; }
    bool GetFixedScale() const { return FFixedScale; }
    void SetFixedScale(bool Value) { FFixedScale = Value; }
    float GetFixedZMin() const { return FFixedZMin; }
    void SetFixedZMin(float Value) { FFixedZMin = Value; }
    float GetFixedZMax() const { return FFixedZMax; }
    void SetFixedZMax(float Value) { FFixedZMax = Value; }

    // The view.
    int32_t GetTheta() const;
    void SetTheta(int32_t Value);
    int32_t GetPhi() const;
    void SetPhi(int32_t Value);
    float GetZoomX() const { return FZoomX; }
    void SetZoomX(float Value);
    float GetZoomY() const { return FZoomY; }
    void SetZoomY(float Value);
    TPoint GetPan() const { return FPan; }
    void SetPan(TPoint P);
    TPoint GetOrigin() const { return FOrigin; }
    TPoint3D GetEye() const { return FEye; }
    float GetScaleX() const { return FScaleX; }
    float GetScaleY() const { return FScaleY; }
    void Centre();

    // Colouring.
    TColor GetDataColor() const { return FDataColor; }
    void SetDataColor(TColor Value);
    TColor GetAxesColor() const { return FAxesColor; }
    void SetAxesColor(TColor Value);
    bool GetUseColors() const { return FUseColors; }
    void SetUseColors(bool Value);
    // Raises "Isodose-index must be between 0 and 9" or
    // "Isodose-percentage must be betwenn 0 and 100"; Color clNone keeps the band's colour.
    void SetIsodose(uint8_t Index, TColor Color, float Percentage);
    // Raises "Index out of bounds: I" for an index outside 0..9.
    const TIsodose& GetIsodose(int32_t Index) const;
    TWaterMode GetWaterMode() const { return FWaterMode; }
    float GetWaterLevel() const { return FWaterLevel; }
    // Always acts; raises "Waterlevel-percentage must be betwenn 0 and 100" and changes nothing
    // for a level outside 0..100.
    void SetWaterLevel(TWaterMode Mode, float Percentage);

    // Recalculation and drawing.
    void Paint() override;
    void ClearPlot();

    bool GetShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    bool GetDrawAxes() const { return FDrawAxes; }
    void SetDrawAxes(bool Value);
    bool GetDrawHiddenLines() const { return FDrawHiddenLines; }
    void SetDrawHiddenLines(bool Value);
    TFont& GetFont();
    void SetFont(const TFont& F);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    const std::string& GetLabelX() const { return FLabelX; }
    void SetLabelX(const std::string& Value);
    const std::string& GetLabelY() const { return FLabelY; }
    void SetLabelY(const std::string& Value);
    const std::string& GetLabelZ() const { return FLabelZ; }
    void SetLabelZ(const std::string& Value);
    int8_t GetViewPercentage() const { return FViewPercentage; }
    void SetViewPercentage(int8_t Value);
    int32_t GetFirstLine() const { return FFirstLine; }
    void SetFirstLine(int32_t Value);
    int32_t GetLastLine() const { return FLastLine; }
    void SetLastLine(int32_t Value);

    // Line scrolling.
    void StartScrolling();
    void StopScrolling();
    bool GetScrolling() const { return FScrolling; }
    int32_t GetScrollIndex() const { return FScrollIndex; }
    uint8_t GetScrollSpeed() const { return FScrollSpeed; }
    void SetScrollSpeed(uint8_t Value) { FScrollSpeed = Value; }
    bool GetIncrementalScroll() const { return FIncrementalScroll; }
    void SetIncrementalScroll(bool Value) { FIncrementalScroll = Value; }

    // Mouse interaction.
    TMouseControl GetMouseControl() const { return FMouseControl; }
    void SetMouseControl(TMouseControl Value);

    // The threads that share the work on large grids inside each call: by default the cores
    // the process may run on; 1 runs every step on the calling thread alone. A value below 1
    // counts as 1. The picture, the cells and their order are the same for every count.
    int32_t GetThreadCount() const;
    void SetThreadCount(int32_t Value);

    // A new bitmap of the visible size with the current view, owned by the caller.
    std::unique_ptr<TBitmap> CopyToBitmap(bool InWhite);
    // The full picture, as CopyToBitmap draws it (AfterDraw is not fired), on any canvas:
    // the picture export draws vector files this way.
    void DrawPicture(TCanvas& ACanvas);

    void WndProc(TMessage& Message) override;

  private:
    friend class TGraph3DInspector;  // the tests' and the fuzz target's way in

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
    void ProjectTrapezes();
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
    // Calls a handler in place (the event holds on to it while it runs, so the handler may
    // reassign the event or destroy the control and with it the event), then tells the host
    // (which may pass the event on as a Qt signal); answers whether the control is still there.
    bool Fire(const TNotifyEvent& Event, TControlNotification Notification);

    // True while the control exists. The loops and the handler calls keep a reference, so
    // that after a handler or a message pump destroyed the control they return untouched.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    int32_t FLineLength;
    std::vector<std::unique_ptr<TGraphLine>> FLines;
    std::unique_ptr<TCellStore> FTrapezes;
    std::unique_ptr<platform::TWorkers> FWorkers;
    TPoint3D FCentre;
    bool FMeshBuilt;
    float FTheta = 0;
    float FPhi = 0;
    TPoint FPan;
    float FCosTheta = 0, FSinTheta = 0, FCosPhi = 0, FSinPhi = 0;
    float FScaleX, FScaleY;
    int8_t FViewPercentage;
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
    std::string FLabelX, FLabelY;
    std::string FLabelZ;
    TColor FAxesColor;
    TColor FDataColor;
    bool FShowFrame;
    bool FDrawAxes;
    bool FDrawHiddenLines;
    float FZoomX, FZoomY;
    int32_t FFirstLine, FLastLine;
    bool FUseColors;
    std::array<TIsodose, 10> FIsodoses;
    TWaterMode FWaterMode = wmNone;
    float FWaterLevel = 0;
    bool FFixedScale = false;
    float FFixedZMin = 0, FFixedZMax = 0;
    std::string FLabelZBase;
};

}  // namespace graph3d

#pragma GCC visibility pop
