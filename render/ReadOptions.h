#pragma once
// How a data file is to be read: the reading half of the programs' command line, shared by
// every program that reads grids.

#include <cstdint>
#include <optional>
#include <string>

namespace graph3d::render
{

// How the values of a file make a grid. Auto reads x y z triples as triples when their first
// two columns form a grid, and everything else as a matrix.
enum class TLayout { Auto, Matrix, Xyz };

struct TReadOptions {
    // Text only.
    bool Header = false;        // skip the first data line unread
    char Delimiter = ',';       // the separator besides blanks and tabs; 0 for none
    bool DecimalComma = false;  // a comma within a value is its decimal separator
    uint32_t SkipColumns = 0;   // values skipped unread at the start of every data line

    TLayout Layout = TLayout::Auto;
    std::string Array;  // the member of a .npz archive; empty: its only array

    // Missing values: NaN (and values equal to NoData) are kept as NaN in the grid when
    // either is given; otherwise a NaN is an error. Infinities are always errors.
    bool Holes = false;
    std::optional<double> NoData;

    // Orientation, applied after the layout: the transposition first, then the flips.
    bool Transpose = false;
    bool FlipRows = false;
    bool FlipColumns = false;

    // Bytes read from the file, and bytes after decompression, at most.
    uint64_t MaxInput = uint64_t{4} << 30;

    bool AllowsMissing() const { return Holes || NoData.has_value(); }
};

}  // namespace graph3d::render
