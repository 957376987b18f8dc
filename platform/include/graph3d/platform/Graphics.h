#pragma once
// Drawing: pen, brush and font state, the abstract canvas the controls draw on, and
// off-screen bitmaps with a raster canvas of their own.

#include <graph3d/platform/PlatformApi.h>
#include <graph3d/platform/Types.h>

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace graph3d::platform
{

enum TPenStyle : uint8_t { psSolid, psDash };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int32_t Width = 1;
    friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// A font description. An empty Name means the platform's default user-interface font;
// Height is in pixels, negative for the character height without internal leading.
struct TFont {
    std::string Name;
    int32_t Height = -11;
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    friend bool operator==(const TFont&, const TFont&) = default;
};

class TBitmap;
// Private to the libraries: a bitmap's implementation (Qt programs reach its picture through
// QtBridge.h), and the threads of the control that draws.
struct TBitmapImpl;
class TWorkers;

// A polygon's colours in a TPolygonList: its outline's, and its inside's where the list fills
// each polygon in a colour of its own.
struct TPolygonColors {
    TColor Pen = clBlack;
    TColor Fill = clBlack;
};

// Room for a polygon's points that a list makes as they are asked for.
using TPolygonRoom = std::array<TPoint, 4>;

// A sequence of polygons, each outlined in a pen colour of its own, for TCanvas::Polygons.
// Item may be called from several threads at once and more than once for the same index.
class GRAPH3D_PLATFORM_API TPolygonList
{
  public:
    virtual ~TPolygonList() = default;
    virtual size_t Count() const = 0;
    // Whether the I-th polygon is drawn at all; if it is, its points and its colours. A list
    // that keeps no points of its own writes up to four into Room, which Points then refers
    // to: they stay valid while Room does.
    virtual bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
                      TPolygonRoom& Room) const = 0;
    // Whether every polygon is filled solid in its own Fill colour rather than with the
    // canvas's brush.
    virtual bool OwnFills() const { return false; }
    // A hint that Item(I) is asked for soon, so that its memory can be fetched early; I may
    // lie beyond the end of the list.
    virtual void Prefetch(size_t /*I*/) const {}
    // A second hint, for a polygon asked for sooner than Prefetch's: a list that reaches a
    // polygon's memory through what Prefetch fetched fetches the rest here.
    virtual void PrefetchNear(size_t /*I*/) const {}

    // One polygon as Item gives it.
    // Points may refer to Room: an entry is read where Items wrote it, never copied.
    struct TEntry {
        std::span<const TPoint> Points;
        TPolygonColors Colors;
        bool Drawn = false;
        TPolygonRoom Room{};
    };
    // The polygons from First on, as Item gives them, as many as Out holds and the list has
    // (the number returned): for a loop that takes them in order, one call for many. By
    // default Item for each, with the Prefetch hint for the polygon as far ahead as Out is
    // long.
    virtual size_t Items(size_t First, std::span<TEntry> Out) const;
};

// Draws with whatever pen, brush and font it holds: callers set state, then call primitives.
class GRAPH3D_PLATFORM_API TCanvas
{
  public:
    virtual ~TCanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    TPoint PenPos() const { return FPenPos; }

    // Fills the rectangle (right and bottom excluded) with the brush; no outline.
    virtual void FillRect(const TRect& r) = 0;
    virtual void MoveTo(int32_t x, int32_t y) { FPenPos = TPoint{x, y}; }
    // A line with the pen from the pen position to (x, y), the end pixel excluded.
    virtual void LineTo(int32_t x, int32_t y) = 0;
    // A closed outline through the points, drawn with the pen and filled with the brush.
    virtual void Polygon(std::span<const TPoint> points) = 0;
    // The list's polygons in order, each as Polygon draws it with the pen colour set to the
    // polygon's own (and, for a list with fills of its own, the brush solid in the polygon's
    // fill colour); the pen and the brush keep the colours of the last one drawn. A canvas may
    // share the work between the drawing control's workers inside this call where the pixels
    // come out the same.
    virtual void Polygons(const TPolygonList& List, const TWorkers& Workers);
    // Text with its top-left corner at (x, y), in the font's colour; the brush fills the
    // text background unless its style is bsClear.
    virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
    // The width and height in pixels that TextOut gives the text in the current font.
    virtual TPoint TextExtent(const std::string& text) = 0;
    // The area drawing can reach.
    virtual TRect ClipRect() const = 0;
    // Copies `source` from `sourceRect` into `dest`, painting every pixel of `color` in
    // the brush colour instead.
    virtual void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                           TColor color) = 0;

  protected:
    TPoint FPenPos;
};

// An off-screen picture with its own raster canvas. Pixels are kept as 32-bit RGB.
//
// A bitmap may hold more pixels than its size: with a pixel ratio above 1 (a high-density
// screen's device pixel ratio) it has PixelRatio() device pixels for each of its own along
// each side. Its size, the canvas's coordinates and ClipRect stay in its own pixels; the
// canvas draws every shape scaled to the device pixels, one-pixel lines one device pixel
// wide and text at the device's resolution.
class GRAPH3D_PLATFORM_API TBitmap : public TObject
{
  public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    int32_t Width() const;
    int32_t Height() const;
    // Re-creates the picture at the new size; the canvas keeps its pen, brush and font.
    void SetSize(int32_t width, int32_t height);
    void SetWidth(int32_t width) { SetSize(width, Height()); }
    void SetHeight(int32_t height) { SetSize(Width(), height); }

    // Device pixels per pixel of the bitmap, 1 unless set; from 1 to 16. Changing it keeps
    // the picture, scaled, until it is drawn again.
    double PixelRatio() const;
    void SetPixelRatio(double ratio);

    TCanvas& Canvas();
    const TCanvas& Canvas() const;

    // The colour of one pixel as a plain TColor; (x, y) must lie inside. With a pixel
    // ratio above 1, the colour of the top-left device pixel of the pixel.
    TColor Pixel(int32_t x, int32_t y) const;
    bool Empty() const { return Width() == 0 || Height() == 0; }

    // Copies the pixels and the pixel ratio (not the canvas state) of another bitmap.
    void Assign(const TBitmap& other);

    // Called after every primitive drawn on the canvas; a host uses it to schedule a blit.
    void SetOnChange(std::function<void()> onChange);

  private:
    friend struct TBitmapImpl;
    std::unique_ptr<TBitmapImpl> d;
};

}  // namespace graph3d::platform

// The drawing names the control's interface takes and gives, also as graph3d::... (see the
// README).
namespace graph3d
{
using platform::bsClear;
using platform::bsSolid;
using platform::psDash;
using platform::psSolid;
using platform::TBitmap;
using platform::TBrush;
using platform::TBrushStyle;
using platform::TCanvas;
using platform::TFont;
using platform::TPen;
using platform::TPenStyle;
using platform::TPolygonColors;
using platform::TPolygonList;
}  // namespace graph3d
