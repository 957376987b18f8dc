/*
 * Turns drawing calls into a list of records that tests can search and compare. Each drawing
 * override takes a snapshot of the current pen, brush and font through Record, adds its own
 * geometry or text and appends it to FLog, so the log's order is the drawing order. The queries
 * filter or scan that log without changing it, and the free functions reduce records to bare point
 * lists for comparison.
 */
#include "support/RecordingCanvas.h"

#include <sstream>

namespace graph3d
{

void PrintTo(const TPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

TDrawRecord TRecordingCanvas::Record(TDrawKind kind) const
{
    TDrawRecord r;
    r.Kind = kind;
    r.Pen = Pen;
    r.Brush = Brush;
    r.Font = Font;
    return r;
}

void TRecordingCanvas::FillRect(const TRect& rect)
{
    TDrawRecord r = Record(TDrawKind::FillRect);
    r.Rect = rect;
    FLog.push_back(std::move(r));
}

void TRecordingCanvas::MoveTo(int32_t x, int32_t y)
{
    // LineTo takes its start from FPenPos, which this override leaves to the base class.
    TCanvas::MoveTo(x, y);
    TDrawRecord r = Record(TDrawKind::MoveTo);
    r.Points = {TPoint{x, y}};
    FLog.push_back(std::move(r));
}

void TRecordingCanvas::LineTo(int32_t x, int32_t y)
{
    TDrawRecord r = Record(TDrawKind::LineTo);
    r.Points = {FPenPos, TPoint{x, y}};
    FLog.push_back(std::move(r));
    // Moved only after the record has taken the old position: from (1, 2), lines to (5, 2) and (5,
    // 9) log (1, 2)-(5, 2), then (5, 2)-(5, 9).
    FPenPos = TPoint{x, y};
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points)
{
    TDrawRecord r = Record(TDrawKind::Polygon);
    // The span only views the caller's points, so the record needs its own copy.
    r.Points.assign(points.begin(), points.end());
    FLog.push_back(std::move(r));
}

void TRecordingCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    TDrawRecord r = Record(TDrawKind::TextOut);
    r.Points = {TPoint{x, y}};
    r.Text = text;
    FLog.push_back(std::move(r));
}

TPoint TRecordingCanvas::TextExtent(const std::string& text)
{
    // Bytes count, not characters: "abc" is 18 wide, and a two-byte UTF-8 letter alone is 12.
    return TPoint{TextCharWidth * static_cast<int32_t>(text.size()), TextHeight};
}

void TRecordingCanvas::BrushCopy(const TRect& dest, const TBitmap&, const TRect& sourceRect,
                                 TColor color)
{
    TDrawRecord r = Record(TDrawKind::BrushCopy);
    r.Rect = dest;
    r.SourceRect = sourceRect;
    r.ReplacedColor = color;
    FLog.push_back(std::move(r));
}

std::vector<TDrawRecord> TRecordingCanvas::Of(TDrawKind kind) const
{
    std::vector<TDrawRecord> result;
    for (const TDrawRecord& r : FLog)
        if (r.Kind == kind)
            result.push_back(r);
    return result;
}

// An empty match accepts every record of the kind.
std::size_t TRecordingCanvas::FirstIndex(TDrawKind kind, const Match& match) const
{
    for (std::size_t i = 0; i < FLog.size(); ++i)
        if (FLog[i].Kind == kind && (!match || match(FLog[i])))
            return i;
    return npos;
}

std::size_t TRecordingCanvas::LastIndex(TDrawKind kind, const Match& match) const
{
    // The test comes before the decrement, so the unsigned index stops at 0 and an empty log is
    // never read.
    for (std::size_t i = FLog.size(); i-- > 0;)
        if (FLog[i].Kind == kind && (!match || match(FLog[i])))
            return i;
    return npos;
}

TOutlines OutlinesOf(const std::vector<TDrawRecord>& records)
{
    TOutlines result;
    for (const TDrawRecord& r : records)
        result.push_back(r.Points);
    return result;
}

::testing::AssertionResult SameOutlines(const TOutlines& actual, const TOutlines& expected)
{
    // Equal sizes are settled first, because the loop below indexes both lists by the same i.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actual.size() << " polygons where " << expected.size() << " were expected";
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "polygon " << i << " is " << ::testing::PrintToString(actual[i]) << " where "
                   << ::testing::PrintToString(expected[i]) << " was expected";
    return ::testing::AssertionSuccess();
}

}  // namespace graph3d
