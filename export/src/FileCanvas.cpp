/*
 * Resolves colours, tests text against the picture's area and prepares copied pixels for canvases
 * that draw to files. The colour to turn white is reduced to plain RGB once, in the constructor;
 * shapes and BrushCopyPixels both go through Shown, so they agree on it.
 */
#include "FileCanvas.h"

#include <graph3d/qt/QtBridge.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph3d::platform
{

TFileCanvas::TFileCanvas(int32_t width, int32_t height, std::optional<TColor> whiteFor)
    : FWidth(width), FHeight(height)
{
    if (whiteFor)
        FWhiteFor = ColorToRGB(*whiteFor);
}

TRect TFileCanvas::ClipRect() const
{
    return TRect{0, 0, FWidth, FHeight};
}

TColor TFileCanvas::Shown(TColor color) const
{
    const TColor rgb = ColorToRGB(color);
    return FWhiteFor && rgb == *FWhiteFor ? clWhite : rgb;
}

bool TFileCanvas::TextReaches(int32_t x, int32_t y, int64_t right, int height) const
{
    // Touching an edge is not enough: text at y = -20 and 20 high ends at 0 and is left out. The
    // sum is 64-bit so that it cannot overflow.
    return right > 0 && x < FWidth && int64_t{y} + height > 0 && y < FHeight;
}

TPoint TFileCanvas::TextEnd(int64_t right, int32_t y)
{
    return TPoint{
        static_cast<int32_t>(std::min<int64_t>(right, std::numeric_limits<int32_t>::max())), y};
}

QImage TFileCanvas::BrushCopyPixels(const TBitmap& source, const TRect& sourceRect,
                                    TColor color) const
{
    // A source of a device pixel ratio above 1 holds that many pixels for each of its own.
    const double ratio = source.PixelRatio();
    const auto device = [ratio](int32_t v) {
        // Halves round up: at a ratio of 1.5, 3 becomes 5. Edges are rounded rather than sizes, so
        // adjoining parts meet without a gap.
        return ratio == 1 ? v : static_cast<int32_t>(std::floor(v * ratio + 0.5));
    };
    QImage part =
        BitmapImage(source).copy(QRect(device(sourceRect.left), device(sourceRect.top),
                                       device(sourceRect.right) - device(sourceRect.left),
                                       device(sourceRect.bottom) - device(sourceRect.top)));
    const QRgb from = ToQColor(color).rgb();
    const QRgb to = ToQColor(Shown(Brush.Color)).rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (line[x] == from)
                line[x] = to;
    }
    return part;
}

}  // namespace graph3d::platform
