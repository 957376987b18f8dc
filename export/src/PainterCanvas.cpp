/*
 * Turns each drawing call into QPainter calls, setting the painter's pen, brush or font from the
 * canvas's current Pen, Brush and Font just before use, so a change to them takes effect at the
 * next shape. LineTo and TextOut share FPenPos: a line starts there, and both move it on. The
 * painter is only referenced, never begun or ended here, so it must be active and outlive the
 * canvas.
 */
#include "PainterCanvas.h"

#include <graph3d/qt/QtBridge.h>

#include <QFontMetrics>

#include <vector>

namespace graph3d::platform
{

TPainterCanvas::TPainterCanvas(QPainter& painter, int32_t width, int32_t height,
                               std::optional<TColor> whiteFor)
    : TFileCanvas(width, height, whiteFor), FPainter(painter)
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, false);
}

QColor TPainterCanvas::Colour(TColor color) const
{
    return ToQColor(Shown(color));
}

void TPainterCanvas::UsePen()
{
    QPen pen = ToQPen(Pen);
    // ToQPen works from the pen alone; setting the colour again applies the whiteFor replacement.
    pen.setColor(Colour(Pen.Color));
    FPainter.setPen(pen);
}

void TPainterCanvas::UseBrush()
{
    if (Brush.Style == bsClear)
        FPainter.setBrush(Qt::NoBrush);
    else
        FPainter.setBrush(Colour(Brush.Color));
}

void TPainterCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == bsClear || r.Width() <= 0 || r.Height() <= 0)
        return;
    FPainter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Colour(Brush.Color));
}

void TPainterCanvas::LineTo(int32_t x, int32_t y)
{
    // A line to the current position is skipped, as QPainter could mark a dot for it.
    if (TPoint{x, y} != FPenPos) {
        UsePen();
        FPainter.drawLine(FPenPos.x, FPenPos.y, x, y);
    }
    FPenPos = TPoint{x, y};
}

void TPainterCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    UsePen();
    UseBrush();
    std::vector<QPoint> corners;
    corners.reserve(points.size());
    for (const TPoint& p : points)
        corners.emplace_back(p.x, p.y);
    // Odd-even filling leaves areas the outline encloses twice unfilled.
    FPainter.drawPolygon(corners.data(), static_cast<int>(corners.size()), Qt::OddEvenFill);
}

// Placed as on the raster canvas: the top-left corner of the text at (x, y), the pen
// position moved to its end.
void TPainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    // Must come before fontMetrics(), which measures the painter's current font.
    FPainter.setFont(ToQFont(Font));
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics = FPainter.fontMetrics();
    const int width = metrics.horizontalAdvance(s);
    // Summed in 64 bits: x = 2147483000 plus a width of 1000 would overflow int32_t.
    const int64_t right = int64_t{x} + width;
    if (TextReaches(x, y, right, metrics.height())) {
        if (Brush.Style != bsClear)
            FPainter.fillRect(QRect(x, y, width, metrics.height()), Colour(Brush.Color));
        FPainter.setPen(Colour(Font.Color));
        // drawText takes the baseline: y = 10 with an ascent of 12 draws at 22.
        FPainter.drawText(x, y + metrics.ascent(), s);
    }
    // Moves even when the text is out of reach and nothing was drawn.
    FPenPos = TextEnd(right, y);
}

TPoint TPainterCanvas::TextExtent(const std::string& text)
{
    FPainter.setFont(ToQFont(Font));
    const QFontMetrics metrics = FPainter.fontMetrics();
    return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void TPainterCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                               TColor color)
{
    if (sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    FPainter.drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()),
                       BrushCopyPixels(source, sourceRect, color));
}

}  // namespace graph3d::platform
