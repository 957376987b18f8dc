#include <graph3d/qt/QtBridge.h>

#include "qt/RasterCanvas.h"

namespace graph3d::platform {

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    return RGB(static_cast<uint32_t>(color.red()), static_cast<uint32_t>(color.green()),
               static_cast<uint32_t>(color.blue()));
}

const QImage& BitmapImage(const TBitmap& bitmap)
{
    return bitmap.GetImpl().Finished();
}

TBitmap BitmapFromImage(const QImage& image)
{
    TBitmap bitmap;
    bitmap.GetImpl().Replace(image.convertToFormat(QImage::Format_RGB32), image.width(),
                             image.height());
    return bitmap;
}

}  // namespace graph3d::platform
