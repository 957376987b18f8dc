#include "viewer/ViewActions.h"

namespace graph3d::viewer
{

namespace
{

constexpr TLookToggle Toggles[] = {
    {"colors", "&Colours by height", "C", &TGraph3D::GetUseColors, &TGraph3D::SetUseColors},
    {"hidden-lines", "&Hidden lines", "H", &TGraph3D::GetDrawHiddenLines,
     &TGraph3D::SetDrawHiddenLines},
    {"axes", "&Axes", "A", &TGraph3D::GetDrawAxes, &TGraph3D::SetDrawAxes},
    {"frame", "&Frame", "", &TGraph3D::GetShowFrame, &TGraph3D::SetShowFrame},
};

}  // namespace

std::span<const TLookToggle> LookToggles()
{
    return Toggles;
}

void FitView(TGraph3D& Graph)
{
    Graph.Centre();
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
