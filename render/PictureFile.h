#pragma once
// Writing the picture: the format follows the output's extension, and the file appears
// only once it is complete.

#include <graph3d/qt/Export.h>

#include <QImage>

#include <string>

namespace graph3d::render
{

struct TPictureSettings {
    int PngCompression = 1;  // zlib's level, 0 to 9
    int JpegQuality = 90;
};

// The format for the output's name; raises TUsageError for an extension of no known format,
// before any work is done.
TPictureFormat OutputFormat(const std::string& Path);

// Writes a PNG or JPEG picture beside Path and renames it into place. Raises TOutputError
// "cannot write PATH: REASON"; nothing is left behind then.
void WritePicture(const QImage& Picture, const std::string& Path, TPictureFormat Format,
                  const TPictureSettings& Settings);

class TOutputError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace graph3d::render
