#include "CheckingCanvas.h"

#include "FuzzCheck.h"

#include <limits>

namespace graph3d
{

TCanvas& TCheckingCanvas::Target()
{
    if (FTarget.Width() != FControl->Width() || FTarget.Height() != FControl->Height())
        FTarget.SetSize(FControl->Width(), FControl->Height());
    TCanvas& target = FTarget.Canvas();
    target.Pen = Pen;
    target.Brush = Brush;
    target.Font = Font;
    return target;
}

namespace
{

// An unchecked conversion of a NaN or an infinity to an integer gives the smallest
// integer on this machine (a checked one raises instead).
constexpr int32_t Indefinite = std::numeric_limits<int32_t>::min();

}  // namespace

void TCheckingCanvas::NoteOrigin()
{
    const TPoint origin = FControl->GetOrigin();
    FFarX = FFarX || origin.x < Indefinite / 2;
    FFarY = FFarY || origin.y < Indefinite / 2;
}

// Cells keep the screen points of their last projection, so an origin panned far out
// earlier explains such a point too.
void TCheckingCanvas::CheckPoint(TPoint p)
{
    NoteOrigin();
    FuzzCheck((p.x != Indefinite || FFarX) && (p.y != Indefinite || FFarY),
              "a point converted from NaN or infinity reached the canvas");
}

void TCheckingCanvas::CheckState() const
{
    FuzzCheck(Pen.Style == psSolid || Pen.Style == psDash, "invalid pen style");
    FuzzCheck(Pen.Width >= 1 && Pen.Width <= 16, "pen width out of range");
    FuzzCheck(Brush.Style == bsSolid || Brush.Style == bsClear, "invalid brush style");
}

void TCheckingCanvas::FillRect(const TRect& r)
{
    CheckState();
    // The client area, which every full drawing clears first, or a part of it (the colour
    // bar's colours and marks).
    const TRect client = FControl->ClientRect();
    FuzzCheck(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                  r.bottom <= client.bottom,
              "a fill outside the client area");
    FClears += r == client;
    Target().FillRect(r);
}

void TCheckingCanvas::MoveTo(int32_t x, int32_t y)
{
    CheckPoint(Point(x, y));
    TCanvas::MoveTo(x, y);
    Target().MoveTo(x, y);
}

void TCheckingCanvas::LineTo(int32_t x, int32_t y)
{
    CheckState();
    CheckPoint(Point(x, y));
    TCanvas& target = Target();
    target.MoveTo(PenPos().x, PenPos().y);
    target.LineTo(x, y);
    FPenPos = Point(x, y);
}

void TCheckingCanvas::Polygon(std::span<const TPoint> points)
{
    CheckState();
    FuzzCheck(points.size() == 4, "a cell that is not a quadrilateral");
    for (const TPoint& p : points)
        CheckPoint(p);
    Target().Polygon(points);
}

void TCheckingCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    CheckState();
    CheckPoint(Point(x, y));
    Target().TextOut(x, y, text);
}

TPoint TCheckingCanvas::TextExtent(const std::string& text)
{
    return Target().TextExtent(text);
}

TRect TCheckingCanvas::ClipRect() const
{
    return FControl->ClientRect();
}

void TCheckingCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                                TColor color)
{
    Target().BrushCopy(dest, source, sourceRect, color);
}

}  // namespace graph3d
