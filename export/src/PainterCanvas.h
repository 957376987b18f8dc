#pragma once
// A canvas that draws with any QPainter (an SVG generator's, a PDF writer's): the same
// primitives as the bitmap's raster canvas, as vector shapes.

#include "FileCanvas.h"

#include <QPainter>

#include <optional>

namespace graph3d::platform
{

class TPainterCanvas final : public TFileCanvas
{
  public:
    // `width` × `height` is the area drawing can reach. With `whiteFor`, every colour that
    // is `whiteFor` is drawn white instead, as CopyToBitmap's white background does it.
    TPainterCanvas(QPainter& painter, int32_t width, int32_t height,
                   std::optional<TColor> whiteFor);

    void FillRect(const TRect& r) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TPoint TextExtent(const std::string& text) override;
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

  private:
    QColor Colour(TColor color) const;
    void UsePen();
    void UseBrush();

    QPainter& FPainter;
};

}  // namespace graph3d::platform
