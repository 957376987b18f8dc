// TBitmap and its raster canvas: QPainter on a QImage, antialiasing off everywhere, so
// that every pixel is exactly one of the colours drawn.

#include <graph3d/platform/Graphics.h>

#include "Workers.h"
#include "qt/RasterCanvas.h"
#include <graph3d/platform/SysUtils.h>
#include <graph3d/qt/QtBridge.h>

#include <QFontMetrics>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace graph3d::platform
{

namespace
{

QRgb ToQRgb(TColor color)
{
    return ToQColor(color).rgb();
}

// The same bound as Qt's own default for decoded images: 256 MiB of pixels.
constexpr int64_t MaxBitmapBytes = int64_t{256} << 20;

constexpr double MaxPixelRatio = 16;

// A white image of the size in device pixels, holding what `previous` has there, scaled from
// its own ratio. A picture beyond MaxBitmapBytes is refused rather than attempted, since the
// system may promise the memory and fail only when the pixels are first written.
QImage NewImage(int32_t width, int32_t height, double ratio, const QImage& previous,
                double previousRatio)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const int32_t deviceWidth = ToDevicePixel(width, ratio);
    const int32_t deviceHeight = ToDevicePixel(height, ratio);
    const std::string size = ratio == 1 ? IntToStr(width) + " x " + IntToStr(height)
                                        : IntToStr(deviceWidth) + " x " + IntToStr(deviceHeight);
    if (int64_t{deviceWidth} * deviceHeight * 4 > MaxBitmapBytes)
        throw Exception("Bitmap too large: " + size);
    QImage image(deviceWidth, deviceHeight, QImage::Format_RGB32);
    if (image.isNull())
        throw Exception("Out of memory for a bitmap of " + size);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (ratio == previousRatio)
        painter.drawImage(0, 0, previous);
    else if (!previous.isNull())
        painter.drawImage(QRectF(0, 0, previous.width() * ratio / previousRatio,
                                 previous.height() * ratio / previousRatio),
                          previous);
    return image;
}

}  // namespace

// --- the raster canvas ---------------------------------------------------------------

TRasterCanvas::TRasterCanvas(TBitmapImpl& owner) : FOwner(owner)
{
}

TRasterCanvas::~TRasterCanvas()
{
    End();
}

QPainter* TRasterCanvas::Painter()
{
    if (FPainter.isActive())
        return &FPainter;
    if (FOwner.Image.isNull())
        return nullptr;
    FPainter.begin(&FOwner.Image);
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, false);
    FPainterPen.reset();
    FPainterBrush.reset();
    FPainterFont.reset();
    return &FPainter;
}

void TRasterCanvas::End()
{
    if (FPainter.isActive())
        FPainter.end();
    FFast.ForgetColours();
    FPixels = {};
}

void TRasterCanvas::Changed()
{
    if (FOwner.OnChange)
        FOwner.OnChange();
}

TPixelBuffer TRasterCanvas::Pixels()
{
    QImage& image = FOwner.Image;
    if (!FPixels.Bits && !image.isNull())
        FPixels = TPixelBuffer{reinterpret_cast<uint32_t*>(image.bits()), image.width(),
                               image.height(), image.bytesPerLine() / 4};
    return FPixels;
}

void TRasterCanvas::UsePen(QPainter& painter)
{
    TPen pen = Pen;
    pen.Color = ColorToRGB(pen.Color);
    if (FPainterPen == pen)
        return;
    QPen qpen = ToQPen(pen);
    // The shapes keep their size in device pixels; a one-pixel pen stays one device pixel.
    if (FOwner.Ratio != 1) {
        if (pen.Width > 1)
            qpen.setWidthF(pen.Width * FOwner.Ratio);
        else if (pen.Style == psDash)
            qpen.setDashPattern({18 * FOwner.Ratio, 6 * FOwner.Ratio});
    }
    painter.setPen(qpen);
    FPainterPen = pen;
}

