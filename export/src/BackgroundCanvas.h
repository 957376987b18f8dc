#pragma once
// A canvas that passes everything on to another, except the first fill, with which the
// control's drawing clears its picture: that is drawn in another colour, or left out. So a
// picture's background can be told from whatever is drawn on it in the same colour (the
// insides of cells, for instance), for a transparent picture.

#include <graph3d/platform/Graphics.h>

#include <optional>

namespace graph3d::platform
{

class TBackgroundCanvas final : public TCanvas
{
  public:
    // The first FillRect is drawn in `background`, or not at all without it.
    TBackgroundCanvas(TCanvas& inner, std::optional<TColor> background)
        : FInner(inner), FBackground(background)
    {
        Pen = inner.Pen;
        Brush = inner.Brush;
        Font = inner.Font;
        FPenPos = inner.PenPos();
    }

    void FillRect(const TRect& r) override
    {
        if (FCleared) {
            Pass().FillRect(r);
            return;
        }
        FCleared = true;
        if (!FBackground)
            return;
        Pass().Brush.Color = *FBackground;
        FInner.FillRect(r);
    }
    void MoveTo(int32_t x, int32_t y) override
    {
        Pass().MoveTo(x, y);
        FPenPos = FInner.PenPos();
    }
    void LineTo(int32_t x, int32_t y) override
    {
        Pass().LineTo(x, y);
        FPenPos = FInner.PenPos();
    }
    void Polygon(std::span<const TPoint> points) override { Pass().Polygon(points); }
    void Polygons(const TPolygonList& list, const TWorkers& workers) override
    {
        Pass().Polygons(list, workers);
        // The colours of the last polygon drawn.
        Pen = FInner.Pen;
        Brush = FInner.Brush;
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override
    {
        Pass().TextOut(x, y, text);
        FPenPos = FInner.PenPos();
    }
    TPoint TextExtent(const std::string& text) override { return Pass().TextExtent(text); }
    TRect ClipRect() const override { return FInner.ClipRect(); }
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override
    {
        Pass().BrushCopy(dest, source, sourceRect, color);
    }

  private:
    // The inner canvas with this one's state, ready for a primitive.
    TCanvas& Pass()
    {
        FInner.Pen = Pen;
        FInner.Brush = Brush;
        FInner.Font = Font;
        if (FInner.PenPos() != FPenPos)
            FInner.MoveTo(FPenPos.x, FPenPos.y);
        return FInner;
    }

    TCanvas& FInner;
    std::optional<TColor> FBackground;
    bool FCleared = false;
};

}  // namespace graph3d::platform
