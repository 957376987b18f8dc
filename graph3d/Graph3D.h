#pragma once
// TGraph3D: a control that draws a surface, given as data lines of equally spaced height
// samples, as a mesh of four-cornered cells in parallel projection, with axes, colour
// bands, a water level, mouse rotation, line scrolling and bitmap copies.

#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Types.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TPoint3D {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

inline TPoint3D Point3D(float x, float y, float z) { return TPoint3D{x, y, z}; }

// One row of the surface: Count height samples at evenly spaced ground positions from
// StartPoint to EndPoint (only their x and y are used).
class TGraphLine : public TObject {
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

// The cells in depth order: a view of the cell store through a compact list of
// (distance, cell) keys. The depth sort reorders only the keys, as a list of references
// would be reordered, and never moves the cells themselves.
class TTrapezeList {
public:
    struct TDepthKey {
        int32_t Distance;  // the cell's single distance, as an integer ordered as the floats are
        uint32_t Cell;     // its place in the cell store
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TTrapeze;
        using difference_type = std::ptrdiff_t;
        using pointer = const TTrapeze*;
        using reference = const TTrapeze&;

        const_iterator() = default;
        reference operator*() const { return (*FList)[FIndex]; }
        pointer operator->() const { return &(*FList)[FIndex]; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator+=(difference_type n)
        {
            FIndex = static_cast<size_t>(static_cast<difference_type>(FIndex) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        const_iterator& operator++() { return *this += 1; }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
        const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.FIndex) - static_cast<difference_type>(b.FIndex);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.FIndex == b.FIndex;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b)
        {
            return a.FIndex <=> b.FIndex;
        }

    private:
        friend class TTrapezeList;
        const_iterator(const TTrapezeList* List, size_t Index) : FList(List), FIndex(Index) {}
        const TTrapezeList* FList = nullptr;
        size_t FIndex = 0;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    TTrapezeList() = default;
    // Not copyable, so that a copy meant as a snapshot cannot silently follow later sorts:
    // ToVector takes one.
    TTrapezeList(const TTrapezeList&) = delete;
    TTrapezeList& operator=(const TTrapezeList&) = delete;

    size_t size() const { return FOrder.size(); }
    bool empty() const { return FOrder.empty(); }
    // The I-th cell in depth order, nearest first once sorted.
    const TTrapeze& operator[](size_t I) const { return FCells[FOrder[I].Cell]; }
    const TTrapeze& front() const { return (*this)[0]; }
    const TTrapeze& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::vector<TTrapeze> ToVector() const { return std::vector<TTrapeze>(begin(), end()); }

private:
    friend class TGraph3D;
    friend class TGraph3DInspector;

    // Takes the cells in the order given, which becomes the depth order.
    void Assign(std::vector<TTrapeze>&& Cells);
    void Clear();

    std::vector<TTrapeze> FCells;  // in the order the mesh built them
    std::vector<TDepthKey> FOrder;
    // The cells' centroids on the ground, x and y, in the store's order: all the sort reads,
    // an eighth of a pass over the cells.
    std::vector<float> FGround;
};

struct TIsodose {
    float Percentage;
    TColor Color;
};

enum TMouseControl : uint8_t { mcNone = 0, mcMove = 1, mcRotate = 2, mcZoom = 3 };
enum TWaterMode : uint8_t { wmNone = 0, wmAbove = 1, wmBelow = 2 };

class TGraph3D : public TCustomControl {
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
    const TGraphLine& GetLine(int32_t Index) const { return *FLines.at(static_cast<size_t>(Index)); }
    int32_t GetLineLength() const { return FLineLength; }
    void FreeLines();
    void FreeTrapezes();
    void ClearAll();

    // The mesh.
    void BuildTrapezes();
    const TTrapezeList& GetTrapezes() const { return FTrapezes; }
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
    void CalcScale();
    void Centre();
    TPoint Project(const TPoint3D& P) const;
    void CalcEyePoint();
    static float Distance2D(const TPoint3D& A, const TPoint3D& B);
    void SortTrapezes();
    void ProjectTrapezes();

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
    const TIsodose& GetIsodose(int32_t Index) const { return FIsodoses.at(static_cast<size_t>(Index)); }
    void AssignColors();
    TWaterMode GetWaterMode() const { return FWaterMode; }
    float GetWaterLevel() const { return FWaterLevel; }
    // Always acts; raises "Waterlevel-percentage must be betwenn 0 and 100" and changes nothing
    // for a level outside 0..100.
    void SetWaterLevel(TWaterMode Mode, float Percentage);

    // Recalculation and drawing.
    void Recalculate();
    void Paint() override;
    void DrawGraph(TCanvas& ACanvas, bool FireAfterDraw);
    void ClearCanvas(TCanvas& ACanvas);
    void ClearPlot();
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
    bool MouseInside() const;
    bool GetScrolling() const { return FScrolling; }
    int32_t GetScrollIndex() const { return FScrollIndex; }
    uint8_t GetScrollSpeed() const { return FScrollSpeed; }
    void SetScrollSpeed(uint8_t Value) { FScrollSpeed = Value; }
    bool GetIncrementalScroll() const { return FIncrementalScroll; }
    void SetIncrementalScroll(bool Value) { FIncrementalScroll = Value; }

    // Mouse interaction.
    TMouseControl GetMouseControl() const { return FMouseControl; }
    void SetMouseControl(TMouseControl Value);

    // A new bitmap of the visible size with the current view, owned by the caller.
    std::unique_ptr<TBitmap> CopyToBitmap(bool InWhite);

    void WndProc(TMessage& Message) override;

private:
    friend class TGraph3DInspector;  // tests read the change flags and drag state

    void WMSize(TMessage& Message);
    void WMLButtonDown(TMessage& Message);
    void WMMouseMove(TMessage& Message);
    void WMLButtonUp(TMessage& Message);
    void DrawAxisLine(const TPoint3D& From, const TPoint3D& To, const std::string* Label,
                      int32_t LabelDx, bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas);
    float ClampToWater(float z) const;
    // Calls a handler through a copy of it, since the handler may destroy the control and
    // with it the event it is stored in; answers whether the control is still there.
    bool Fire(const TNotifyEvent& Event);

    // True while the control exists. The loops and the handler calls keep a reference, so
    // that after a handler or a message pump destroyed the control they return untouched.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    int32_t FLineLength;
    std::vector<std::unique_ptr<TGraphLine>> FLines;
    TTrapezeList FTrapezes;
    // The normalised samples, line by line, which the cells' corners repeat: the projection
    // maps each once and hands the screen points to the up to four cells that share it.
    std::vector<TPoint3D> FVertices;
    size_t FVertexRowLength = 0;  // samples per line when the mesh was built
    std::vector<TPoint> FVertexScreen;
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