void TRasterCanvas::UseBrush(QPainter& painter)
{
    TBrush brush = Brush;
    brush.Color = ColorToRGB(brush.Color);
    if (FPainterBrush == brush)
        return;
    if (brush.Style == bsClear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(ToQColor(brush.Color));
    FPainterBrush = brush;
}

void TRasterCanvas::UseFont(QPainter& painter)
{
    if (FPainterFont == Font)
        return;
    painter.setFont(ToQFont(Font));
    FPainterFont = Font;
}

std::span<const TPoint> TRasterCanvas::ToDevice(std::span<const TPoint> points)
{
    if (FOwner.Ratio == 1)
        return points;
    FDevicePoints.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        FDevicePoints[i] = TPoint{FOwner.ToDevice(points[i].x), FOwner.ToDevice(points[i].y)};
    return FDevicePoints;
}

void TRasterCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == bsClear || r.Width() <= 0 || r.Height() <= 0)
        return;
    if (QPainter* painter = Painter())
        painter->fillRect(FOwner.Ratio == 1 ? QRect(r.left, r.top, r.Width(), r.Height())
                                            : FOwner.ToDevice(r),
                          ToQColor(Brush.Color));
    Changed();
}

// A line to the pen position itself draws nothing, since its only pixel is the end pixel.
void TRasterCanvas::LineTo(int32_t x, int32_t y)
{
    const TPoint end{x, y};
    const TPoint from{FOwner.ToDevice(FPenPos.x), FOwner.ToDevice(FPenPos.y)};
    const TPoint to{FOwner.ToDevice(x), FOwner.ToDevice(y)};
    if (FFast.Line(Pixels(), Pen, from, to)) {
        FPenPos = end;
        Changed();
        return;
    }
    QPainter* painter = Painter();
    if (painter && end != FPenPos) {
        UsePen(*painter);
        painter->drawLine(from.x, from.y, to.x, to.y);
    }
    FPenPos = end;
    Changed();
}

void TRasterCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    points = ToDevice(points);
    if (FFast.Polygon(Pixels(), Pen, Brush, points)) {
        Changed();
        return;
    }
    if (QPainter* painter = Painter()) {
        UsePen(*painter);
        UseBrush(*painter);
        std::vector<QPoint> corners;
        corners.reserve(points.size());
        for (const TPoint& p : points)
            corners.emplace_back(p.x, p.y);
        painter->drawPolygon(corners.data(), static_cast<int>(corners.size()), Qt::OddEvenFill);
    }
    Changed();
}

// Large lists on the fast path are drawn in horizontal bands, one band per task.
void TRasterCanvas::Polygons(const TPolygonList& List, const TWorkers& Workers)
{
    if (!Workers.Parallel() || List.Count() < 2 * PassGrain || !FFast.Takes(Pen) ||
        !Pixels().Bits) {
        TCanvas::Polygons(List, Workers);
        return;
    }
    std::optional<TPolygonColors> last;
    try {
        last = FFast.Polygons(Pixels(), Brush, List, Workers, TDeviceScale{FOwner.Ratio});
    } catch (const std::bad_alloc&) {
        // No room to sort the polygons into bands: drawn one by one instead, over whatever
        // the bands drew, which the same polygons in the same order paint over again.
        TCanvas::Polygons(List, Workers);
        return;
    }
    if (last) {
        Pen.Color = last->Pen;
        if (List.OwnFills()) {
            Brush.Style = bsSolid;
            Brush.Color = last->Fill;
        }
        Changed();
    }
}

// The pen position moves to the end of the text, as the desktop platform's TextOut does.
void TRasterCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    RequireGuiApplication();
    QPainter* painter = Painter();
    if (!painter)
        return;
    UseFont(*painter);
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics = painter->fontMetrics();
    const int width = metrics.horizontalAdvance(s);
    const int64_t right = int64_t{x} + width;
    // Text wholly outside the picture is not handed to Qt: near the integer limits (an
    // axis label panned far out) its rectangle and baseline would overflow.
    if (right > 0 && x < FOwner.Width && int64_t{y} + metrics.height() > 0 && y < FOwner.Height) {
        // On a finer bitmap the text keeps its layout in the bitmap's pixels, and its glyphs
        // are drawn at the device's resolution.
        if (FOwner.Ratio != 1)
            painter->setWorldTransform(QTransform::fromScale(FOwner.Ratio, FOwner.Ratio));
        if (Brush.Style != bsClear)
            painter->fillRect(QRect(x, y, width, metrics.height()), ToQColor(Brush.Color));
        painter->setPen(ToQColor(Font.Color));
        FPainterPen.reset();
        painter->drawText(x, y + metrics.ascent(), s);
        if (FOwner.Ratio != 1)
            painter->resetTransform();
    }
    FPenPos = TPoint{
        static_cast<int32_t>(std::min<int64_t>(right, std::numeric_limits<int32_t>::max())), y};
    Changed();
}

