// What the look draws around the surface: tick values on the box's edges and the colour bar,
// both in the axes colour over the surface and its axes; and the width the plot is centred
// in beside the bar.

#include "AxisTicks.h"
#include "ColorBar.h"
#include "State.h"

namespace graph3d
{

std::vector<TRect> TGraph3D::TState::AxisLabelRects(TCanvas& ACanvas) const
{
    std::vector<TRect> Rects;
    for (const TAxisLine& Line : AxisLines) {
        const std::string* Label = LabelOf(Line.Label);
        if (!Label || Label->empty())
            continue;
        const TPoint End = Project(Line.To);
        const TPoint Size = ACanvas.TextExtent(*Label);
        const int64_t Left = int64_t{End.x} + Line.LabelDx;
        Rects.push_back(Rect(CheckedInt32(Left), End.y, CheckedInt32(Left + Size.x),
                             CheckedInt32(int64_t{End.y} + Size.y)));
    }
    return Rects;
}

void TGraph3D::TState::DrawTicks(TCanvas& ACanvas)
{
    if (!FMeshBuilt)
        return;
    const TView Seen = View();
    const TAxisTicks Ticks = AxisTicksFor(Seen, FEye, FMeshBox, TCanvasMeasure(ACanvas));
    const std::vector<TRect> Taken = FDrawAxes ? AxisLabelRects(ACanvas) : std::vector<TRect>{};
    const std::vector<TPlacedTick> Placed = PlaceAxisTicks(Ticks, Seen, Taken);

    const TColor OldFontColor = ACanvas.Font.Color;
    ACanvas.Pen.Color = FAxesColor;
    ACanvas.Pen.Style = psSolid;
    ACanvas.Font.Color = FAxesColor;
    ACanvas.Brush.Style = bsClear;
    // The heights' edge is a line of its own; the ground edges are the axis lines.
    const TPoint EdgeFrom = Project(Ticks.EdgeFrom), EdgeTo = Project(Ticks.EdgeTo);
    ACanvas.MoveTo(EdgeFrom.x, EdgeFrom.y);
    ACanvas.LineTo(EdgeTo.x, EdgeTo.y);
    for (size_t i = 0; i < Placed.size(); ++i) {
        const TTickPlacement& Place = Placed[i].Place;
        ACanvas.MoveTo(Place.From.x, Place.From.y);
        ACanvas.LineTo(Place.To.x, Place.To.y);
        if (Placed[i].Labelled)
            ACanvas.TextOut(Place.Label.left, Place.Label.top, Ticks.Ticks[i].Text);
    }
    ACanvas.Font.Color = OldFontColor;
}

std::optional<TColorBarLayout> TGraph3D::TState::ColorBar(TCanvas& ACanvas) const
{
    if (!FShowColorBar || !FUseColors || !FMeshBuilt)
        return std::nullopt;
    TColorBarLayout Layout = LayoutColorBar(Control.ClientRect(), FColorMap, FIsodoses,
                                            FMeshBox.ZMin, FMeshBox.ZMax, TCanvasMeasure(ACanvas));
    if (Layout.Bar.Width() <= 0)
        return std::nullopt;
    return Layout;
}

// Measured with the control's own font, which the picture's text uses.
int32_t TGraph3D::TState::PlotWidth()
{
    if (!FShowColorBar)
        return Control.Width();
    const std::optional<TColorBarLayout> Bar = ColorBar(Control.Canvas());
    return Bar ? Bar->PlotArea.right : Control.Width();
}

void TGraph3D::TState::DrawColorBar(TCanvas& ACanvas)
{
    const std::optional<TColorBarLayout> Layout = ColorBar(ACanvas);
    if (!Layout)
        return;
    ACanvas.Brush.Style = bsSolid;
    for (const TColorBarPatch& Patch : Layout->Patches) {
        ACanvas.Brush.Color = Patch.Color;
        ACanvas.FillRect(Patch.Rect);
    }
    // The outline just outside the colours, the marks right of it.
    const TRect& Bar = Layout->Bar;
    ACanvas.Pen.Color = FAxesColor;
    ACanvas.Pen.Style = psSolid;
    ACanvas.MoveTo(Bar.left - 1, Bar.top - 1);
    ACanvas.LineTo(Bar.right, Bar.top - 1);
    ACanvas.LineTo(Bar.right, Bar.bottom);
    ACanvas.LineTo(Bar.left - 1, Bar.bottom);
    ACanvas.LineTo(Bar.left - 1, Bar.top - 1);
    ACanvas.Brush.Color = FAxesColor;
    for (const TColorBarTick& Tick : Layout->Ticks)
        ACanvas.FillRect(Tick.Mark);

    const TColor OldFontColor = ACanvas.Font.Color;
    ACanvas.Font.Color = FAxesColor;
    ACanvas.Brush.Style = bsClear;
    for (const TColorBarTick& Tick : Layout->Ticks)
        if (Tick.Labelled)
            ACanvas.TextOut(Tick.Label.left, Tick.Label.top, Tick.Text);
    ACanvas.Font.Color = OldFontColor;
}

}  // namespace graph3d
