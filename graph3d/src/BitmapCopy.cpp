// A copy of the current view in a new bitmap, optionally on a white background.

#include <graph3d/Graph3D.h>

namespace graph3d
{

std::unique_ptr<TBitmap> TGraph3D::CopyToBitmap(bool InWhite)
{
    auto Bitmap = std::make_unique<TBitmap>();
    const TRect R = Canvas().ClipRect();
    Bitmap->SetSize(R.Width(), R.Height());

    // The copy's text uses the bitmap canvas's own default font, not the control's.
    DrawGraph(Bitmap->Canvas(), false);

    if (InWhite && Color() != clWhite) {
        Bitmap->Canvas().Brush.Color = clWhite;
        Bitmap->Canvas().BrushCopy(R, *Bitmap, R, Color());
    }
    return Bitmap;
}

void TGraph3D::DrawPicture(TCanvas& ACanvas)
{
    DrawGraph(ACanvas, false);
}

}  // namespace graph3d
