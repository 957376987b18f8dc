#include "render/InputFile.h"

#include "render/GridReader.h"

namespace graph3d::render
{

std::string InputName(const std::string& Path)
{
    return Path == "-" ? "<stdin>" : Path;
}

TGrid ReadGridFile(const std::string& Path, const TRenderOptions& Options, TReadProgress* Progress)
{
    const std::string Data = ReadInputFile(Path);
    return ReadGrid(Data, InputName(Path), TTextGridOptions{Options.Header, Options.Holes},
                    Progress);
}

}  // namespace graph3d::render
