#pragma once
// The plot's window: the control in the platform's Qt host widget, turned with the mouse.

#include <graph3d/Graph3D.h>

#include <functional>
#include <string>

namespace graph3d::python
{

// Shows the control in a window of its own and returns when the window is closed. Shown
// runs once the window is on the screen; Poll runs every 50 ms and closes the window when
// it answers true. Needs a QApplication, in its thread.
void RunWindow(TGraph3D& Graph, const std::string& Title, const std::function<void()>& Shown,
               const std::function<bool()>& Poll);

}  // namespace graph3d::python
