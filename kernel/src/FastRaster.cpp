#include "FastRaster.h"

#include "LargeBlocks.h"
#include "Workers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <utility>
#include <vector>

namespace graph3d::platform
{

namespace
{

// A step count times a slope's numerator can exceed 64 bits for far-away points.
__extension__ typedef __int128 Wide;

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b)
{
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The same in 64 bits. Most quotients on the drawing path are -1, 0 or 1, and those need no
// division.
int64_t FloorDiv(int64_t a, int64_t b)
{
    if (a >= -b && a < 2 * b)
        return int64_t{a >= b} - int64_t{a < 0};
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// floor((a + n * b) / c) for c > 0 and n = n0, n0 + 1, ...: exact, by carrying the remainder.
class TFloorWalk
{
  public:
    TFloorWalk(int64_t a, int64_t b, int64_t c, int64_t n0) : FDivisor(c)
    {
        const Wide numerator = Wide(a) + Wide(b) * n0;
        const auto narrow = static_cast<int64_t>(numerator);
        FValue = narrow == numerator ? FloorDiv(narrow, c)
                                     : static_cast<int64_t>(FloorDiv(numerator, Wide(c)));
        FRest = static_cast<int64_t>(numerator - Wide(FValue) * c);
        FWhole = FloorDiv(b, c);
        FPart = b - FWhole * c;
    }

    int64_t Value() const { return FValue; }

    // Without a branch: whether the remainder carries is as good as random.
    void Step()
    {
        FRest += FPart;
        const int64_t carry = FRest >= FDivisor;
        FValue += FWhole + carry;
        FRest -= carry * FDivisor;
    }

  private:
    int64_t FValue, FRest, FWhole, FPart, FDivisor;
};

// ceil(a / b) for b > 0.
Wide CeilDiv(Wide a, Wide b)
{
    return -FloorDiv(-a, b);
}

// The segment's pixels, both ends included unless `withoutEnd` leaves out the one at `to`;
// `clip` may be false only when both ends lie in the buffer. Taken from its end nearer the
// origin on the longer axis, step n has its pixel across at
// floor((offset + 2n * rise) / (2 * length)) from that end, with offset = rise - 1 when
// rising (the middle of the step, ties downwards) and 0 otherwise (the start of the step).
// That is monotonic in n, so the steps whose pixels lie in the buffer are one range, found
// before the walk.
[[gnu::always_inline]] inline void Segment(const TPixelBuffer& target, TPoint from, TPoint to,
                                           uint32_t pen, bool withoutEnd, bool clip)
{
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    const bool steep = std::abs(dy) > std::abs(dx);
    const bool backwards = (steep ? dy : dx) < 0;
    const TPoint start = backwards ? to : from;
    const int64_t startMajor = steep ? start.y : start.x, startMinor = steep ? start.x : start.y;
    const int64_t length = std::abs(steep ? dy : dx);
    const int64_t rise = backwards ? -(steep ? dx : dy) : (steep ? dx : dy);
    const int64_t offset = rise > 0 ? rise - 1 : 0;
    const int64_t divisor = std::max<int64_t>(2 * length, 1);

    int64_t first = 0, last = length;
    if (withoutEnd) {
        if (length == 0)
            return;
        if (backwards)
            first = 1;
        else
            last = length - 1;
    }
    if (clip) {
        const int64_t majorLow = steep ? target.Top : 0;
        const int64_t majorHigh = (steep ? target.Height : target.Width) - 1;
        const Wide low = Wide(steep ? 0 : target.Top) - startMinor;
        const Wide high = Wide(steep ? target.Width : target.Height) - 1 - startMinor;
        Wide inFirst = std::max(first, majorLow - startMajor);
        Wide inLast = std::min(last, majorHigh - startMajor);
        // Across within low..high: offset + 2n * rise within low * divisor and
        // (high + 1) * divisor - 1.
        const Wide bottom = low * divisor - offset, top = (high + 1) * divisor - 1 - offset;
        if (rise > 0) {
            inFirst = std::max(inFirst, CeilDiv(bottom, 2 * rise));
            inLast = std::min(inLast, FloorDiv(top, Wide(2 * rise)));
        } else if (rise < 0) {
            inFirst = std::max(inFirst, CeilDiv(-top, -2 * rise));
            inLast = std::min(inLast, FloorDiv(-bottom, Wide(-2 * rise)));
        } else if (low > 0 || high < 0) {
            return;
        }
        if (inFirst > inLast)
            return;
        first = static_cast<int64_t>(inFirst);
        last = static_cast<int64_t>(inLast);
    }
    if (first > last)
        return;

    // The walk carries the remainder. floor(2 * rise / divisor) is -1, 0 or 1, as
    // |rise| <= length, and at step 0 across is 0 with the offset left over, so a segment
    // drawn from its start needs no division. The carries are computed as masks, as a branch
    // on them would be mispredicted half the time.
    const int64_t whole = rise < 0 ? -1 : int64_t{rise > 0 && rise == length};
    const int64_t part = 2 * rise - whole * divisor;
    int64_t across = 0, rest = offset;
    if (first > 0) {
        const Wide numerator = offset + Wide(2 * rise) * first;
        across = static_cast<int64_t>(FloorDiv(numerator, Wide(divisor)));
        rest = static_cast<int64_t>(numerator - Wide(across) * divisor);
    }
    const ptrdiff_t majorStep = steep ? target.Stride : 1;
    const ptrdiff_t minorStep = steep ? 1 : target.Stride;
    const ptrdiff_t step = majorStep + whole * minorStep;
    uint32_t* pixel =
        target.Bits + (startMajor + first) * majorStep + (startMinor + across) * minorStep;
    for (int64_t n = first; n <= last; ++n) {
        *pixel = pen;
        rest += part;
        const int64_t carry = -int64_t{rest >= divisor};
        pixel += step + (minorStep & carry);
        rest -= divisor & carry;
    }
}

// The pixels a polygon's points span, and whether they all lie in the buffer.
struct TBox {
    int64_t Left, Top, Right, Bottom;
    bool Inside;
};

TBox BoxOf(const TPixelBuffer& target, std::span<const TPoint> points)
{
    TBox box{points[0].x, points[0].y, points[0].x, points[0].y, false};
    for (const TPoint& p : points) {
        box.Left = std::min<int64_t>(box.Left, p.x);
        box.Top = std::min<int64_t>(box.Top, p.y);
        box.Right = std::max<int64_t>(box.Right, p.x);
        box.Bottom = std::max<int64_t>(box.Bottom, p.y);
    }
    box.Inside = box.Left >= 0 && box.Top >= target.Top && box.Right < target.Width &&
                 box.Bottom < target.Height;
    return box;
}

// A polygon inside the buffer and at most this many pixels across either way is filled from
// bit masks, one bit for each pixel of a row.
constexpr int64_t SmallSize = 62;

bool IsSmall(const TBox& box)
{
    return box.Inside && box.Right - box.Left <= SmallSize && box.Bottom - box.Top <= SmallSize;
}

// The general fill's pixels without its sorting and clipping: each edge flips, in every row
// it crosses, the bits from its boundary (see TEdge) on, so a pixel's bit ends up set when an
// odd number of boundaries lie at or left of it, as between the crossings the general fill
// pairs. Each row is crossed an even number of times, so no bit right of the box stays set.
void FillSmall(const TPixelBuffer& target, std::span<const TPoint> points, const TBox& box,
               uint32_t colour)
{
    const int64_t height = box.Bottom - box.Top;
    std::array<uint64_t, SmallSize> rows;  // rows[i] is row box.Top + i
    std::fill_n(rows.begin(), height, 0);
    TPoint previous = points.back();
    for (const TPoint& p : points) {
        const bool down = previous.y < p.y;
        const TPoint upper = down ? previous : p, lower = down ? p : previous;
        previous = p;
        const int64_t dx = int64_t{lower.x} - upper.x, dy = int64_t{lower.y} - upper.y;
        if (dy == 0)
            continue;
        // The boundary walk of the general fill from k = 0, from one quotient: with
        // dx = q * dy + r, floor((dx + dy) / (2 * dy)) = floor((q + 1) / 2).
        const int64_t whole = FloorDiv(dx, dy), part = 2 * (dx - whole * dy), divisor = 2 * dy;
        const int64_t first = (whole + 1) >> 1;
        int64_t x = upper.x - box.Left + first, rest = dx + dy - first * divisor;
        for (int64_t y = upper.y - box.Top; y < lower.y - box.Top; ++y) {
            rows[y] ^= ~uint64_t{0} << x;
            rest += part;
            const int64_t carry = -int64_t{rest >= divisor};
            x += whole - carry;
            rest -= divisor & carry;
        }
    }
    for (int64_t y = 0; y < height; ++y) {
        uint32_t* row = target.Bits + (box.Top + y) * target.Stride + box.Left;
        for (uint64_t bits = rows[y]; bits != 0; bits &= bits - 1)
            row[std::countr_zero(bits)] = colour;
    }
}

// A polygon inside the buffer whose points all lie within two pixels either way, as most
// cells of a dense mesh do. Each edge then joins a point to itself or to a neighbour, so its
// pixels are its two ends; the only pixel whose centre can be inside is the top left one, and
// FillSmall's boundaries for that row are the pixel itself for an edge straight down its
// column and the pixel right of it for any other edge that crosses the row.
bool FillsTinyCorner(std::span<const TPoint> points, const TBox& box)
{
    if (box.Bottom == box.Top || box.Right == box.Left)
        return false;
    bool inside = false;
    TPoint previous = points.back();
    for (const TPoint& p : points) {
        inside ^= p.y != previous.y && p.x == box.Left && previous.x == box.Left;
        previous = p;
    }
    return inside;
}

bool IsTiny(const TBox& box)
{
    return box.Inside && box.Right - box.Left <= 1 && box.Bottom - box.Top <= 1;
}

}  // namespace

// An edge that crosses rows First..End-1 of the buffer. Its crossing with row y's centre
// line, X, is rounded to the pixel boundary floor(X + 1/2): the pixels from that boundary
// on have their centres strictly to the right of the crossing.
struct TFastRaster::TEdge {
    int64_t First, End;
    int64_t UpperX;
    TFloorWalk Boundary;
};

TFastRaster::TFastRaster() = default;
TFastRaster::~TFastRaster() = default;

void TFastRaster::Polygon(const TPixelBuffer& target, std::span<const TPoint> points,
                          std::optional<uint32_t> fill, uint32_t pen)
{
    if (points.empty())
        return;
    const TBox box = BoxOf(target, points);
    if (IsTiny(box)) {
        if (fill && FillsTinyCorner(points, box))
            target.Bits[box.Top * target.Stride + box.Left] = *fill;
        for (const TPoint& p : points)
            target.Bits[p.y * target.Stride + p.x] = pen;
        return;
    }
    if (fill) {
        if (IsSmall(box))
            FillSmall(target, points, box, *fill);
        else
            Fill(target, points, *fill);
    }
    TPoint previous = points.back();
    for (const TPoint& p : points) {
        Segment(target, previous, p, pen, false, !box.Inside);
        previous = p;
    }
}

void TFastRaster::Line(const TPixelBuffer& target, TPoint from, TPoint to, uint32_t pen)
{
    Segment(target, from, to, pen, true, true);
}

void TFastRaster::Fill(const TPixelBuffer& target, std::span<const TPoint> points, uint32_t colour)
{
    FEdges.clear();
    int64_t top = target.Height, bottom = 0;
    TPoint previous = points.back();
    for (const TPoint& p : points) {
        auto [upper, lower] = previous.y < p.y ? std::pair(previous, p) : std::pair(p, previous);
        previous = p;
        const int64_t first = std::max(int64_t{upper.y}, int64_t{target.Top});
        const int64_t end = std::min(int64_t{lower.y}, int64_t{target.Height});
        if (first >= end)
            continue;  // horizontal, or no row of the buffer
        // X = upper.x + (k + 1/2) * dx / dy at row upper.y + k, so the boundary is
        // upper.x + floor(((2k + 1) * dx + dy) / (2 * dy)).
        const int64_t dx = int64_t{lower.x} - upper.x, dy = int64_t{lower.y} - upper.y;
        FEdges.push_back(
            {first, end, upper.x, TFloorWalk(dx + dy, 2 * dx, 2 * dy, first - upper.y)});
        top = std::min(top, first);
        bottom = std::max(bottom, end);
    }

    FCrossings.resize(FEdges.size());
    for (int64_t y = top; y < bottom; ++y) {
        // The crossings of this row in order, by insertion: there are only a few.
        size_t count = 0;
        for (TEdge& edge : FEdges) {
            if (y < edge.First || y >= edge.End)
                continue;
            const int64_t x = edge.UpperX + edge.Boundary.Value();
            edge.Boundary.Step();
            size_t i = count++;
            for (; i > 0 && FCrossings[i - 1] > x; --i)
                FCrossings[i] = FCrossings[i - 1];
            FCrossings[i] = x;
        }
        uint32_t* row = target.Bits + y * target.Stride;
        for (size_t i = 0; i + 1 < count; i += 2) {
            const int64_t from = std::clamp(FCrossings[i], int64_t{0}, int64_t{target.Width});
            const int64_t to = std::clamp(FCrossings[i + 1], int64_t{0}, int64_t{target.Width});
            std::fill(row + from, row + to, colour);
        }
    }
}

bool TFastCanvasPath::Takes(const TPen& pen) const
{
    return FEnabled && pen.Style == psSolid && pen.Width <= 1;
}

uint32_t TFastCanvasPath::Resolve(TResolved& resolved, TColor color) const
{
    if (resolved.Color != color) {
        resolved.Color = color;
        // A plain colour is its own: only the system's go through the resolver.
        resolved.Pixel = PixelOf(IsSystemColor(color) ? FResolve(color) : color);
    }
    return resolved.Pixel;
}

bool TFastCanvasPath::Polygon(const TPixelBuffer& target, const TPen& pen, const TBrush& brush,
                              std::span<const TPoint> points)
{
    if (!Takes(pen))
        return false;
    std::optional<uint32_t> fill;
    if (brush.Style == bsSolid)
        fill = Resolve(FBrush, brush.Color);
    FRaster.Polygon(target, points, fill, Resolve(FPen, pen.Color));
    return true;
}

bool TFastCanvasPath::Line(const TPixelBuffer& target, const TPen& pen, TPoint from, TPoint to)
{
    if (!Takes(pen))
        return false;
    TFastRaster::Line(target, from, to, Resolve(FPen, pen.Color));
    return true;
}

void TFastCanvasPath::ForgetColours()
{
    FPen.Color.reset();
    FBrush.Color.reset();
}

namespace
{

// The pixels of pen and own fill colours for the band tasks, which must not read the
// application's palette themselves: the system colours are resolved on the calling thread
// beforehand.
class TPenPixels
{
  public:
    explicit TPenPixels(TColorResolver resolve)
    {
        for (size_t k = 0; k < FSystem.size(); ++k)
            FPixels[k] = PixelOf(resolve(FSystem[k]));
    }

    uint32_t operator()(TColor color) const
    {
        if (!IsSystemColor(color))
            return PixelOf(color);
        for (size_t k = 0; k < FSystem.size(); ++k)
            if (FSystem[k] == color)
                return FPixels[k];
        return PixelOf(clBlack);  // as the palette resolves a system colour it does not know
    }

  private:
    static constexpr std::array<TColor, 5> FSystem{clBtnFace, clBtnShadow, clBtnHighlight, clWindow,
                                                   clWindowText};
    std::array<uint32_t, 5> FPixels{};
};

// Polygons per piece of the list when it is sorted into bands.
constexpr size_t BinPiece = 16384;
// How far ahead of the polygon in hand the next ones are fetched: the list's order jumps
// across memory.
constexpr size_t Ahead = 16;
// Bands are numbered in 16 bits.
constexpr int64_t MostBands = UINT16_MAX;

// The bands a polygon reaches, First..Last; none when First > Last.
struct TBandSpan {
    uint16_t First = 1;
    uint16_t Last = 0;
};

// A polygon's points in device pixels, kept in the task's own room: most polygons have a few
// points, and only a long one takes memory.
class TDevicePoints
{
  public:
    explicit TDevicePoints(TDeviceScale scale) : FScale(scale) {}

    std::span<const TPoint> operator()(std::span<const TPoint> points)
    {
        if (FScale.Ratio == 1)
            return points;
        TPoint* out = FFixed.data();
        if (points.size() > FFixed.size()) {
            if (FMore.size() < points.size())
                FMore.resize(points.size());
            out = FMore.data();
        }
        for (size_t k = 0; k < points.size(); ++k)
            out[k] = TPoint{FScale(points[k].x), FScale(points[k].y)};
        return std::span<const TPoint>(out, points.size());
    }

  private:
    TDeviceScale FScale;
    std::array<TPoint, 16> FFixed;
    std::vector<TPoint> FMore;
};

}  // namespace

struct TFastCanvasPath::TBandRoom {
    TUnfilledBlocks<TBandSpan> Spans;
    TUnfilledBlocks<size_t> Starts;
    TUnfilledBlocks<size_t> Next;
    TUnfilledBlocks<uint16_t> Bins;
};

namespace
{
// Blocks of Size elements, in the room they had when that is enough: a larger block replaces
// them, not copying what they held.
template <class T> TUnfilledBlocks<T>& Fit(TUnfilledBlocks<T>& Blocks, size_t Size)
{
    if (Blocks.capacity() < Size) {
        TUnfilledBlocks<T>().swap(Blocks);
        Blocks.reserve(Size);
    }
    Blocks.resize(Size);
    return Blocks;
}
}  // namespace

TFastCanvasPath::TFastCanvasPath(TColorResolver resolve) : FResolve(resolve)
{
}

TFastCanvasPath::~TFastCanvasPath() = default;

std::optional<TPolygonColors> TFastCanvasPath::Polygons(const TPixelBuffer& target,
                                                        const TBrush& brush,
                                                        const TPolygonList& list,
                                                        const TWorkers& workers, TDeviceScale scale)
{
    const size_t count = list.Count();
    std::optional<TPolygonColors> last;
    {
        std::span<const TPoint> points;
        TPolygonColors colors;
        TPolygonRoom room;
        for (size_t i = count; i-- > 0 && !last;)
            if (list.Item(i, points, colors, room))
                last = colors;
    }
    if (!last)
        return last;

    // A few bands per thread, so that one crowded with small cells does not hold up the rest.
    const int64_t height = target.Height - target.Top;
    const int64_t bands = std::min({height, int64_t{4} * workers.Count(), MostBands});
    const int64_t rowsPerBand = (height + bands - 1) / bands;
    const size_t bandCount = static_cast<size_t>((height + rowsPerBand - 1) / rowsPerBand);

    // The polygons are sorted into bands in three steps, all in room had here at once:
    // each piece of the list finds the bands its polygons reach and counts them per band;
    // the counts place each piece's band lists one after the other in one array; then each
    // piece writes its polygons' numbers into its lists, in order.
    const size_t pieces = (count + BinPiece - 1) / BinPiece;
    // Every element of these is written before it is read.
    if (!FBands)
        FBands = std::make_unique<TBandRoom>();
    TBandRoom& room = *FBands;
    auto& spans = Fit(room.Spans, count);
    // Where each piece's list for each band begins, piece after piece, and where the last ends.
    auto& starts = Fit(room.Starts, pieces * bandCount + 1);
    auto& next = Fit(room.Next, starts.size());  // where each list goes on
    workers.For(pieces, 1, [&](size_t firstPiece, size_t endPiece) {
        TDevicePoints device(scale);
        std::span<const TPoint> points;
        TPolygonColors colors;
        TPolygonRoom room;
        for (size_t piece = firstPiece; piece < endPiece; ++piece) {
            size_t* reached = &starts[piece * bandCount];
            std::fill(reached, reached + bandCount, size_t{0});
            const size_t end = std::min(count, (piece + 1) * BinPiece);
            for (size_t i = piece * BinPiece; i < end; ++i) {
                list.Prefetch(i + Ahead);
                list.PrefetchNear(i + Ahead / 2);
                spans[i] = TBandSpan{};
                if (!list.Item(i, points, colors, room) || points.empty())
                    continue;
                points = device(points);
                const TBox box = BoxOf(target, points);
                if (box.Bottom < target.Top || box.Top >= target.Height || box.Right < 0 ||
                    box.Left >= target.Width)
                    continue;  // nothing of it lies in the buffer
                const int64_t top = std::max<int64_t>(box.Top, target.Top) - target.Top;
                const int64_t bottom =
                    std::min<int64_t>(box.Bottom, target.Height - 1) - target.Top;
                const auto first = static_cast<uint16_t>(top / rowsPerBand);
                const auto lastBand = static_cast<uint16_t>(bottom / rowsPerBand);
                spans[i] = TBandSpan{first, lastBand};
                for (size_t band = first; band <= lastBand; ++band)
                    ++reached[band];
            }
        }
    });
    size_t total = 0;
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        total += std::exchange(starts[k], total);
    starts.back() = total;
    // A polygon's number within its piece, which has fewer than 2^16 of them.
    static_assert(BinPiece <= size_t{UINT16_MAX} + 1);
    auto& bins = Fit(room.Bins, total);
    std::copy(starts.begin(), starts.end(), next.begin());
    workers.For(pieces, 1, [&](size_t firstPiece, size_t endPiece) {
        for (size_t piece = firstPiece; piece < endPiece; ++piece) {
            size_t* pieceNext = &next[piece * bandCount];
            const size_t end = std::min(count, (piece + 1) * BinPiece);
            for (size_t i = piece * BinPiece; i < end; ++i)
                for (size_t band = spans[i].First; band <= spans[i].Last; ++band)
                    bins[pieceNext[band]++] = static_cast<uint16_t>(i - piece * BinPiece);
        }
    });

    // Then each band draws what reaches it, piece after piece, so in the list's order.
    const bool ownFills = list.OwnFills();
    const std::optional<uint32_t> fill =
        brush.Style == bsSolid && !ownFills
            ? std::optional<uint32_t>(PixelOf(FResolve(brush.Color)))
            : std::nullopt;
    const TPenPixels penPixels(FResolve);
    workers.For(bandCount, 1, [&](size_t firstBand, size_t endBand) {
        TFastRaster raster;
        TDevicePoints device(scale);
        std::span<const TPoint> points;
        TPolygonColors colors;
        TPolygonRoom room;
        for (size_t band = firstBand; band < endBand; ++band) {
            TPixelBuffer rows = target;
            rows.Top = static_cast<int32_t>(target.Top + static_cast<int64_t>(band) * rowsPerBand);
            rows.Height =
                static_cast<int32_t>(std::min<int64_t>(target.Height, rows.Top + rowsPerBand));
            for (size_t piece = 0; piece < pieces; ++piece) {
                const size_t base = piece * BinPiece;
                const size_t from = starts[piece * bandCount + band];
                const size_t to = starts[piece * bandCount + band + 1];
                for (size_t n = from; n < to; ++n) {
                    if (n + Ahead < to)
                        list.Prefetch(base + bins[n + Ahead]);
                    if (n + Ahead / 2 < to)
                        list.PrefetchNear(base + bins[n + Ahead / 2]);
                    list.Item(base + bins[n], points, colors, room);
                    raster.Polygon(rows, device(points),
                                   ownFills ? std::optional<uint32_t>(penPixels(colors.Fill))
                                            : fill,
                                   penPixels(colors.Pen));
                }
            }
        }
    });
    return last;
}

}  // namespace graph3d::platform
