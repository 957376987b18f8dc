#pragma once
// Python values of the plot's options, checked on the way in: a value of the wrong type
// raises TypeError, one of the right type out of the option's range ValueError; both name
// the option. And the values on the way out, as Python objects.

#include <graph3d/platform/Types.h>

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace graph3d::python
{

namespace py = pybind11;

[[noreturn]] void TypeError(std::string_view Name, std::string_view Expected, py::handle Value);
[[noreturn]] void ValueError(const std::string& Message);

// True or False (numpy's bool_ too).
bool ToBool(py::handle Value, std::string_view Name);
// An int or a numpy integer, not a bool, within Min..Max.
int64_t ToInteger(py::handle Value, std::string_view Name, int64_t Min = INT64_MIN,
                  int64_t Max = INT64_MAX);
int32_t ToInt32(py::handle Value, std::string_view Name);
// A real number (int, float, numpy's numbers, anything with __float__ but complex numbers
// and text), finite and within single precision, rounded to the nearest float.
float ToFloat(py::handle Value, std::string_view Name);
// The same in double precision.
double ToDouble(py::handle Value, std::string_view Name);
std::string ToText(py::handle Value, std::string_view Name);
// A tuple, list or 1-D array of Count items.
std::vector<py::object> ToItems(py::handle Value, std::string_view Name, size_t Count,
                                std::string_view Form);
// "#rrggbb", a colour name the control knows ("clRed", "red"), or (r, g, b) of 0 to 255.
TColor ToColor(py::handle Value, std::string_view Name);

// "#rrggbb", or the name of a system colour ("clBtnFace").
py::str ColorObject(TColor Color);

}  // namespace graph3d::python
