// Pictures in files: PNG and JPEG through QImage from CopyToBitmap, SVG and PDF by the
// control's own drawing on a painter canvas. Every file is written through QSaveFile, so a
// failure leaves what was there before.

#include <graph3d/qt/Export.h>

#include "PainterCanvas.h"
#include <graph3d/qt/QtBridge.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <optional>

namespace graph3d
{
using namespace platform;

namespace
{

[[noreturn]] void Fail(const std::string& Path, const std::string& Reason)
{
    throw Exception("Cannot save the picture to \"" + Path + "\": " + Reason);
}

std::optional<TColor> WhiteFor(TGraph3D& Graph, bool InWhite)
{
    if (InWhite && Graph.Color() != clWhite)
        return Graph.Color();
    return std::nullopt;
}

void CheckSize(TGraph3D& Graph, const std::string& Path)
{
    if (Graph.Width() <= 0 || Graph.Height() <= 0)
        Fail(Path, "the picture is empty (the control is " + IntToStr(Graph.Width()) + " x " +
                       IntToStr(Graph.Height()) + " pixels)");
}

// Opens the file for writing and runs Write on it; commits only what was written whole.
template <class TWrite> void WriteFile(const std::string& Path, TWrite&& Write)
{
    QSaveFile file(QString::fromStdString(Path));
    if (!file.open(QIODevice::WriteOnly))
        Fail(Path, file.errorString().toStdString());
    if (!Write(file)) {
        file.cancelWriting();
        Fail(Path, file.error() != QFileDevice::NoError
                       ? file.errorString().toStdString()
                       : std::string("the picture could not be encoded"));
    }
    if (!file.commit())
        Fail(Path, file.errorString().toStdString());
}

void SaveImage(TGraph3D& Graph, const std::string& Path, const char* Format,
               const TPictureOptions& Options)
{
    if (Options.Quality < -1 || Options.Quality > 100)
        Fail(Path, "the quality must be -1 or between 0 and 100, not " + IntToStr(Options.Quality));
    CheckSize(Graph, Path);
    const QImage image = PictureImage(Graph, Options.InWhite);
    WriteFile(Path, [&](QSaveFile& file) { return image.save(&file, Format, Options.Quality); });
}

}  // namespace

TPictureFormat PictureFormatOf(const std::string& Path)
{
    const size_t dot = Path.find_last_of('.');
    const size_t slash = Path.find_last_of('/');
    std::string extension;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = Path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png")
        return TPictureFormat::Png;
    if (extension == "jpg" || extension == "jpeg")
        return TPictureFormat::Jpeg;
    if (extension == "svg")
        return TPictureFormat::Svg;
    if (extension == "pdf")
        return TPictureFormat::Pdf;
    Fail(Path, "unknown picture format (the name must end in .png, .jpg, .jpeg, .svg or .pdf)");
}

void SavePicture(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SavePicture(Graph, Path, PictureFormatOf(Path), Options);
}

void SavePicture(TGraph3D& Graph, const std::string& Path, TPictureFormat Format,
                 const TPictureOptions& Options)
{
    switch (Format) {
    case TPictureFormat::Png:
        SavePng(Graph, Path, Options);
        break;
    case TPictureFormat::Jpeg:
        SaveJpeg(Graph, Path, Options);
        break;
    case TPictureFormat::Svg:
        SaveSvg(Graph, Path, Options);
        break;
    case TPictureFormat::Pdf:
        SavePdf(Graph, Path, Options);
        break;
    }
}

void SavePng(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SaveImage(Graph, Path, "PNG", Options);
}

void SaveJpeg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SaveImage(Graph, Path, "JPEG", Options);
}

void SaveSvg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    CheckSize(Graph, Path);
    WriteFile(Path, [&](QSaveFile& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(Graph.Width(), Graph.Height()));
        generator.setViewBox(QRect(0, 0, Graph.Width(), Graph.Height()));
        generator.setResolution(96);
        generator.setTitle(QString::fromStdString(Graph.GetCaption()));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        PaintPicture(Graph, painter, Options.InWhite);
        return painter.end();
    });
}

// One point of the page is one pixel of the control.
void SavePdf(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    CheckSize(Graph, Path);
    WriteFile(Path, [&](QSaveFile& file) {
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(Graph.Width(), Graph.Height()), QPageSize::Point,
                                     QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QString::fromStdString(Graph.GetCaption()));
        writer.setCreator("Graph3D");
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        PaintPicture(Graph, painter, Options.InWhite);
        return painter.end();
    });
}

QImage PictureImage(TGraph3D& Graph, bool InWhite)
{
    const std::unique_ptr<TBitmap> copy = Graph.CopyToBitmap(InWhite);
    return BitmapImage(*copy).copy();
}

void PaintPicture(TGraph3D& Graph, QPainter& Painter, bool InWhite)
{
    TPainterCanvas canvas(Painter, Graph.Width(), Graph.Height(), WhiteFor(Graph, InWhite));
    Graph.DrawPicture(canvas);
}

void CopyPictureToClipboard(TGraph3D& Graph, bool InWhite)
{
    RequireGuiApplication();
    QGuiApplication::clipboard()->setImage(PictureImage(Graph, InWhite));
}

}  // namespace graph3d
