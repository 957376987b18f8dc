#pragma once
// The grid a program is given: the file read and its format chosen as the options say, for
// graph3d-render and graph3d-view alike.

#include "render/Grid.h"
#include "render/GridReader.h"
#include "render/RenderOptions.h"

#include <string>

namespace graph3d::render
{

// Reads the file ("-" is standard input) as it arrives, with the options' reading half.
// Raises TInputError for content that cannot be drawn and std::runtime_error
// "cannot read PATH: REASON".
TGrid ReadGridFile(const std::string& Path, const TRenderOptions& Options,
                   TReadProgress* Progress = nullptr);

}  // namespace graph3d::render
