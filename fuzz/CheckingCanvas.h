#pragma once
// A canvas that checks every primitive the control draws before passing it on to a real
// raster canvas: no point is a converted NaN, the pen and brush hold valid styles, fills lie
// in the control's client area, cells are quadrilaterals.

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Graphics.h>

namespace graph3d
{

class TCheckingCanvas final : public TCanvas
{
  public:
    explicit TCheckingCanvas(const TGraph3D& control) : FControl(&control) {}

    // Checks the drawing of another control from now on (the last one was destroyed).
    void SetControl(const TGraph3D& control) { FControl = &control; }

    void FillRect(const TRect& r) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TPoint TextExtent(const std::string& text) override;
    TRect ClipRect() const override;
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

    // Counts the fills of the whole client area, the first step of every full drawing.
    int32_t Clears() const { return FClears; }

    // Remembers whether the control's origin has been panned out to the far negative
    // end on either axis, where a point may honestly reach the smallest integer.
    void NoteOrigin();

  private:
    // The raster canvas the primitives go on to, kept at the control's size.
    TCanvas& Target();
    void CheckPoint(TPoint p);
    void CheckState() const;

    const TGraph3D* FControl;
    TBitmap FTarget;
    int32_t FClears = 0;
    bool FFarX = false;
    bool FFarY = false;
};

}  // namespace graph3d
