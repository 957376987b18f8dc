// graph3d._graph3d: the plot control for numpy arrays. The package graph3d (graph3d/
// __init__.py) builds on it.

#include "Application.h"
#include "Attributes.h"
#include "Errors.h"
#include "Plot.h"

#include "render/Grid.h"
#include "render/Progress.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"

#include <graph3d/Version.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace py = pybind11;
using namespace graph3d;
using namespace graph3d::python;

namespace
{

// The control's and the readers' errors are about the data or the options' values.
void TranslateErrors()
{
    // An exception that no clause here catches leaves the lambda, and pybind11 hands it to the
    // translators registered earlier; that is how its own py::type_error and py::value_error still
    // reach Python as themselves.
    py::register_exception_translator([](std::exception_ptr Error) {
        try {
            if (Error)
                std::rethrow_exception(Error);
        } catch (const TFileError& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const TOptionError& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const Exception& e) {
            // The control reports memory it cannot get as its own Exception.
            const bool Memory =
                std::string_view(e.what()).find("Not enough memory") != std::string_view::npos;
            // The message text alone picks the Python type, so rewording it in the control would
            // turn a MemoryError into a ValueError.
            PyErr_SetString(Memory ? PyExc_MemoryError : PyExc_ValueError, e.what());
        } catch (const render::TInputError& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const render::TUsageError& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
}

// The plot of a method's self. pybind11 hands a method an instance whose __init__ failed
// or never ran (Plot.__new__(Plot)) as raw memory; such an instance is refused here.
TPlot& Self(py::handle Object)
{
    // This must come first: the cast below reads the object's memory as a pybind11 instance, which
    // holds only for TPlot's Python class and classes derived from it.
    if (!py::isinstance<TPlot>(Object))
        throw py::type_error("expected a graph3d.Plot, not " +
                             std::string(Py_TYPE(Object.ptr())->tp_name));
    auto* Instance = reinterpret_cast<py::detail::instance*>(Object.ptr());
    const py::detail::value_and_holder Holder =
        Instance->get_value_and_holder(py::detail::get_type_info(typeid(TPlot)));
    // The holder is constructed only after the init factory has returned a plot. When TPlot's
    // constructor throws, the flag stays unset and value_ptr must not be followed.
    if (!Holder.holder_constructed())
        throw py::type_error("the Plot was never made: its __init__ did not succeed");
    return *Holder.value_ptr<TPlot>();
}

// os.fspath lets str and bytes through unchanged and asks any other object for its __fspath__,
// raising TypeError if it has none. A bytes path therefore gets this far and is refused by the
// check on the result.
std::string PathText(py::handle Path)
{
    const py::object Text = py::module_::import("os").attr("fspath")(Path);
    if (!PyUnicode_Check(Text.ptr()))
        throw py::type_error("path: expected a str or os.PathLike of str, not " +
                             std::string(Py_TYPE(Text.ptr())->tp_name));
    return Text.cast<std::string>();
}

// The seconds graph3d-render's own code takes to draw Z with its default look, each of
// Repeats runs: the control made, given the rows and drawn, as RenderPicture does it. For
// the benchmark of the Python layer's cost.
py::list NativeRenderSeconds(const py::array_t<float, py::array::c_style | py::array::forcecast>& Z,
                             int Repeats)
{
    if (Z.ndim() != 2)
        throw py::value_error("z: a 2-dimensional array is needed");
    RequireApplication();
    render::TGrid Grid;
    Grid.Rows = static_cast<int32_t>(Z.shape(0));
    Grid.Columns = static_cast<int32_t>(Z.shape(1));
    // The argument's c_style and forcecast flags make pybind11 convert other dtypes and strides
    // first, so Z.size() floats lie here in row order. They are copied while the GIL is held; the
    // timed loop then touches no Python object.
    Grid.Values.assign(Z.data(), Z.data() + Z.size());
    std::vector<double> Seconds;
    render::TRenderOptions Options;
    render::ApplyProgramDefaults(Options, {});
    {
        // The GIL is released before the lock is awaited, because a lock holder may need the GIL:
        // a plot's window loop takes it to run signal handlers. On leaving the block the lock goes
        // first, then the GIL is taken back.
        py::gil_scoped_release Release;
        std::shared_lock Drawing(ApplicationLock());
        render::TProgress Quiet(false);
        for (int i = 0; i < Repeats; ++i) {
            // RenderPicture consumes the grid it is given, so each run needs a fresh copy, made
            // before the clock starts. The picture is freed after Took is computed, so neither the
            // copy nor the freeing is counted.
            render::TGrid Copy = Grid;
            const auto Start = std::chrono::steady_clock::now();
            const QImage Picture = render::RenderPicture(Options, std::move(Copy), Quiet);
            const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
            Seconds.push_back(Took.count());
        }
    }
    // A Python list may only be built with the GIL held again, which is why the seconds were
    // gathered in a vector. Repeats of 0 or less gives an empty list.
    py::list Result;
    for (const double S : Seconds)
        Result.append(S);
    return Result;
}

}  // namespace

PYBIND11_MODULE(_graph3d, m)
{
    m.doc() = "The plot control for numpy arrays; use the package graph3d.";
    TranslateErrors();

    py::class_<TPlot> Plot(m, "Plot");
    // The keyword options pass through unparsed, and TPlot's constructor looks each one up by
    // name. The methods below take a bare handle instead of a TPlot&, so that Self can check the
    // instance before it is used.
    Plot.def(py::init([](py::handle Z, const py::kwargs& Options) {
                 return std::make_unique<TPlot>(Z, Options);
             }),
             py::arg("z"))
        .def_property_readonly(
            "shape", [](py::handle P) { return py::make_tuple(Self(P).Rows(), Self(P).Columns()); },
            "The data's (rows, columns).")
        .def(
            "to_array", [](py::handle P) { return Self(P).ToArray(); },
            "The picture as an H x W x 4 uint8 array, RGBA.")
        .def(
            "to_png", [](py::handle P) { return Self(P).ToPng(); }, "The picture as PNG bytes.")
        .def(
            "save", [](py::handle P, py::handle Path) { Self(P).Save(PathText(Path)); },
            py::arg("path"), "Saves the picture as PNG, JPEG, SVG or PDF, by the extension.")
        .def(
            "show", [](py::handle P) { Self(P).Show(); },
            "Shows the plot in a window, turned with the mouse; returns when it is closed.")
        .def(
            "close", [](py::handle P) { return Self(P).Close(); },
            "Closes the plot's window from any thread; True when one was open.");
    py::list Names;
    for (const TAttribute& A : Attributes()) {
        // Both lambdas keep a reference to the table's row, not a copy, so the vector behind
        // Attributes() must live as long as the class and must not be resized. A new row there
        // becomes a property and a name in options without a change here.
        Plot.def_property(A.Name.c_str(),
                          py::cpp_function([&A](py::handle P) { return A.Get(Self(P)); }),
                          py::cpp_function([&A](py::handle P, py::handle V) { A.Set(Self(P), V); }),
                          A.Doc.c_str());
        Names.append(A.Name);
    }
    m.attr("options") = py::tuple(Names);
    py::list Maps;
    for (const std::string& Name : TGraph3D::ColorMapNames())
        Maps.append(Name);
    m.attr("colormaps") = py::tuple(Maps);
    m.attr("__version__") = GRAPH3D_VERSION_STRING;
    m.def("_shut_down", &ShutDownApplication,
          "Ends the Qt application the module made (at the interpreter's exit).");
    m.def("_native_render_seconds", &NativeRenderSeconds, py::arg("z"), py::arg("repeats"));
}
