#pragma once
// NumPy's .npy files: a 2-D array of float32, float64 or any integer type, either byte
// order, C or Fortran order.

#include "render/Grid.h"
#include "render/InputStream.h"
#include "render/ReadOptions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace graph3d::render
{

// True when the data begin with the .npy signature.
bool IsNpy(std::string_view Data);

// Reads a .npy file from the stream's place to its end. The header is checked completely,
// and against the input's size where that is known, before anything is allocated for the
// array; without a known size, memory grows only with the data that arrive. NaN is kept as
// missing when the options allow it, as are values equal to the no-data value in the
// array's own type.
TGrid ReadNpyStream(TInputStream& In, std::string_view Name, const TReadOptions& Options);

// The same for a whole .npy file in memory.
TGrid ReadNpyGrid(std::string_view Data, std::string_view Name, const TReadOptions& Options = {});

// Whether a value of an array's own type is the no-data value: compared in that type, so
// that an integer array's no-data value is never rounded to single precision first.
template <class T> bool IsNoData(T Value, const std::optional<double>& NoData)
{
    if (!NoData)
        return false;
    if constexpr (std::is_same_v<T, float>)
        return std::fabs(*NoData) <= FLT_MAX && Value == static_cast<float>(*NoData);
    else if constexpr (std::is_same_v<T, double>)
        return Value == *NoData;
    else
        return static_cast<long double>(Value) == static_cast<long double>(*NoData);
}

// Raises the reader's TInputError for a value that cannot be drawn, at a row and column
// counted from 0: "NAME: row R, column C: nan is not a finite number", or out of range for
// single precision.
[[noreturn]] void FailValue(std::string_view Name, uint64_t Row, uint64_t Column, double Value);

}  // namespace graph3d::render
