/*
 * Converts colours, fonts, pens and pictures between the platform's types and Qt's. ToQColor
 * resolves system colours through ColorToRGB before splitting them, and ToQPen builds on it.
 * ToQFont first calls RequireGuiApplication, which throws unless a QGuiApplication exists. The two
 * bitmap functions reach the QImage through TBitmapImpl.
 */
#include <graph3d/qt/QtBridge.h>

#include "qt/RasterCanvas.h"
#include <graph3d/platform/SysUtils.h>

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace graph3d::platform
{

QColor ToQColor(TColor color)
{
    // The low byte is red: 0xFF8000 gives red 0, green 128, blue 255.
    const TColor rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    return RGB(static_cast<uint32_t>(color.red()), static_cast<uint32_t>(color.green()),
               static_cast<uint32_t>(color.blue()));
}

void RequireGuiApplication(bool orHeadless)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QCoreApplication::instance())
        throw Exception("Drawing text needs a QGuiApplication, but this program's application "
                        "object is a QCoreApplication: create a QGuiApplication (or a "
                        "QApplication) in its place");
    if (orHeadless)
        throw Exception("Drawing text needs a QGuiApplication: create one (or a QApplication) "
                        "first, or a graph3d::THeadlessSession while drawing without a window");
    throw Exception("Drawing text needs a QGuiApplication: create one (or a QApplication) first");
}

QFont ToQFont(const TFont& font)
{
    RequireGuiApplication();
    QFont result = QGuiApplication::font();
    if (!font.Name.empty())
        result.setFamily(QString::fromStdString(font.Name));
    // A negative Height is the pixel size itself, and 0 keeps the application font's size. A
    // positive one is the height of the whole cell, so the font is measured at that size and
    // scaled: Height 20 with a cell of 25 gives 20 * 20 / 25 = 16.
    if (font.Height < 0) {
        result.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        result.setPixelSize(font.Height);
        const int cell = QFontMetrics(result).height();
        if (cell > 0)
            result.setPixelSize(std::max(1, font.Height * font.Height / cell));
    }
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

// A one-pixel pen leaves out the end pixel of a line (flat cap), as the desktop platform
// does; dashes exist only for one-pixel pens there, wider dashed pens draw solid.
QPen ToQPen(const TPen& pen)
{
    QPen qpen(ToQColor(pen.Color));
    if (pen.Width > 1) {
        qpen.setWidth(pen.Width);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    } else {
        // Width 0 is Qt's cosmetic pen, one device pixel wide under any transform.
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
        if (pen.Style == psDash)
            qpen.setDashPattern({18, 6});
    }
    return qpen;
}

const QImage& BitmapImage(const TBitmap& bitmap)
{
    // Finished ends the active painter first. The reference is to the bitmap's own image, so a
    // later Replace changes what it shows.
    return TBitmapImpl::Of(bitmap).Finished();
}

TBitmap BitmapFromImage(const QImage& image)
{
    TBitmap bitmap;
    // The ratio defaults to 1, so one image pixel becomes one bitmap unit.
    TBitmapImpl::Of(bitmap).Replace(image.convertToFormat(QImage::Format_RGB32), image.width(),
                                    image.height());
    return bitmap;
}

}  // namespace graph3d::platform
