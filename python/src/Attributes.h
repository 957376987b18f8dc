#pragma once
// The plot's options, one row each: graph3d-render's long options with '_', each taken into
// the options a new plot is made with, readable back from the plot (with the control's
// limits applied) and settable on it later.

#include "PlotOptions.h"

#include <pybind11/pybind11.h>

#include <functional>
#include <string>
#include <vector>

namespace graph3d::python
{

namespace py = pybind11;

class TPlot;

struct TAttribute {
    std::string Name;
    std::string Doc;
    // Checks a Python value and puts it into the options of a new plot (the GIL held).
    std::function<void(TPlotOptions&, py::handle)> Store;
    // The plot's current value.
    std::function<py::object(TPlot&)> Get;
    // Changes the plot: its record first, then the control; a failure leaves both as they were.
    std::function<void(TPlot&, py::handle)> Set;
};

// Every option, in graph3d-render's order but for colors, which follows the colour maps.
const std::vector<TAttribute>& Attributes();
// The option of that name; nullptr for none.
const TAttribute* FindAttribute(const std::string& Name);

// Options that cannot be set together raise TOptionError (ValueError) naming them.
void CheckOptions(const TPlotOptions& Options);

// The bands that bands_from took from a colour map, as bands of their own: a band set after
// it changes one of them.
void ExpandBandsFrom(render::TRenderOptions& Options);

}  // namespace graph3d::python
