// The full drawing and its primitives. Everything draws on the canvas passed in, so the
// screen and a bitmap copy share one path; sizes always come from the control.

#include "Axes.h"
#include "State.h"
#include "View.h"
#include "Workers.h"

#include <array>

namespace graph3d
{

void TGraph3D::Paint()
{
    d->DrawGraph(Canvas(), true);
}

void TGraph3D::TState::DrawGraph(TCanvas& ACanvas, bool FireAfterDraw)
{
    ClearCanvas(ACanvas);
    if (FShowFrame)
        DrawFrame(ACanvas);
    DrawCaption(ACanvas);
    if (Control.Designing())
        return;

    Recalculate();

    // Which axis lines lie behind the surface, all found before any is drawn.
    const float CentreDistance = Distance2D(FCentre, FEye);
    std::array<bool, AxisLines.size()> Behind{};
    for (size_t i = 0; i < AxisLines.size(); ++i)
        Behind[i] = CentreDistance < Distance2D(ProbeOf(AxisLines[i], FCentre), FEye);

    if (FDrawAxes)
        for (size_t i = 0; i < AxisLines.size(); ++i)
            if (Behind[i])
                DrawAxisLine(AxisLines[i], true, psDash, ACanvas);
    DrawTrapezes(ACanvas);
    if (FDrawAxes)
        for (size_t i = 0; i < AxisLines.size(); ++i)
            if (!Behind[i])
                DrawAxisLine(AxisLines[i], true, psSolid, ACanvas);
    if (FShowTicks)
        DrawTicks(ACanvas);
    if (FShowColorBar)
        DrawColorBar(ACanvas);

    if (FShowFrame)
        DrawFrame(ACanvas);
    if (FireAfterDraw)
        Fire(Control.AfterDraw, cnAfterDraw);
}

void TGraph3D::TState::ClearCanvas(TCanvas& ACanvas)
{
    ACanvas.Pen.Color = Control.Color();
    ACanvas.Pen.Style = psSolid;
    ACanvas.Brush.Style = bsSolid;
    ACanvas.Brush.Color = Control.Color();
    ACanvas.FillRect(Control.ClientRect());
}

void TGraph3D::ClearPlot()
{
    d->ClearCanvas(Canvas());
}

void TGraph3D::TState::DrawFrame(TCanvas& ACanvas)
{
    ACanvas.Pen.Color = clBtnShadow;
    ACanvas.Pen.Style = psSolid;
    ACanvas.Pen.Width = 1;
    ACanvas.MoveTo(0, Control.Height());
    ACanvas.LineTo(0, 0);
    ACanvas.LineTo(Control.Width() - 1, 0);
    ACanvas.Pen.Color = clBtnHighlight;
    ACanvas.LineTo(Control.Width() - 1, Control.Height() - 1);
    ACanvas.LineTo(0, Control.Height() - 1);
}

void TGraph3D::TState::EraseFrame(TCanvas& ACanvas)
{
    ACanvas.Pen.Color = Control.Color();
    ACanvas.Pen.Width = 1;
    ACanvas.MoveTo(0, Control.Height());
    ACanvas.LineTo(0, 0);
    ACanvas.LineTo(Control.Width() - 1, 0);
    ACanvas.LineTo(Control.Width() - 1, Control.Height() - 1);
    ACanvas.LineTo(0, Control.Height() - 1);
}

void TGraph3D::TState::DrawCaption(TCanvas& ACanvas)
{
    if (FCaption.empty())
        return;
    ACanvas.Brush.Style = bsClear;
    ACanvas.TextOut(15, 15, FCaption);
}

void TGraph3D::TState::DrawTrapezes(TCanvas& ACanvas)
{
    ACanvas.Brush.Color = Control.Color();
    ACanvas.Brush.Style = FDrawHiddenLines ? bsSolid : bsClear;

    // The list is sorted nearest first: the nearest Skip cells are cut away and the
    // rest is drawn farthest first, so that near cells cover far ones.
    const auto N = static_cast<int64_t>(FTrapezes.size());
    const int64_t Skip = Round((100 - static_cast<Extended>(FViewPercentage)) * N / 100);
    if (Skip > N - 1)
        return;
    // Threads that share the drawing in bands each pass over the cells: in the depth order,
    // one after the other, rather than jumping across the store.
    if (FWorkers->Parallel() && FTrapezes.size() >= 2 * PassGrain)
        FTrapezes.GatherForDrawing(*FWorkers);
    ACanvas.Polygons(FTrapezes.FarthestFirst(static_cast<size_t>(Skip), FFirstLine, FLastLine,
                                             FCellStyle, FDataColor),
                     *FWorkers);
}

}  // namespace graph3d
