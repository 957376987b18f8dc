/*
 * Passes the reading half of the render options to the general grid reader.
 */
#include "render/InputFile.h"

namespace graph3d::render
{

TGrid ReadGridFile(const std::string& Path, const TRenderOptions& Options, TReadProgress* Progress)
{
    return ReadGridFile(Path, Options.Reading, Progress);
}

}  // namespace graph3d::render
