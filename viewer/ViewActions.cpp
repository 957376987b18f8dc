#include "viewer/ViewActions.h"

#include <string>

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

// The plot centred in the width the colour bar leaves, moved from there by the offset it
// had from the centre before.
void PlaceAgain(TGraph3D& Graph, TPoint Offset)
{
    Graph.Centre();
    Graph.SetPan(Offset);
}

}  // namespace

std::span<const TLookToggle> LookToggles()
{
    return Toggles;
}

TPoint OffsetFromCentre(TGraph3D& Graph)
{
    const TPoint Origin = Graph.GetOrigin();
    Graph.Centre();
    const TPoint Centred = Graph.GetOrigin();
    const TPoint Offset = Point(Origin.x - Centred.x, Origin.y - Centred.y);
    Graph.SetPan(Offset);
    return Offset;
}

void SetLook(TGraph3D& Graph, const TLookToggle& Toggle, bool On)
{
    if ((Graph.*Toggle.Get)() == On)
        return;
    // The bar's own toggle moves the plot's area, the others only while the bar shows.
    const bool Moves = Toggle.MovesPlotArea && Graph.LineCount() > 0 &&
                       (Graph.GetShowColorBar() || Toggle.Get == &TGraph3D::GetShowColorBar);
    const TPoint Offset = Moves ? OffsetFromCentre(Graph) : TPoint();
    (Graph.*Toggle.Set)(On);
    if (Moves)
        PlaceAgain(Graph, Offset);
    if (Moves || !Toggle.SetterDraws)
        Graph.Paint();
}

void ShowColorMap(TGraph3D& Graph, const std::string& Name)
{
    const std::string Was = Graph.GetColorMap();
    // An unknown name raises here, before anything changed.
    Graph.SetColorMap(Name);
    // The colour bar's ticks, and so its width, follow the map: the plot's offset from the
    // centre is measured in the width the old map left.
    const bool Moves = Graph.GetShowColorBar() && Graph.LineCount() > 0;
    TPoint Offset;
    if (Moves) {
        Graph.SetColorMap(Was);
        Offset = OffsetFromCentre(Graph);
        Graph.SetColorMap(Name);
    }
    // As --colormap does, the map turns the colours on.
    if (!Graph.GetUseColors())
        Graph.SetUseColors(true);
    if (Moves)
        PlaceAgain(Graph, Offset);
    Graph.Paint();
}

void FitView(TGraph3D& Graph)
{
    Graph.Fit();
}

THomeView CurrentView(const TGraph3D& Graph, bool Fitted)
{
    return THomeView{Graph.GetTheta(), Graph.GetPhi(), Graph.GetZoomX(),
                     Graph.GetZoomY(), Graph.GetPan(), Fitted};
}

void ShowView(TGraph3D& Graph, const THomeView& View)
{
    Graph.SetTheta(View.Theta);
    Graph.SetPhi(View.Phi);
    if (View.Fitted) {
        Graph.Fit();
        Graph.Paint();
        return;
    }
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
