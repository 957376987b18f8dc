#pragma once
// What the viewer asks of the control beyond its setters: the look toggles as one table,
// the colour maps, fitting the view, and the view the window started with.

#include <graph3d/Graph3D.h>

#include <span>
#include <string>
#include <string_view>

namespace graph3d::viewer
{

// A look property of the control that is on or off, as the View menu shows it and the
// settings remember it.
struct TLookToggle {
    std::string_view Key;       // the settings' name: "look/" + Key
    std::string_view Text;      // the menu's text, with its & accelerator
    std::string_view Shortcut;  // a QKeySequence's text; empty for none
    bool (TGraph3D::*Get)() const;
    void (TGraph3D::*Set)(bool);
    // The setter draws what it changes by itself; the others wait for the next drawing.
    bool SetterDraws;
    // While the colour bar is shown, a change moves the width the plot is centred in.
    bool MovesPlotArea;
};

std::span<const TLookToggle> LookToggles();

// How far the plot lies from where centring would put it: the pan, or another offset where
// a fit placed it. Keeps the picture where it is, with this offset as its pan.
TPoint OffsetFromCentre(TGraph3D& Graph);

// Sets the toggle and shows the picture it gives: drawn by the setter or in full after it,
// and centred again in the plot's new width where the colour bar came or went, with the
// offset from the centre kept.
void SetLook(TGraph3D& Graph, const TLookToggle& Toggle, bool On);

// Colours the cells by height from the map (one of TGraph3D::ColorMapNames()), as
// --colormap does, and draws the picture. Raises the control's Exception for an unknown
// name and changes nothing then.
void ShowColorMap(TGraph3D& Graph, const std::string& Name);

// The largest view of the whole plot in the control's client area (the control's Fit).
// Does not draw.
void FitView(TGraph3D& Graph);

// The angles, zoom and pan a window returns to, or the angles and a fit.
struct THomeView {
    int32_t Theta = 0;
    int32_t Phi = 0;
    float ZoomX = 1;
    float ZoomY = 1;
    TPoint Pan;
    bool Fitted = false;
};

THomeView CurrentView(const TGraph3D& Graph, bool Fitted);

// Returns to the view and draws it; a fitted view is fitted again, to the plot's size now.
void ShowView(TGraph3D& Graph, const THomeView& View);

}  // namespace graph3d::viewer
