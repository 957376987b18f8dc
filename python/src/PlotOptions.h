#pragma once
// The options a plot is made with: graph3d-render's, and the one setting that the command
// line cannot hold.

#include "render/RenderOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace graph3d::python
{

struct TPlotOptions : render::TRenderOptions {
    // What the last of colors, colormap and bands_from set: a colour map turns the colours
    // on, and colors=False set after it turns them off again, also in a control made anew
    // from these options. Unset, the colours are as graph3d-render's options make them.
    std::optional<bool> UseColors;
    // graph3d-render's long options that the options given stand for ("--no-ticks" for
    // ticks=False), and plain=True: which parts of the program's look the plot has, so that
    // an option set later replaces the parts it decides, as if it had been given.
    std::vector<std::string> Given;
    bool Plain = false;
};

}  // namespace graph3d::python
