#pragma once
// Conversions between the platform layer's types and Qt's, for Qt programs that show or
// exchange the controls' pictures (the host widget, a copy window).

#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/Types.h>

#include <QColor>
#include <QImage>

// The libraries are built with hidden visibility; what this header declares is their interface.
#pragma GCC visibility push(default)

namespace graph3d::platform {

// System colours are resolved through the palette first.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// The bitmap's pixels with every drawing finished; valid until the bitmap is drawn on,
// resized or destroyed.
const QImage& BitmapImage(const TBitmap& bitmap);

// A new bitmap holding a copy of the image's pixels.
TBitmap BitmapFromImage(const QImage& image);

}  // namespace graph3d::platform

#pragma GCC visibility pop
