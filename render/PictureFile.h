#pragma once
// Where the picture goes: its format, from --format or the output's extension, and the
// output, a file written whole or not at all or standard output, through the export
// library's one writer.

#include <graph3d/qt/Export.h>
#include <graph3d/qt/OutputFile.h>

#include <string>

namespace graph3d::render
{

// The format: Format ("png", "jpg", "svg", "pdf") when given, else the one the output's
// extension names. Raises TUsageError for an output whose format is unknown, before any
// work is done.
TPictureFormat OutputFormat(const std::string& Path, const std::string& Format);

// The output, ready to be written: standard output for "-", else the file, checked now, so
// that an output that cannot be written fails before the drawing. Raises the export
// library's "cannot write" Exception.
TOutputFile OpenOutput(const std::string& Path);

// The QImage quality of a PNG saved with zlib level Level (0 to 9): Qt's PNG writer uses
// level (100 − quality) × 9 / 91.
int PngQuality(int Level);

}  // namespace graph3d::render
