#include "Values.h"

#include "render/RenderGraph.h"
#include "render/RenderOptions.h"

#include <cmath>
#include <limits>

namespace graph3d::python
{

namespace
{

// numpy's scalar types, looked up once (with the GIL held) and kept for the process.
struct TNumpyTypes {
    py::object Bool, Integer, Complex;
};

const TNumpyTypes& NumpyTypes()
{
    // The struct is never deleted, since a static destructor could drop these references after the
    // interpreter has shut down.
    static const TNumpyTypes* Types = [] {
        const py::module_ Numpy = py::module_::import("numpy");
        return new TNumpyTypes{Numpy.attr("bool_"), Numpy.attr("integer"),
                               Numpy.attr("complexfloating")};
    }();
    return *Types;
}

bool IsInstance(py::handle Value, const py::object& Type)
{
    // The answer can also be -1, with a Python exception set; that one is thrown on and must not
    // be read as true.
    const int Result = PyObject_IsInstance(Value.ptr(), Type.ptr());
    if (Result < 0)
        throw py::error_already_set();
    return Result == 1;
}

bool IsBool(py::handle Value)
{
    return PyBool_Check(Value.ptr()) || IsInstance(Value, NumpyTypes().Bool);
}

bool IsText(py::handle Value)
{
    return PyUnicode_Check(Value.ptr()) || PyBytes_Check(Value.ptr()) ||
           PyByteArray_Check(Value.ptr());
}

std::string TypeName(py::handle Value)
{
    return Py_TYPE(Value.ptr())->tp_name;
}

std::string Repr(py::handle Value)
{
    // The object's own __repr__ runs here and may raise. Its text is cut to 60 bytes and escaped,
    // because it ends up in an error message.
    return render::QuoteInput(py::repr(Value).cast<std::string>(), 60);
}

}  // namespace

void TypeError(std::string_view Name, std::string_view Expected, py::handle Value)
{
    throw py::type_error(std::string(Name) + ": expected " + std::string(Expected) + ", not " +
                         TypeName(Value));
}

void ValueError(const std::string& Message)
{
    throw py::value_error(Message);
}

bool ToBool(py::handle Value, std::string_view Name)
{
    if (!IsBool(Value))
        TypeError(Name, "True or False", Value);
    return PyObject_IsTrue(Value.ptr()) == 1;
}

int64_t ToInteger(py::handle Value, std::string_view Name, int64_t Min, int64_t Max)
{
    // Python's bool is a subclass of int, so it has to be turned away before the index test. A
    // float has no __index__, so 2.0 raises TypeError and is not cut to 2.
    if (IsBool(Value) || !PyIndex_Check(Value.ptr()))
        TypeError(Name, "an integer", Value);
    const py::object Index = py::reinterpret_steal<py::object>(PyNumber_Index(Value.ptr()));
    if (!Index)
        throw py::error_already_set();
    int Overflow = 0;
    const long long Result = PyLong_AsLongLongAndOverflow(Index.ptr(), &Overflow);
    // -1 is also a legal value, so only a set exception makes it a failure. An overflow returns -1
    // too, but sets Overflow and no exception, and is caught by the range test below.
    if (Result == -1 && PyErr_Occurred())
        throw py::error_already_set();
    if (Overflow != 0 || Result < Min || Result > Max)
        ValueError(std::string(Name) + ": " + Repr(Value) + " is out of range (" +
                   std::to_string(Min) + " to " + std::to_string(Max) + ")");
    return Result;
}

int32_t ToInt32(py::handle Value, std::string_view Name)
{
    return static_cast<int32_t>(ToInteger(Value, Name, INT32_MIN, INT32_MAX));
}

double ToDouble(py::handle Value, std::string_view Name)
{
    // numpy's complex64 does not derive from Python's complex, so both complex tests are needed.
    if (IsBool(Value) || IsText(Value) || PyComplex_Check(Value.ptr()) ||
        IsInstance(Value, NumpyTypes().Complex) || !PyNumber_Check(Value.ptr()))
        TypeError(Name, "a number", Value);
    double Number;
    // Integers take their own path so that 10**400, which no double can hold, raises ValueError;
    // the other branch would report the same failure as a wrong type.
    if (PyLong_Check(Value.ptr()) || IsInstance(Value, NumpyTypes().Integer)) {
        // Integers too large for a double still have a single-precision neighbour or none.
        const py::object Float = py::reinterpret_steal<py::object>(PyNumber_Float(Value.ptr()));
        if (!Float) {
            // The pending exception has to go first: Repr runs Python code, which must not start
            // with an exception set.
            PyErr_Clear();
            ValueError(std::string(Name) + ": " + Repr(Value) + " is out of range");
        }
        Number = PyFloat_AsDouble(Float.ptr());
    } else {
        Number = PyFloat_AsDouble(Value.ptr());
        if (Number == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            TypeError(Name, "a number", Value);
        }
    }
    if (!std::isfinite(Number))
        ValueError(std::string(Name) + ": " + Repr(Value) + " is not a finite number");
    return Number;
}

float ToFloat(py::handle Value, std::string_view Name)
{
    const double Number = ToDouble(Value, Name);
    // 1e39 is finite as a double but infinite as a float, whose largest value is about 3.4e38, so
    // the test is made again. A tiny value such as 1e-50 becomes 0 and is accepted.
    const auto Single = static_cast<float>(Number);
    if (!std::isfinite(Single))
        ValueError(std::string(Name) + ": " + Repr(Value) +
                   " is out of range for single precision");
    return Single;
}

std::string ToText(py::handle Value, std::string_view Name)
{
    if (!PyUnicode_Check(Value.ptr()))
        TypeError(Name, "a str", Value);
    Py_ssize_t Size = 0;
    const char* Text = PyUnicode_AsUTF8AndSize(Value.ptr(), &Size);
    if (!Text)  // lone surrogates have no UTF-8 form
        throw py::error_already_set();
    // Passing the size keeps a NUL character inside the str as part of the text.
    return std::string(Text, static_cast<size_t>(Size));
}

std::vector<py::object> ToItems(py::handle Value, std::string_view Name, size_t Count,
                                std::string_view Form)
{
    if (IsText(Value) || !PySequence_Check(Value.ptr()))
        TypeError(Name, Form, Value);
    const Py_ssize_t Size = PySequence_Size(Value.ptr());
    // A 0-d numpy array passes the sequence check but has no length, and ends here with numpy's
    // own TypeError.
    if (Size < 0)
        throw py::error_already_set();
    if (static_cast<size_t>(Size) != Count)
        ValueError(std::string(Name) + ": " + std::to_string(Size) + " items, expected " +
                   std::string(Form));
    std::vector<py::object> Items;
    for (Py_ssize_t i = 0; i < Size; ++i) {
        py::object Item = py::reinterpret_steal<py::object>(PySequence_GetItem(Value.ptr(), i));
        if (!Item)
            throw py::error_already_set();
        Items.push_back(std::move(Item));
    }
    return Items;
}

TColor ToColor(py::handle Value, std::string_view Name)
{
    if (PyUnicode_Check(Value.ptr())) {
        const std::string Text = ToText(Value, Name);
        const auto Color = render::ParseColor(Text);
        if (!Color)
            ValueError(std::string(Name) + ": '" + render::QuoteInput(Text) +
                       "' is not a colour (#rrggbb or a name such as clRed)");
        return *Color;
    }
    // Bytes are no str and get this far. ToItems would refuse them too, but its message would name
    // only the triple.
    if (IsText(Value) || !PySequence_Check(Value.ptr()))
        TypeError(Name, "a colour ('#rrggbb', a name or (r, g, b))", Value);
    const std::vector<py::object> Parts = ToItems(Value, Name, 3, "(r, g, b)");
    uint32_t Channel[3];
    for (size_t i = 0; i < 3; ++i)
        Channel[i] = static_cast<uint32_t>(ToInteger(Parts[i], Name, 0, 255));
    // Red goes into the low byte: (255, 128, 0) becomes 0x0080FF.
    return RGB(Channel[0], Channel[1], Channel[2]);
}

py::str ColorObject(TColor Color)
{
    // A system colour that the table does not hold falls through and is written as the hex digits
    // of its low three bytes.
    if (IsSystemColor(Color)) {
        for (const render::TColorName& Known : render::ColorNames())
            if (Known.Color == Color)
                return py::str(std::string(Known.Name));
    }
    constexpr char Hex[] = "0123456789abcdef";
    std::string Text = "#";
    // For 0x0080FF the shifts 0, 8 and 16 give ff, 80 and 00, hence "#ff8000", a form that ToColor
    // reads back.
    for (const uint32_t Shift : {0u, 8u, 16u}) {  // red is the low byte
        Text += Hex[(Color >> (Shift + 4)) & 0xF];
        Text += Hex[(Color >> Shift) & 0xF];
    }
    return py::str(Text);
}

}  // namespace graph3d::python
