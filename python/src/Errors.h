#pragma once
// The exceptions the module raises beside those of the control and the readers, which
// become ValueError (the module's translators say how each maps to Python's).

#include <pybind11/pybind11.h>

#include <stdexcept>

namespace graph3d::python
{

namespace py = pybind11;

// A picture file that cannot be written: OSError.
class TFileError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Options that cannot be set together: ValueError. Raised while the GIL is released.
class TOptionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// A Python exception raised by a signal handler while the GIL was released (Ctrl+C during
// a window's loop), kept until the GIL is held again.
class TPythonError
{
  public:
    TPythonError() = default;
    TPythonError(const TPythonError&) = delete;
    TPythonError& operator=(const TPythonError&) = delete;
    ~TPythonError();

    // With the GIL released: runs Python's signal handlers; true when one raised.
    bool Check();
    // With the GIL held: raises the exception kept, if any.
    void Raise();

  private:
    PyObject* FType = nullptr;
    PyObject* FValue = nullptr;
    PyObject* FTrace = nullptr;
};

}  // namespace graph3d::python
