/*
 * Settles how a picture is written: its format from the path or an explicit choice, its
 * destination, and a quality number worked out from a level.
 */
#include "render/PictureFile.h"

#include "render/RenderOptions.h"

#include <unistd.h>

namespace graph3d::render
{

namespace
{

std::string LowerExtension(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    const size_t Dot = Path.rfind('.');
    // A dot before the last slash belongs to a directory: "plots.v2/surface" has no extension.
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return "";
    std::string Extension = Path.substr(Dot);
    for (char& c : Extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Extension;
}

}  // namespace

TPictureFormat OutputFormat(const std::string& Path, const std::string& Format)
{
    // An explicit format wins over the path and is compared as given; only the path's extension is
    // lowered.
    const std::string Extension = Format.empty() ? LowerExtension(Path) : "." + Format;
    if (Extension == ".png")
        return TPictureFormat::Png;
    if (Extension == ".jpg" || Extension == ".jpeg")
        return TPictureFormat::Jpeg;
    if (Extension == ".svg")
        return TPictureFormat::Svg;
    if (Extension == ".pdf")
        return TPictureFormat::Pdf;
    throw TUsageError("cannot tell the picture format of '" + Path +
                      "': use .png, .jpg, .svg or .pdf, or --format");
}

TOutputFile OpenOutput(const std::string& Path)
{
    if (Path == "-")
        return TOutputFile(STDOUT_FILENO, "<stdout>");
    return TOutputFile(Path);
}

// Adding 8 rounds the ninths up: level 0 gives 100, level 1 gives 89 and level 9 gives 9.
int PngQuality(int Level)
{
    return 100 - (Level * 91 + 8) / 9;
}

}  // namespace graph3d::render
