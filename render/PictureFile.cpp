#include "render/PictureFile.h"

#include "render/RenderOptions.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph3d::render
{

namespace
{

std::string LowerExtension(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    const size_t Dot = Path.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return "";
    std::string Extension = Path.substr(Dot);
    for (char& c : Extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Extension;
}

// The picture's colours as a palette, when it has no more than 256 (a plot drawn without
// antialiasing has a few dozen). Deflating one byte per pixel instead of three is several
// times faster, and the pixels stay exactly the same.
QImage Indexed(const QImage& Picture)
{
    if (Picture.format() != QImage::Format_RGB32 && Picture.format() != QImage::Format_ARGB32)
        return {};
    QImage Result(Picture.size(), QImage::Format_Indexed8);
    if (Result.isNull())
        return {};
    QList<QRgb> Palette;
    // A small open-addressed table from colour to palette index.
    constexpr size_t Slots = 1024;
    std::vector<QRgb> Keys(Slots);
    std::vector<int> Index(Slots, -1);
    QRgb Last = 0;
    int LastIndex = -1;
    const int Width = Picture.width();
    const int Height = Picture.height();
    for (int y = 0; y < Height; ++y) {
        const auto* In = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        uchar* Out = Result.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const QRgb Pixel = In[x] | 0xFF000000u;
            if (Pixel != Last || LastIndex < 0) {
                size_t Slot = (Pixel * 2654435761u) >> 22;  // 10 bits: Slots
                while (Index[Slot] >= 0 && Keys[Slot] != Pixel)
                    Slot = (Slot + 1) % Slots;
                if (Index[Slot] < 0) {
                    if (Palette.size() == 256)
                        return {};
                    Keys[Slot] = Pixel;
                    Index[Slot] = static_cast<int>(Palette.size());
                    Palette.push_back(Pixel);
                }
                Last = Pixel;
                LastIndex = Index[Slot];
            }
            Out[x] = static_cast<uchar>(LastIndex);
        }
    }
    Result.setColorTable(Palette);
    return Result;
}

// Qt's PNG writer takes a compression of 0 to 100 and uses zlib level compression × 9 / 91.
int QtPngCompression(int Level)
{
    return (Level * 91 + 8) / 9;
}

[[noreturn]] void CannotWrite(const std::string& Path, const std::string& Reason)
{
    throw TOutputError("cannot write " + Path + ": " + Reason);
}

// Puts the finished file in place of Path in one step. Replacing an existing file with
// rename makes ext4 write the new file's data out before the rename returns (milliseconds,
// more than the whole drawing of a small grid); exchanging the two names and then removing
// the old file does not, and Path still always names a whole picture.
int PutInPlace(const std::string& Temporary, const std::string& Path)
{
#if defined(RENAME_EXCHANGE)
    struct stat Existing;
    if (lstat(Path.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode)) {
        if (renameat2(AT_FDCWD, Temporary.c_str(), AT_FDCWD, Path.c_str(), RENAME_EXCHANGE) == 0) {
            unlink(Temporary.c_str());  // now the old picture
            return 0;
        }
        // A file system without the exchange, or the file went away: a plain rename.
    }
#endif
    return rename(Temporary.c_str(), Path.c_str());
}

mode_t NewFileMode()
{
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

}  // namespace

TPictureFormat OutputFormat(const std::string& Path)
{
    const std::string Extension = LowerExtension(Path);
    TPictureFormat Format;
    if (Extension == ".png")
        Format = TPictureFormat::Png;
    else if (Extension == ".jpg" || Extension == ".jpeg")
        Format = TPictureFormat::Jpeg;
    else if (Extension == ".svg")
        Format = TPictureFormat::Svg;
    else if (Extension == ".pdf")
        Format = TPictureFormat::Pdf;
    else
        throw TUsageError("cannot tell the picture format of '" + Path +
                          "': use .png, .jpg, .svg or .pdf");
    return Format;
}

void WritePicture(const QImage& Picture, const std::string& Path, TPictureFormat Format,
                  const TPictureSettings& Settings)
{
    const size_t Slash = Path.rfind('/');
    const std::string Directory = Slash == std::string::npos ? "." : Path.substr(0, Slash + 1);
    const std::string Base = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    std::string Temporary =
        Directory + (Slash == std::string::npos ? "/." : ".") + Base + ".XXXXXX";
    const int Fd = mkostemp(Temporary.data(), O_CLOEXEC);
    if (Fd < 0)
        CannotWrite(Path, std::strerror(errno));

    std::string Failure;
    {
        QFile File;
        if (!File.open(Fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            Failure = File.errorString().toStdString();
        } else {
            QImageWriter Writer(&File, Format == TPictureFormat::Png ? "png" : "jpeg");
            bool Written = false;
            if (Format == TPictureFormat::Png) {
                Writer.setCompression(QtPngCompression(Settings.PngCompression));
                const QImage Palette = Indexed(Picture);
                Written = Writer.write(Palette.isNull() ? Picture : Palette);
            } else {
                Writer.setQuality(Settings.JpegQuality);
                Written = Writer.write(Picture);
            }
            if (!Written)
                Failure = File.error() != QFileDevice::NoError ? File.errorString().toStdString()
                                                               : Writer.errorString().toStdString();
            else if (!File.flush())
                Failure = File.errorString().toStdString();
        }
    }
    if (Failure.empty() && fchmod(Fd, NewFileMode()) != 0)
        Failure = std::strerror(errno);
    if (close(Fd) != 0 && Failure.empty())
        Failure = std::strerror(errno);
    if (Failure.empty() && PutInPlace(Temporary, Path) != 0)
        Failure = std::strerror(errno);
    if (!Failure.empty()) {
        unlink(Temporary.c_str());
        CannotWrite(Path, Failure);
    }
}

}  // namespace graph3d::render
