#pragma once
// NumPy's .npy files: a 2-D array of float32, float64 or any integer type, either byte
// order, C or Fortran order.

#include "render/Grid.h"

#include <cstddef>
#include <string_view>

namespace graph3d::render
{

// True when the data begin with the .npy signature.
bool IsNpy(std::string_view Data);

// Reads a whole .npy file. The header is checked completely against the file's size
// before anything is allocated for the array.
TGrid ReadNpyGrid(std::string_view Data, std::string_view Name);

// Raises the reader's TInputError for a value that cannot be drawn, at a row and column
// counted from 0: "NAME: row R, column C: nan is not a finite number", or out of range for
// single precision.
[[noreturn]] void FailValue(std::string_view Name, size_t Row, size_t Column, double Value);

}  // namespace graph3d::render
