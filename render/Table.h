#pragma once
// What a reader finds before the layout is decided: the values as a matrix, and where the
// text put its blank lines, so that x y z triples can be told from a matrix afterwards.

#include "render/Grid.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace graph3d::render
{

struct TTable {
    TGrid Grid;
    // Rows that follow a blank line (ascending; never row 0).
    std::vector<uint64_t> Breaks;
    // (row, line of the file) wherever a row's line is not the line after the row before
    // it; empty for binary files, whose rows have no lines.
    std::vector<std::pair<uint64_t, uint64_t>> Lines;

    // The file's line of a row, counted from 1; 0 when the file has no lines.
    uint64_t LineOf(uint64_t Row) const;
};

}  // namespace graph3d::render
