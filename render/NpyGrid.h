#pragma once
// NumPy's .npy files: a 2-D array of float32, float64 or any integer type, either byte
// order, C or Fortran order.

#include "render/Grid.h"

#include <string_view>

namespace graph3d::render
{

// True when the data begin with the .npy signature.
bool IsNpy(std::string_view Data);

// Reads a whole .npy file. The header is checked completely against the file's size
// before anything is allocated for the array. With Missing, NaN values are kept (as missing
// samples); the infinities are errors either way.
TGrid ReadNpyGrid(std::string_view Data, std::string_view Name, bool Missing = false);

}  // namespace graph3d::render
