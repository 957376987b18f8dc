#pragma once
// TGraph3D: a control that draws a surface, given as data lines of equally spaced height
// samples, as a mesh of four-cornered cells in parallel projection, with axes, colour
// bands, a water level, mouse rotation, line scrolling and bitmap copies.

#include <graph3d/Graph3DApi.h>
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
struct TLineSamples;  // private to the library
}  // namespace graph3d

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
class GRAPH3D_API TGraphLine : public TObject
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
    friend struct TLineSamples;  // the mesh build reads the samples without a check per sample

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
// cells are sorted again, rebuilt or freed, of the cells as the last drawing left them (a
// later drawing's screen points, colours and distances show in the next GetTrapezes).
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
// How a cell is drawn: outlined in its colour (and filled with the background while hidden
// lines are drawn), filled and outlined in its colour, or filled in its colour and outlined
// in the data colour.
enum TCellStyle : uint8_t { csOutline = 0, csFilled = 1, csFilledOutlined = 2 };

class GRAPH3D_API TGraph3D : public TCustomControl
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
    int32_t LineCount() const;
    // Raises "Index out of bounds: I" for an index outside 0..LineCount-1.
    const TGraphLine& GetLine(int32_t Index) const;
    int32_t GetLineLength() const;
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

    // The mesh. The cells' records are made on the first GetTrapezes after a build; it
    // raises Exception when there is no room for them or for its view.
    TTrapezeRange GetTrapezes() const;
    bool GetMeshBuilt() const;
    TPoint3D GetCentre() const;
    bool GetFixedScale() const;
    void SetFixedScale(bool Value);
    float GetFixedZMin() const;
    void SetFixedZMin(float Value);
    float GetFixedZMax() const;
    void SetFixedZMax(float Value);

    // The view.
    int32_t GetTheta() const;
    void SetTheta(int32_t Value);
    int32_t GetPhi() const;
    void SetPhi(int32_t Value);
    float GetZoomX() const;
    void SetZoomX(float Value);
    float GetZoomY() const;
    void SetZoomY(float Value);
    TPoint GetPan() const;
    void SetPan(TPoint P);
    TPoint GetOrigin() const;
    TPoint3D GetEye() const;
    float GetScaleX() const;
    float GetScaleY() const;
    void Centre();

    // Colouring.
    TColor GetDataColor() const;
    void SetDataColor(TColor Value);
    TColor GetAxesColor() const;
    void SetAxesColor(TColor Value);
    bool GetUseColors() const;
    void SetUseColors(bool Value);
    // Raises "Isodose-index must be between 0 and 9" for an index outside 0..9 or
    // "Isodose-percentage must be betwenn 0 and 100"; Color clNone keeps the band's colour.
    void SetIsodose(int Index, TColor Color, float Percentage);
    // Raises "Index out of bounds: I" for an index outside 0..9.
    const TIsodose& GetIsodose(int32_t Index) const;
    TWaterMode GetWaterMode() const;
    float GetWaterLevel() const;
    // Always acts; raises "Waterlevel-percentage must be betwenn 0 and 100" and changes nothing
    // for a level outside 0..100.
    void SetWaterLevel(TWaterMode Mode, float Percentage);

    // Recalculation and drawing.
    void Paint() override;
    void ClearPlot();

    bool GetShowFrame() const;
    void SetShowFrame(bool Value);
    bool GetDrawAxes() const;
    void SetDrawAxes(bool Value);
    bool GetDrawHiddenLines() const;
    void SetDrawHiddenLines(bool Value);
    TFont& GetFont();
    void SetFont(const TFont& F);
    const std::string& GetCaption() const;
    void SetCaption(const std::string& Value);
    const std::string& GetLabelX() const;
    void SetLabelX(const std::string& Value);
    const std::string& GetLabelY() const;
    void SetLabelY(const std::string& Value);
    const std::string& GetLabelZ() const;
    void SetLabelZ(const std::string& Value);
    int8_t GetViewPercentage() const;
    // Held within 1..100, whatever the value.
    void SetViewPercentage(int Value);
    int32_t GetFirstLine() const;
    void SetFirstLine(int32_t Value);
    int32_t GetLastLine() const;
    void SetLastLine(int32_t Value);

    // Line scrolling.
    void StartScrolling();
    void StopScrolling();
    bool GetScrolling() const;
    int32_t GetScrollIndex() const;
    uint8_t GetScrollSpeed() const;
    // Held within 0..255, whatever the value.
    void SetScrollSpeed(int Value);
    bool GetIncrementalScroll() const;
    void SetIncrementalScroll(bool Value);

    // Mouse interaction.
    TMouseControl GetMouseControl() const;
    void SetMouseControl(TMouseControl Value);

    // The look of a plotting tool, each part off by default: a control left at its defaults
    // draws what it always drew. None of these setters draws; the next drawing shows them.
    //
    // The cells' style, csOutline by default. The filled styles fill the cells also while
    // DrawHiddenLines is off. Raises "Unknown cell style N" for a value outside the three.
    TCellStyle GetCellStyle() const;
    void SetCellStyle(TCellStyle Value);
    // Shading: each cell's colour (by height or the data colour) scaled by an ambient part
    // plus a Lambert part from the cell's normal and a light fixed relative to the viewer,
    // so that the shape reads without colour bands. Off by default.
    bool GetShading() const;
    void SetShading(bool Value);
    // The light's direction seen from the viewer: the azimuth in degrees clockwise from the
    // screen's up, the elevation in degrees from the screen's plane towards the viewer; by
    // default 315 and 45, from the upper left behind the eye. Raises "Light azimuth must be
    // between 0 and 360" or "Light elevation must be between -90 and 90" and changes nothing.
    float GetLightAzimuth() const;
    float GetLightElevation() const;
    void SetLight(float Azimuth, float Elevation);
    // What colours the cells by height while UseColors is on: "bands", the ten colour bands
    // (the default), or a continuous map by the normalised height of the cell's centroid,
    // clamped by the water level as the bands take it: "viridis", "cividis", "magma",
    // "inferno", "plasma", "turbo" or "gray". An unknown name raises an Exception that lists
    // the known ones and changes nothing.
    const std::string& GetColorMap() const;
    void SetColorMap(const std::string& Name);
    // The known names, "bands" first.
    static std::vector<std::string> ColorMapNames();
    // The ten bands evenly over the height range (band k up to (k + 1) × 10 percent) in
    // colours taken evenly from the map, first to last; "bands" gives a new control's bands.
    void SetIsodosesFromColorMap(const std::string& Name);
    // Missing samples: when on, a NaN height is a hole. The range, centre and normalisation
    // use the samples present only, and a cell with a missing corner is not made. All samples
    // missing, or a single value present, give "Graph3D.BuildTrapezes: Bad values: no
    // range"; an infinity remains an error. Off by default, when a NaN fails the build as it
    // always did. A change builds the mesh again at the next drawing.
    bool GetMissingValues() const;
    void SetMissingValues(bool Value);
    // Tick values in data units on the x, y and z edges of the box, in the axes colour.
    bool GetShowTicks() const;
    void SetShowTicks(bool Value);
    // A vertical colour bar at the right of the client area with the bands or the colour map
    // and ticks of height, while UseColors is on and a mesh is built; the plot is then
    // centred in the width left of it.
    bool GetShowColorBar() const;
    void SetShowColorBar(bool Value);
    // The largest zoom, with equal pixel scales across and up and within the zoom's range, at
    // which the box's corners, the axes with their labels, the ticks and the colour bar (as
    // shown) fit the client area with a margin of 4 % on each side, centred there. Builds the
    // mesh first if it is not built (raising what the build raises); keeps the angles;
    // discards a pan; draws nothing.
    void Fit();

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

    // Everything else: the fields, the pipeline's steps and its stages, private to the
    // library, so that a change inside them changes nothing a program was compiled against.
    struct TState;
    std::unique_ptr<TState> d;
};

}  // namespace graph3d
