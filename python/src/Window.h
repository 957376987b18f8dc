#pragma once
// The plot's window: graph3d-view's, on the plot's data and options.

#include "render/Grid.h"
#include "render/RenderOptions.h"

#include <cstdint>
#include <functional>
#include <string>

namespace graph3d::python
{

// The window's view.
struct TWindowView {
    int32_t Theta = 0, Phi = 0;
    float ZoomX = 0, ZoomY = 0;
    friend bool operator==(const TWindowView&, const TWindowView&) = default;
};

// Shows the grid in graph3d-view's window, with graph3d-render's options, and returns when
// the window is closed, with the view it had then in Left. Shown runs once the window is on
// the screen, with the view it shows first; Poll runs every 50 ms and closes the window when
// it answers true. Needs a QApplication, in its thread.
void RunWindow(render::TGrid Grid, const render::TRenderOptions& Options, const std::string& Title,
               const std::function<void(const TWindowView&)>& Shown,
               const std::function<bool()>& Poll, TWindowView& Left);

}  // namespace graph3d::python
