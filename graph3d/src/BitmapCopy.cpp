// A copy of the current view in a new bitmap, optionally on a white background.

#include <graph3d/Graph3D.h>

#include "Memory.h"
#include "State.h"

namespace graph3d
{

std::unique_ptr<TBitmap> TGraph3D::CopyToBitmap(bool InWhite)
{
    const TRect R = Canvas().ClipRect();
    // The drawing's own errors pass through as they are; memory the bitmap needs and cannot
    // get is reported as the copy's.
    return graph3d::OrNotEnoughMemory(
        [this, &R, InWhite] {
            auto Bitmap = std::make_unique<TBitmap>();
            Bitmap->SetSize(R.Width(), R.Height());

            // The copy's text uses the bitmap canvas's own default font, not the control's.
            d->DrawGraph(Bitmap->Canvas(), false);

            if (InWhite && Color() != clWhite) {
                Bitmap->Canvas().Brush.Color = clWhite;
                Bitmap->Canvas().BrushCopy(R, *Bitmap, R, Color());
            }
            return Bitmap;
        },
        [&R] {
            return "Graph3D.CopyToBitmap: Not enough memory for a bitmap of " +
                   IntToStr(R.Width()) + " x " + IntToStr(R.Height());
        });
}

void TGraph3D::DrawPicture(TCanvas& ACanvas)
{
    d->DrawGraph(ACanvas, false);
}

}  // namespace graph3d
