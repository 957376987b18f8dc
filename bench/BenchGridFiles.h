#pragma once
// The 1000 × 1000 grid the benchmarks of reading and viewing files use, a dome with ripples,
// as the files people give the programs: a text matrix of six significant digits (as a
// spreadsheet or numpy.savetxt writes it) and a NumPy .npy array.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace graph3d::bench
{

constexpr int32_t GridSize = 1000;

inline float GridHeight(int32_t i, int32_t j)
{
    const double u = (j - GridSize / 2.0) / GridSize, v = (i - GridSize / 2.0) / GridSize;
    return static_cast<float>(1000 * (1 - u * u - v * v) +
                              50 * std::sin(40 * u) * std::cos(40 * v));
}

// One row per line, the values separated by blanks.
inline std::string GridText()
{
    std::string Text;
    char Number[32];
    for (int32_t i = 0; i < GridSize; ++i)
        for (int32_t j = 0; j < GridSize; ++j) {
            Text.append(Number, std::to_chars(Number, Number + sizeof Number, GridHeight(i, j),
                                              std::chars_format::general, 6)
                                    .ptr);
            Text += j + 1 < GridSize ? ' ' : '\n';
        }
    return Text;
}

// A version 1.0 .npy file of the grid in rows, of little-endian floats or doubles.
template <class TValue> std::string GridNpy()
{
    static_assert(sizeof(TValue) == 4 || sizeof(TValue) == 8);
    std::string Header = std::string("{'descr': '<f") + (sizeof(TValue) == 4 ? "4" : "8") +
                         "', 'fortran_order': False, 'shape': (" + std::to_string(GridSize) + ", " +
                         std::to_string(GridSize) + "), }";
    while ((10 + Header.size() + 1) % 64 != 0)
        Header += ' ';
    Header += '\n';
    std::string File("\x93NUMPY\x01\x00", 8);
    File += static_cast<char>(Header.size() & 0xFF);
    File += static_cast<char>(Header.size() >> 8);
    File += Header;
    for (int32_t i = 0; i < GridSize; ++i)
        for (int32_t j = 0; j < GridSize; ++j) {
            const TValue Value = GridHeight(i, j);
            char Bytes[sizeof(TValue)];
            std::memcpy(Bytes, &Value, sizeof Bytes);
            File.append(Bytes, sizeof Bytes);
        }
    return File;
}

}  // namespace graph3d::bench
