#pragma once
// What the viewer asks of the control beyond its setters: the look toggles as one table,
// fitting the view, and the view the window started with.

#include <graph3d/Graph3D.h>

#include <span>
#include <string_view>

namespace graph3d::viewer
{

// A look property of the control that is on or off, as the View menu shows it and the
// settings remember it. Every setter draws what it changes by itself.
struct TLookToggle {
    std::string_view Key;       // the settings' name: "look/" + Key
    std::string_view Text;      // the menu's text, with its & accelerator
    std::string_view Shortcut;  // a QKeySequence's text; empty for none
    bool (TGraph3D::*Get)() const;
    void (TGraph3D::*Set)(bool);
};

std::span<const TLookToggle> LookToggles();

// The largest view of the whole plot in the control's client area. Does not draw.
void FitView(TGraph3D& Graph);

// The angles, zoom and pan a window returns to.
struct THomeView {
    int32_t Theta = 0;
    int32_t Phi = 0;
    float ZoomX = 1;
    float ZoomY = 1;
    TPoint Pan;
};

THomeView CurrentView(const TGraph3D& Graph);

// Returns to the view and draws it.
void ShowView(TGraph3D& Graph, const THomeView& View);

}  // namespace graph3d::viewer
