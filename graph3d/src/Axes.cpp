// The five axis lines: three axes from the origin with their labels and two edges of
// the ground square, drawn in the axes colour or, to erase them, in the background colour.

#include "State.h"

#include <algorithm>
#include <limits>

namespace graph3d
{

void TGraph3D::TState::DrawAxisLine(const TPoint3D& From, const TPoint3D& To,
                                    const std::string* Label, int32_t LabelDx, bool InAxesColor,
                                    TPenStyle PenStyle, TCanvas& ACanvas)
{
    const TColor OldFontColor = ACanvas.Font.Color;
    const TColor LineColor = InAxesColor ? FAxesColor : Control.Color();
    ACanvas.Pen.Color = LineColor;
    ACanvas.Font.Color = LineColor;
    ACanvas.Pen.Style = PenStyle;
    ACanvas.Brush.Style = bsClear;

    const TPoint A = Project(From);
    const TPoint B = Project(To);
    ACanvas.MoveTo(A.x, A.y);
    ACanvas.LineTo(B.x, B.y);
    // An end panned out to the integer limit keeps its label beyond it, off the canvas,
    // instead of wrapping it round to the far side.
    if (Label) {
        const int64_t LabelX =
            std::min<int64_t>(int64_t{B.x} + LabelDx, std::numeric_limits<int32_t>::max());
        ACanvas.TextOut(static_cast<int32_t>(LabelX), B.y, *Label);
    }

    ACanvas.Pen.Style = psSolid;
    ACanvas.Font.Color = OldFontColor;
}

void TGraph3D::TState::DrawAxisX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
{
    DrawAxisLine(Point3D(0, 0, 0), Point3D(110, 0, 0), &FLabelX, 0, InAxesColor, PenStyle, ACanvas);
}

void TGraph3D::TState::DrawAxisY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
{
    DrawAxisLine(Point3D(0, 0, 0), Point3D(0, 110, 0), &FLabelY, 0, InAxesColor, PenStyle, ACanvas);
}

void TGraph3D::TState::DrawAxisZ(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
{
    DrawAxisLine(Point3D(0, 0, 0), Point3D(0, 0, 110), &FLabelZ, 5, InAxesColor, PenStyle, ACanvas);
}

void TGraph3D::TState::DrawEdgeX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
{
    DrawAxisLine(Point3D(0, 100, 0), Point3D(100, 100, 0), nullptr, 0, InAxesColor, PenStyle,
                 ACanvas);
}

void TGraph3D::TState::DrawEdgeY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
{
    DrawAxisLine(Point3D(100, 0, 0), Point3D(100, 100, 0), nullptr, 0, InAxesColor, PenStyle,
                 ACanvas);
}

void TGraph3D::TState::DrawAllAxes(bool InAxesColor)
{
    TCanvas& C = Control.Canvas();
    DrawAxisX(InAxesColor, psSolid, C);
    DrawAxisY(InAxesColor, psSolid, C);
    DrawAxisZ(InAxesColor, psSolid, C);
    DrawEdgeX(InAxesColor, psSolid, C);
    DrawEdgeY(InAxesColor, psSolid, C);
}

}  // namespace graph3d
