#include "PainterCanvas.h"

#include <graph3d/qt/QtBridge.h>

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace graph3d::platform
{

TPainterCanvas::TPainterCanvas(QPainter& painter, int32_t width, int32_t height,
                               std::optional<TColor> whiteFor)
    : FPainter(painter), FWidth(width), FHeight(height)
{
    if (whiteFor)
        FWhiteFor = ColorToRGB(*whiteFor);
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, false);
}

QColor TPainterCanvas::Colour(TColor color) const
{
    const TColor rgb = ColorToRGB(color);
    return ToQColor(FWhiteFor && rgb == *FWhiteFor ? clWhite : rgb);
}

void TPainterCanvas::UsePen()
{
    QPen pen = ToQPen(Pen);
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
    FPainter.drawPolygon(corners.data(), static_cast<int>(corners.size()), Qt::OddEvenFill);
}

// Placed as on the raster canvas: the top-left corner of the text at (x, y), the pen
// position moved to its end.
void TPainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    FPainter.setFont(ToQFont(Font));
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics = FPainter.fontMetrics();
    const int width = metrics.horizontalAdvance(s);
    const int64_t right = int64_t{x} + width;
    // Text wholly outside the picture is left out, as on the raster canvas: near the
    // integer limits its rectangle and baseline would overflow.
    if (right > 0 && x < FWidth && int64_t{y} + metrics.height() > 0 && y < FHeight) {
        if (Brush.Style != bsClear)
            FPainter.fillRect(QRect(x, y, width, metrics.height()), Colour(Brush.Color));
        FPainter.setPen(Colour(Font.Color));
        FPainter.drawText(x, y + metrics.ascent(), s);
    }
    FPenPos = TPoint{
        static_cast<int32_t>(std::min<int64_t>(right, std::numeric_limits<int32_t>::max())), y};
}

TPoint TPainterCanvas::TextExtent(const std::string& text)
{
    FPainter.setFont(ToQFont(Font));
    const QFontMetrics metrics = FPainter.fontMetrics();
    return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

TRect TPainterCanvas::ClipRect() const
{
    return TRect{0, 0, FWidth, FHeight};
}

void TPainterCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                               TColor color)
{
    if (sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    // A source of a device pixel ratio above 1 holds that many pixels for each of its own.
    const double ratio = source.PixelRatio();
    const auto device = [ratio](int32_t v) {
        return ratio == 1 ? v : static_cast<int32_t>(std::floor(v * ratio + 0.5));
    };
    QImage part =
        BitmapImage(source).copy(QRect(device(sourceRect.left), device(sourceRect.top),
                                       device(sourceRect.right) - device(sourceRect.left),
                                       device(sourceRect.bottom) - device(sourceRect.top)));
    const QRgb from = ToQColor(color).rgb();
    const QRgb to = Colour(Brush.Color).rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (line[x] == from)
                line[x] = to;
    }
    FPainter.drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), part);
}

}  // namespace graph3d::platform
