#pragma once
// A canvas that draws nothing and logs every primitive with the pen, brush and font it
// was drawn with, so tests can check what was drawn, in which order and in which state.

#include <graph3d/platform/Graphics.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace graph3d
{

// Readable points in test messages.
void PrintTo(const TPoint& p, std::ostream* os);

enum class TDrawKind { FillRect, MoveTo, LineTo, Polygon, TextOut, BrushCopy };

struct TDrawRecord {
    TDrawKind Kind;
    // MoveTo: the new pen position; LineTo: the start and the end; Polygon: its points;
    // TextOut: the top-left corner.
    std::vector<TPoint> Points;
    // FillRect: the rectangle; BrushCopy: the destination.
    TRect Rect;
    // BrushCopy: the source rectangle and the colour replaced.
    TRect SourceRect;
    TColor ReplacedColor = 0;
    std::string Text;
    TPen Pen;
    TBrush Brush;
    TFont Font;
};

class TRecordingCanvas : public TCanvas
{
  public:
    explicit TRecordingCanvas(TRect clip = TRect{0, 0, 100, 100}) : FClip(clip) {}

    void FillRect(const TRect& r) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    // A fixed measure: TextCharWidth pixels per byte of the text, TextHeight high.
    TPoint TextExtent(const std::string& text) override;
    static constexpr int32_t TextCharWidth = 6;
    static constexpr int32_t TextHeight = 13;
    TRect ClipRect() const override { return FClip; }
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

    const std::vector<TDrawRecord>& Log() const { return FLog; }
    void Clear() { FLog.clear(); }
    bool Empty() const { return FLog.empty(); }

    // The records of one kind, in drawing order. Polygons() is the record of the polygons
    // drawn; Polygons(List, Workers) draws a list, as on any canvas.
    std::vector<TDrawRecord> Of(TDrawKind kind) const;
    using TCanvas::Polygons;
    std::vector<TDrawRecord> Polygons() const { return Of(TDrawKind::Polygon); }
    std::vector<TDrawRecord> Lines() const { return Of(TDrawKind::LineTo); }
    std::vector<TDrawRecord> Texts() const { return Of(TDrawKind::TextOut); }
    std::size_t Count(TDrawKind kind) const { return Of(kind).size(); }

    // Positions in the whole log of the first and the last record that is of `kind` and
    // satisfies `match`; npos when there is none.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    using Match = std::function<bool(const TDrawRecord&)>;
    std::size_t FirstIndex(TDrawKind kind, const Match& match = {}) const;
    std::size_t LastIndex(TDrawKind kind, const Match& match = {}) const;

  private:
    TDrawRecord Record(TDrawKind kind) const;

    TRect FClip;
    std::vector<TDrawRecord> FLog;
};

// The points of polygons, in drawing order.
using TOutlines = std::vector<std::vector<TPoint>>;
TOutlines OutlinesOf(const std::vector<TDrawRecord>& records);

// Equal lists of polygons; on failure names the first difference instead of printing all.
::testing::AssertionResult SameOutlines(const TOutlines& actual, const TOutlines& expected);

}  // namespace graph3d
