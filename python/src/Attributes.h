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
    // The long option of graph3d-render that a checked value stands for: "--ticks", or
    // "--no-ticks" for False (which for a flag without that form is the flag left out).
    std::function<std::string(py::handle)> GivenAs;
};

// Every option, in graph3d-render's order but for colors, which follows the colour maps.
const std::vector<TAttribute>& Attributes();
// The option of that name; nullptr for none.
const TAttribute* FindAttribute(const std::string& Name);

// Option (a long option of graph3d-render, as GivenAs names it) set on a plot whose options
// are Options: the parts of the program's look that it decides, which the plot had from the
// look, go back to the control's defaults, as in a plot made with it given. The option's
// value is stored after. True when a part of the look went back, which the control is to be
// made again for.
bool NoteGiven(TPlotOptions& Options, const std::string& Option);

// Options that cannot be set together raise TOptionError (ValueError) naming them.
void CheckOptions(const TPlotOptions& Options);

// The bands that bands_from took from a colour map, as bands of their own: a band set after
// it changes one of them.
void ExpandBandsFrom(render::TRenderOptions& Options);

}  // namespace graph3d::python
