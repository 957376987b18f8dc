# The interpreter the Python module is built for: Debian's /usr/bin/python3 unless PYTHON
# (at the first configure) or GRAPH3D_PYTHON_EXECUTABLE names another; the python3 first on
# a PATH may be an installation without the system's numpy. Looks up the interpreter with
# its headers and pybind11 (Debian's pybind11-dev), and sets GRAPH3D_PYTHON_FOUND.

if(NOT "$ENV{PYTHON}" STREQUAL "")
  set(GRAPH3D_PYTHON_DEFAULT_EXECUTABLE "$ENV{PYTHON}")
elseif(EXISTS /usr/bin/python3)
  set(GRAPH3D_PYTHON_DEFAULT_EXECUTABLE /usr/bin/python3)
else()
  set(GRAPH3D_PYTHON_DEFAULT_EXECUTABLE "")
endif()
set(GRAPH3D_PYTHON_EXECUTABLE "${GRAPH3D_PYTHON_DEFAULT_EXECUTABLE}" CACHE FILEPATH
  "The Python interpreter the module is built for (empty: CMake's search)")

if(GRAPH3D_PYTHON_EXECUTABLE)
  set(Python_EXECUTABLE "${GRAPH3D_PYTHON_EXECUTABLE}")
endif()
find_package(Python 3.8 QUIET COMPONENTS Interpreter Development.Module)
set(PYBIND11_FINDPYTHON ON)
if(Python_FOUND)
  find_package(pybind11 2.6 CONFIG QUIET)
endif()
if(Python_FOUND AND pybind11_FOUND)
  set(GRAPH3D_PYTHON_FOUND ON)
else()
  set(GRAPH3D_PYTHON_FOUND OFF)
endif()
