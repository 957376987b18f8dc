#pragma once
// The raster canvas's fast path for the shapes a surface plot draws thousands of times:
// polygons outlined with a solid one-pixel pen and filled with a solid brush or not at all,
// and solid one-pixel lines. They are written straight into a buffer of 32-bit pixels;
// QPainter spends far longer setting up each such small shape than drawing it. Within the
// buffer the pixels are the ones QPainter picks with antialiasing off, apart from a few
// along polygon outlines, where QPainter joins the edges its own way, and the ends of lines
// drawn leftwards or upwards: QPainter draws their end pixel and leaves out the first.
//
// Which pixels a shape covers, whatever its coordinates (nothing lands outside the buffer):
// - Inside of a polygon: the pixels whose centres are inside by the even-odd rule, counting
//   the edges that cross the centre's row strictly to its left (a centre exactly on an edge
//   therefore belongs to the run of pixels that the edge closes on the right).
// - Segment: one pixel for each step along its longer axis (x when both are equally long),
//   both ends included. Across, the pixel is the one the exact line passes through where
//   it is sampled: with the segment taken from its end nearer the origin on the longer axis,
//   a segment on which the other coordinate grows is sampled at the middle of each step,
//   a tie going to the smaller coordinate; one on which it shrinks is sampled at the start
//   of each step. Either direction of drawing gives the same pixels.
// - Line: the segment from its start to its end, without the end pixel.
// - Outline of a polygon: the segments from each point to the next and from the last back
//   to the first, drawn after the inside, so the fill never paints over the outline.

#include "DevicePolygons.h"
#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/Types.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace graph3d::platform
{

class TWorkers;

// Pixels are 0xFFRRGGBB (QImage's Format_RGB32); Stride counts pixels from a row to the next.
// Only rows Top..Height-1 are drawn: a band of the picture has the picture's coordinates and
// draws the pixels the whole picture would get in its rows, and nothing else.
struct TPixelBuffer {
    uint32_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    ptrdiff_t Stride = 0;
    int32_t Top = 0;
};

// The pixel of a plain colour.
constexpr uint32_t PixelOf(TColor rgb)
{
    return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// Draws by the rule above; keeps its scratch space from call to call.
class TFastRaster
{
  public:
    TFastRaster();
    ~TFastRaster();
    TFastRaster(const TFastRaster&) = delete;
    TFastRaster& operator=(const TFastRaster&) = delete;

    // Fills the inside with `fill`, when given, then draws the outline in `pen`.
    void Polygon(const TPixelBuffer& target, std::span<const TPoint> points,
                 std::optional<uint32_t> fill, uint32_t pen);
    // The line from `from` to `to` in `pen`, without the end pixel.
    static void Line(const TPixelBuffer& target, TPoint from, TPoint to, uint32_t pen);

  private:
    struct TEdge;
    void Fill(const TPixelBuffer& target, std::span<const TPoint> points, uint32_t colour);

    std::vector<TEdge> FEdges;
    std::vector<int64_t> FCrossings;
};

// A bitmap's coordinates in device pixels, at its pixel ratio.
struct TDeviceScale {
    double Ratio = 1;

    int32_t operator()(int32_t v) const { return ToDevicePixel(v, Ratio); }
};

// A colour as a plain colour: the system colours through the palette of whoever draws.
using TColorResolver = TColor (*)(TColor);

// What a raster canvas asks of the fast path. It takes a primitive when it is on (as it is
// unless switched off) and the pen is solid and one pixel wide, and resolves a colour only
// when it changes, with the resolver it was given.
class TFastCanvasPath
{
  public:
    explicit TFastCanvasPath(TColorResolver resolve);
    ~TFastCanvasPath();
    TFastCanvasPath(const TFastCanvasPath&) = delete;
    TFastCanvasPath& operator=(const TFastCanvasPath&) = delete;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    // False when the primitive is left to the caller.
    bool Polygon(const TPixelBuffer& target, const TPen& pen, const TBrush& brush,
                 std::span<const TPoint> points);
    bool Line(const TPixelBuffer& target, const TPen& pen, TPoint from, TPoint to);
    // Whether the fast path takes primitives drawn with this pen, whatever its colour.
    bool Takes(const TPen& pen) const;
    // The list's polygons, filled with the brush (or each in its own fill colour, solid, for a
    // list with fills of its own), in horizontal bands of the buffer at the same time: each
    // band walks the polygons in order and draws only its own rows, so every pixel ends up
    // with the colour of the last polygon drawn over it, as one by one. The list's points are
    // scaled to the buffer's device pixels as they are read. Returns the colours of the last
    // polygon drawn, if any was. The room for sorting the polygons into bands comes from the
    // system (LargeBlocks.h) and is kept for the next call, which then finds its pages in
    // place instead of taking and giving back a few bytes per polygon each time; when there
    // is none, std::bad_alloc is raised before anything is drawn.
    std::optional<TPolygonColors> Polygons(const TPixelBuffer& target, const TBrush& brush,
                                           const TPolygonList& list, const TWorkers& workers,
                                           TDeviceScale scale = {});
    // The palette behind the system colours may have changed since they were resolved.
    void ForgetColours();

  private:
    struct TResolved {
        std::optional<TColor> Color;
        uint32_t Pixel = 0;
    };
    uint32_t Resolve(TResolved& resolved, TColor color) const;

    TColorResolver FResolve;
    bool FEnabled = true;
    TFastRaster FRaster;
    struct TBandRoom;
    std::unique_ptr<TBandRoom> FBands;
    TResolved FPen;
    TResolved FBrush;
};

}  // namespace graph3d::platform
