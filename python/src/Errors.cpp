/*
 * Moves a signal handler's exception out of the interpreter and back, so a loop without the GIL
 * can stop on it.
 */
#include "Errors.h"

namespace graph3d::python
{

TPythonError::~TPythonError()
{
    if (FType || FValue || FTrace) {
        py::gil_scoped_acquire Acquire;
        Py_XDECREF(FType);
        Py_XDECREF(FValue);
        Py_XDECREF(FTrace);
    }
}

bool TPythonError::Check()
{
    if (FType)
        return true;
    py::gil_scoped_acquire Acquire;
    if (PyErr_CheckSignals() == 0)
        return false;
    PyErr_Fetch(&FType, &FValue, &FTrace);
    return true;
}

void TPythonError::Raise()
{
    if (!FType)
        return;
    PyErr_Restore(FType, FValue, FTrace);
    // PyErr_Restore has taken over the references, so the destructor must not release them again.
    FType = FValue = FTrace = nullptr;
    throw py::error_already_set();
}

}  // namespace graph3d::python
