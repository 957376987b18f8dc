#pragma once
// Conversions between the platform layer's types and Qt's, for Qt programs that show or
// exchange the controls' pictures (the host widget, a copy window).

#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/PlatformApi.h>
#include <graph3d/platform/Types.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

namespace graph3d::platform
{

// System colours are resolved through the palette first.
GRAPH3D_PLATFORM_API QColor ToQColor(TColor color);
GRAPH3D_PLATFORM_API TColor FromQColor(const QColor& color);

// Raises Exception naming what to create when the program has no QGuiApplication, which
// fonts need; with `orHeadless` the message also offers a THeadlessSession.
GRAPH3D_PLATFORM_API void RequireGuiApplication(bool orHeadless = true);

// The font as drawn: Height < 0 is the character height without internal leading (the
// em size in pixels), Height > 0 the whole cell height, 0 the default size; never
// antialiased. Needs a QGuiApplication (see RequireGuiApplication).
GRAPH3D_PLATFORM_API QFont ToQFont(const TFont& font);

// The pen as drawn: a one-pixel pen is cosmetic with flat caps (the end pixel of a line
// left out) and dashed in 18-on, 6-off; a wider pen is solid with round ends.
GRAPH3D_PLATFORM_API QPen ToQPen(const TPen& pen);

// The bitmap's pixels with every drawing finished; valid until the bitmap is drawn on,
// resized or destroyed.
GRAPH3D_PLATFORM_API const QImage& BitmapImage(const TBitmap& bitmap);

// A new bitmap holding a copy of the image's pixels.
GRAPH3D_PLATFORM_API TBitmap BitmapFromImage(const QImage& image);

}  // namespace graph3d::platform

namespace graph3d
{
using platform::BitmapFromImage;
using platform::BitmapImage;
using platform::FromQColor;
using platform::RequireGuiApplication;
using platform::ToQColor;
using platform::ToQFont;
using platform::ToQPen;
}  // namespace graph3d
