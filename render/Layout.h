#pragma once
// From the values a reader found to the grid drawn: x y z triples told from a matrix, and
// the grid turned as asked.

#include "render/Grid.h"
#include "render/ReadOptions.h"
#include "render/Table.h"

#include <string_view>

namespace graph3d::render
{

// The grid a table stands for. Triples (three values a row: x, y, z) become one row per
// scan, with the scan's ground positions: scans are separated by blank lines, or are the
// runs of one of x and y that keeps its value. Xyz insists, and names the line of an
// uneven scan or of a point off its equal spacing. Auto takes a table of three columns for
// triples when its scans look like them (along each one of x and y stays, the other moves),
// says so in a note, and then fails as Xyz does; anything else stays a matrix.
TGrid ApplyLayout(TTable&& Table, std::string_view Name, TLayout Layout);

// Transposes, then flips, as the options say. A matrix's values move; for a grid with its
// own ground positions, the positions are swapped and mirrored instead.
void OrientGrid(TGrid& Grid, const TReadOptions& Options);

}  // namespace graph3d::render
