// The axis lines drawn in the axes colour or, to erase them, in the background colour.

#include "Axes.h"

#include "State.h"

#include <algorithm>
#include <limits>

namespace graph3d
{

const std::string* TGraph3D::TState::LabelOf(TAxisLabel Label) const
{
    switch (Label) {
    case TAxisLabel::X:
        return &FLabelX;
    case TAxisLabel::Y:
        return &FLabelY;
    case TAxisLabel::Z:
        return &FLabelZ;
    default:
        return nullptr;
    }
}

void TGraph3D::TState::DrawAxisLine(const TAxisLine& Line, bool InAxesColor, TPenStyle PenStyle,
                                    TCanvas& ACanvas)
{
    const TColor OldFontColor = ACanvas.Font.Color;
    const TColor LineColor = InAxesColor ? FAxesColor : Control.Color();
    ACanvas.Pen.Color = LineColor;
    ACanvas.Font.Color = LineColor;
    ACanvas.Pen.Style = PenStyle;
    ACanvas.Brush.Style = bsClear;

    const TPoint A = Project(Line.From);
    const TPoint B = Project(Line.To);
    ACanvas.MoveTo(A.x, A.y);
    ACanvas.LineTo(B.x, B.y);
    // An end panned out to the integer limit keeps its label beyond it, off the canvas,
    // instead of wrapping it round to the far side.
    if (const std::string* Label = LabelOf(Line.Label)) {
        const int64_t LabelX =
            std::min<int64_t>(int64_t{B.x} + Line.LabelDx, std::numeric_limits<int32_t>::max());
        ACanvas.TextOut(static_cast<int32_t>(LabelX), B.y, *Label);
    }

    ACanvas.Pen.Style = psSolid;
    ACanvas.Font.Color = OldFontColor;
}

void TGraph3D::TState::DrawAllAxes(bool InAxesColor)
{
    TCanvas& C = Control.Canvas();
    for (const TAxisLine& Line : AxisLines)
        DrawAxisLine(Line, InAxesColor, psSolid, C);
}

}  // namespace graph3d
