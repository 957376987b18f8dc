#pragma once
// What the canvases that draw pictures for files share: the area drawing reaches, the
// white background's colour, where text is left out and the source pixels of BrushCopy.

#include <graph3d/platform/Graphics.h>

#include <QImage>

#include <cstdint>
#include <optional>

namespace graph3d::platform
{

class TFileCanvas : public TCanvas
{
  public:
    TRect ClipRect() const final;

  protected:
    // `width` × `height` is the area drawing can reach. With `whiteFor`, every colour that
    // is `whiteFor` is drawn white instead, as CopyToBitmap's white background does it.
    TFileCanvas(int32_t width, int32_t height, std::optional<TColor> whiteFor);

    // The plain colour a shape of `color` is drawn in.
    TColor Shown(TColor color) const;
    // Whether text from (x, y) to `right`, `height` high, reaches into the picture: text
    // wholly outside it is left out, as on the raster canvas, where near the integer
    // limits its rectangle and baseline would overflow.
    bool TextReaches(int32_t x, int32_t y, int64_t right, int height) const;
    // The pen position after text that ends at `right`.
    static TPoint TextEnd(int64_t right, int32_t y);
    // The source's pixels of `sourceRect` with every pixel of `color` in the brush's
    // colour, as BrushCopy draws them.
    QImage BrushCopyPixels(const TBitmap& source, const TRect& sourceRect, TColor color) const;

    const int32_t FWidth;
    const int32_t FHeight;

  private:
    std::optional<TColor> FWhiteFor;
};

}  // namespace graph3d::platform
