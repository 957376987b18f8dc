#pragma once
// Text matrices: one data line per row, values separated by blanks, tabs or a delimiter
// (a comma unless told otherwise), so that CSV files and gnuplot's matrix files both read.
// Comment lines (#) and blank lines are ignored; with Header, the first data line is
// skipped unread. Values may be quoted as in CSV ("1.5").

#include "render/Grid.h"
#include "render/InputStream.h"
#include "render/ReadOptions.h"
#include "render/Table.h"

#include <string_view>

namespace graph3d::render
{

// Reads the text as it arrives. Errors name the line of the file and the value within it,
// counted from 1: "NAME:LINE:VALUE: ...". Memory beyond the grid itself stays bounded
// whatever the lines hold, and a stream that does not begin with numbers fails at once.
TTable ReadTextTable(TInputStream& In, std::string_view Name, const TReadOptions& Options,
                     TReadProgress* Progress = nullptr);

// The same for text in memory, as a matrix whatever its layout.
TGrid ReadTextGrid(std::string_view Text, std::string_view Name, const TReadOptions& Options,
                   TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
