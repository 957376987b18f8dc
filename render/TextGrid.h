#pragma once
// Text matrices: one data line per row, values separated by blanks, tabs or commas, so that
// CSV files and gnuplot's matrix files both read. Comment lines (#) and blank lines are
// ignored; with Header, the first data line is skipped unread.

#include "render/Grid.h"

#include <string_view>

namespace graph3d::render
{

struct TTextGridOptions {
    bool Header = false;
    bool Missing = false;  // NaN values are kept, as missing samples; infinities stay errors
};

// Reads the whole text. Errors name the line of the file and the value within it, counted
// from 1: "NAME:LINE:VALUE: ...". Memory beyond the grid itself stays bounded whatever the
// lines hold.
TGrid ReadTextGrid(std::string_view Text, std::string_view Name, const TTextGridOptions& Options,
                   TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
