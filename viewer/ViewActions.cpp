#include "viewer/ViewActions.h"

namespace graph3d::viewer
{

namespace
{

constexpr TLookToggle Toggles[] = {
    {"colors", "&Colours by height", "C", &TGraph3D::GetUseColors, &TGraph3D::SetUseColors, true,
     true},
    {"shading", "&Shading", "S", &TGraph3D::GetShading, &TGraph3D::SetShading, false, false},
    {"hidden-lines", "&Hidden lines", "H", &TGraph3D::GetDrawHiddenLines,
     &TGraph3D::SetDrawHiddenLines, true, false},
    {"axes", "&Axes", "A", &TGraph3D::GetDrawAxes, &TGraph3D::SetDrawAxes, true, false},
    {"ticks", "&Tick values", "T", &TGraph3D::GetShowTicks, &TGraph3D::SetShowTicks, false, false},
    {"colorbar", "Colour &bar", "B", &TGraph3D::GetShowColorBar, &TGraph3D::SetShowColorBar, false,
     true},
    {"frame", "&Frame", "", &TGraph3D::GetShowFrame, &TGraph3D::SetShowFrame, true, false},
};

// The plot centred again, in the width the colour bar leaves, and moved by the pan it had.
void PlaceAgain(TGraph3D& Graph)
{
    const TPoint Pan = Graph.GetPan();
    Graph.Centre();
    Graph.SetPan(Pan);
}

}  // namespace

std::span<const TLookToggle> LookToggles()
{
    return Toggles;
}

void SetLook(TGraph3D& Graph, const TLookToggle& Toggle, bool On)
{
    if ((Graph.*Toggle.Get)() == On)
        return;
    const bool BarBefore = Graph.GetShowColorBar();
    (Graph.*Toggle.Set)(On);
    const bool Moves = Toggle.MovesPlotArea && (BarBefore || Graph.GetShowColorBar());
    if (Moves && Graph.LineCount() > 0)
        PlaceAgain(Graph);
    if (Moves || !Toggle.SetterDraws)
        Graph.Paint();
}

void ShowColorMap(TGraph3D& Graph, const std::string& Name)
{
    Graph.SetColorMap(Name);
    // As --colormap does, the map turns the colours on.
    if (!Graph.GetUseColors())
        Graph.SetUseColors(true);
    // The colour bar's ticks, and so its width, follow the map.
    if (Graph.GetShowColorBar() && Graph.LineCount() > 0)
        PlaceAgain(Graph);
    Graph.Paint();
}

void FitView(TGraph3D& Graph)
{
    Graph.Fit();
}

THomeView CurrentView(const TGraph3D& Graph)
{
    return THomeView{Graph.GetTheta(), Graph.GetPhi(), Graph.GetZoomX(), Graph.GetZoomY(),
                     Graph.GetPan()};
}

void ShowView(TGraph3D& Graph, const THomeView& View)
{
    Graph.SetTheta(View.Theta);
    Graph.SetPhi(View.Phi);
    const bool Rescaled = Graph.GetZoomX() != View.ZoomX || Graph.GetZoomY() != View.ZoomY;
    Graph.SetZoomX(View.ZoomX);
    Graph.SetZoomY(View.ZoomY);
    // Centring projects with the scale of the last recalculation, so a new zoom is drawn
    // once before the picture is centred.
    if (Rescaled)
        Graph.Paint();
    Graph.Centre();
    Graph.SetPan(View.Pan);
    Graph.Paint();
}

}  // namespace graph3d::viewer