// Measured as TextOut measures it: with the painter's metrics where there is a picture.
TPoint TRasterCanvas::TextExtent(const std::string& text)
{
    RequireGuiApplication();
    const QString s = QString::fromStdString(text);
    QPainter* painter = Painter();
    if (painter)
        UseFont(*painter);
    const QFontMetrics metrics = painter ? painter->fontMetrics() : QFontMetrics(ToQFont(Font));
    return TPoint{metrics.horizontalAdvance(s), metrics.height()};
}

TRect TRasterCanvas::ClipRect() const
{
    return TRect{0, 0, FOwner.Width, FOwner.Height};
}

// The source is copied out first, since it is usually this very bitmap.
void TRasterCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                              TColor color)
{
    if (sourceRect.Width() <= 0 || sourceRect.Height() <= 0)
        return;
    TBitmapImpl& sourceImpl = TBitmapImpl::Of(source);
    QImage part = sourceImpl.Finished().copy(
        sourceImpl.Ratio == 1
            ? QRect(sourceRect.left, sourceRect.top, sourceRect.Width(), sourceRect.Height())
            : sourceImpl.ToDevice(sourceRect));
    const QRgb from = ToQRgb(color);
    const QRgb to = ToQRgb(Brush.Color);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (line[x] == from)
                line[x] = to;
    }
    if (QPainter* painter = Painter())
        painter->drawImage(FOwner.Ratio == 1
                               ? QRect(dest.left, dest.top, dest.Width(), dest.Height())
                               : FOwner.ToDevice(dest),
                           part);
    Changed();
}

// --- the bitmap ----------------------------------------------------------------------

TBitmap::TBitmap() : d(std::make_unique<TBitmapImpl>())
{
}

TBitmap::TBitmap(const TBitmap& other) : TBitmap()
{
    *this = other;
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this == &other)
        return *this;
    Assign(other);
    TCanvas& canvas = d->Canvas;
    const TCanvas& from = other.d->Canvas;
    canvas.Pen = from.Pen;
    canvas.Brush = from.Brush;
    canvas.Font = from.Font;
    canvas.MoveTo(from.PenPos().x, from.PenPos().y);
    d->Canvas.FastPath().SetEnabled(other.d->Canvas.FastPath().Enabled());
    return *this;
}

TBitmap::~TBitmap() = default;

int32_t TBitmap::Width() const
{
    return d->Width;
}
int32_t TBitmap::Height() const
{
    return d->Height;
}

// The part both sizes share keeps its pixels; new area is white.
void TBitmap::SetSize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    QImage image = NewImage(width, height, d->Ratio, d->Finished(), d->Ratio);
    d->Replace(std::move(image), width, height, d->Ratio);
}

double TBitmap::PixelRatio() const
{
    return d->Ratio;
}

void TBitmap::SetPixelRatio(double ratio)
{
    if (!(ratio >= 1 && ratio <= MaxPixelRatio))
        throw Exception("Invalid pixel ratio: " + QString::number(ratio).toStdString());
    if (ratio == d->Ratio)
        return;
    QImage image = NewImage(Width(), Height(), ratio, d->Finished(), d->Ratio);
    d->Replace(std::move(image), Width(), Height(), ratio);
}

TCanvas& TBitmap::Canvas()
{
    return d->Canvas;
}
const TCanvas& TBitmap::Canvas() const
{
    return d->Canvas;
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        throw Exception("Pixel (" + IntToStr(x) + ", " + IntToStr(y) + ") lies outside the bitmap");
    return FromQColor(QColor(d->Finished().pixel(d->ToDevice(x), d->ToDevice(y))));
}

void TBitmap::Assign(const TBitmap& other)
{
    if (this == &other)
        return;
    d->Replace(other.d->Finished().copy(), other.Width(), other.Height(), other.d->Ratio);
    if (d->OnChange)
        d->OnChange();
}

void TBitmap::SetOnChange(std::function<void()> onChange)
{
    d->OnChange = std::move(onChange);
}

}  // namespace graph3d::platform
