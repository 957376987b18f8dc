#pragma once
// Reading a grid from a file or standard input, in the format its name or content says.

#include "render/Grid.h"
#include "render/TextGrid.h"

#include <string>
#include <string_view>

namespace graph3d::render
{

// The whole content of a file ("-" is standard input), read in one go. Raises
// std::runtime_error "cannot read PATH: REASON" with the system's reason.
std::string ReadInputFile(const std::string& Path);

// A .npy file when the data start with its signature; a name ending in .npy that does not
// is an error; anything else is a text matrix.
TGrid ReadGrid(std::string_view Data, std::string_view Name, const TTextGridOptions& Options,
               TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
