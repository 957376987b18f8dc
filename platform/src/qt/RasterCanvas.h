#pragma once
// The raster canvas of a TBitmap: draws with QPainter on the bitmap's QImage. Private to
// the platform layer; the rest of the program sees only TCanvas and TBitmap.

#include "DevicePolygons.h"
#include "FastRaster.h"
#include <graph3d/platform/Graphics.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace graph3d::platform
{

class TRasterCanvas final : public TCanvas
{
  public:
    explicit TRasterCanvas(TBitmapImpl& owner);
    ~TRasterCanvas() override;
    TRasterCanvas(const TRasterCanvas&) = delete;
    TRasterCanvas& operator=(const TRasterCanvas&) = delete;

    void FillRect(const TRect& r) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void Polygons(const TPolygonList& List, const TWorkers& Workers) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TPoint TextExtent(const std::string& text) override;
    TRect ClipRect() const override;
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

    // Finishes the drawing under way, so the image can be read, copied or replaced.
    void End();

    TFastCanvasPath& FastPath() { return FFast; }
    const TFastCanvasPath& FastPath() const { return FFast; }

  private:
    // The painter stays active between primitives; starting one per primitive costs more
    // than most primitives do.
    QPainter* Painter();
    void UsePen(QPainter& painter);
    void UseBrush(QPainter& painter);
    void UseFont(QPainter& painter);
    void Changed();
    // The image's pixels for the fast path of solid one-pixel pens (the kernel's FastRaster.h),
    // which writes them directly; an active painter draws into the same memory. Kept until
    // End(), which comes before the image is handed out, shared or replaced.
    TPixelBuffer Pixels();
    // The points in device pixels: the points themselves at pixel ratio 1.
    std::span<const TPoint> ToDevice(std::span<const TPoint> points);

    TBitmapImpl& FOwner;
    std::vector<TPoint> FDevicePoints;
    TFastCanvasPath FFast{ColorToRGB};
    TPixelBuffer FPixels;
    QPainter FPainter;
    // The state last handed to the painter, so unchanged state is not set again.
    std::optional<TPen> FPainterPen;
    std::optional<TBrush> FPainterBrush;
    std::optional<TFont> FPainterFont;
};

struct TBitmapImpl {
    TBitmapImpl() : Canvas(*this) {}

    static TBitmapImpl& Of(const TBitmap& bitmap) { return *bitmap.d; }

    // The size as set; the image is null while either side is 0. The image has Ratio times
    // the size in device pixels.
    int32_t Width = 0;
    int32_t Height = 0;
    double Ratio = 1;
    QImage Image;
    TRasterCanvas Canvas;
    std::function<void()> OnChange;

    // The image with all drawing finished.
    const QImage& Finished()
    {
        Canvas.End();
        return Image;
    }
    void Replace(QImage image, int32_t width, int32_t height, double ratio = 1)
    {
        Canvas.End();
        Image = std::move(image);
        Width = width;
        Height = height;
        Ratio = ratio;
    }

    // The device pixel where the bitmap's coordinate v begins, kept within the integers.
    int32_t ToDevice(int32_t v) const { return ToDevicePixel(v, Ratio); }
    QRect ToDevice(const TRect& r) const
    {
        const int32_t left = ToDevice(r.left);
        const int32_t top = ToDevice(r.top);
        const auto extent = [](int32_t from, int32_t to) {
            return static_cast<int>(
                std::min<int64_t>(int64_t{to} - from, std::numeric_limits<int32_t>::max()));
        };
        return QRect(left, top, extent(left, ToDevice(r.right)), extent(top, ToDevice(r.bottom)));
    }
};

}  // namespace graph3d::platform
