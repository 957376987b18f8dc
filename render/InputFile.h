#pragma once
// The grid a program is given: the file read and its format chosen as the options say, for
// graph3d-render and graph3d-view alike.

#include "render/Grid.h"
#include "render/RenderOptions.h"

#include <string>

namespace graph3d::render
{

// The name an input is called by in messages: the path, or "<stdin>" for "-".
std::string InputName(const std::string& Path);

// Reads the file ("-" is standard input) in one go and its grid in the format its name or
// content says; the file's bytes are released before this returns. Raises TInputError for
// content that cannot be drawn and std::runtime_error "cannot read PATH: REASON".
TGrid ReadGridFile(const std::string& Path, const TRenderOptions& Options,
                   TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
