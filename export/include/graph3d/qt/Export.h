#pragma once
// The control's picture in files and on the clipboard, for Qt programs and command-line
// tools (CMake target Graph3D::export, pkg-config graph3d-export). PNG and JPEG hold the
// pixels of CopyToBitmap; SVG and PDF hold the same drawing as vectors, made by the same
// drawing code (one polygon per drawn cell, farthest first, then the axes in front and the
// frame). Text needs a QGuiApplication, or a THeadlessSession (<graph3d/qt/Headless.h>) in a
// program without a window.
//
//     graph3d::SavePicture(graph, "surface.svg");                 // format by extension
//     graph3d::SavePicture(graph, "surface.jpg", {.InWhite = true, .Quality = 90});
//     graph3d::SavePicture(graph, "sharp.png", {.Scale = 2});     // twice the pixels
//
// Files are written through TOutputFile (<graph3d/qt/OutputFile.h>): whole or not at all,
// every byte checked, links followed, permissions kept. A failure raises
// Exception("cannot write \"PATH\": REASON") and leaves any existing file of that name as
// it was; the control's own exceptions while drawing pass through as they are.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ExportApi.h>
#include <graph3d/qt/OutputFile.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <optional>
#include <string>

namespace graph3d
{

enum class TPictureFormat : uint8_t { Png, Jpeg, Svg, Pdf };

struct TPictureSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

struct TPictureOptions {
    // As CopyToBitmap(true): whatever is drawn in the control's Color becomes white.
    bool InWhite = false;
    // QImage's scale, PNG and JPEG only: 0 gives the smallest files (most compressed, for
    // JPEG the lowest quality), 100 the largest; -1 Qt's default.
    int Quality = -1;
    // PNG and JPEG: device pixels per pixel of the control, from 1 to 16: 2 gives a picture
    // of twice the width and height, drawn as a screen of device pixel ratio 2 draws the
    // control (lines one device pixel wide, text at the finer resolution), not an enlarged
    // copy; 1 gives the pixels of CopyToBitmap. The file records 96 × Scale dots per inch,
    // so that it prints at the control's size. SVG and PDF, as sharp at any size, keep the
    // control's.
    double Scale = 1;
    // The picture's size in the file's pixels (SVG and PDF: its nominal size), in place of
    // the control's size (times Scale): the control's picture is scaled to fit inside it (by
    // a factor from 1 to 16) and centred, the rest in the background colour. Give Size or a
    // Scale, not both.
    std::optional<TPictureSize> Size = std::nullopt;
    // PNG, SVG and PDF: the background, where nothing is drawn, is left transparent; cells,
    // axes and text keep their colours, also the background's (the insides of cells drawn
    // with hidden lines filled). JPEG has no transparency; InWhite and Transparent exclude
    // each other.
    bool Transparent = false;
};

// The format a file name's extension names: .png, .jpg or .jpeg, .svg, .pdf, in any case.
// Raises the "cannot write" Exception for any other name.
GRAPH3D_EXPORT_API TPictureFormat PictureFormatOf(const std::string& Path);

// Saves the picture in the format of the extension.
GRAPH3D_EXPORT_API void SavePicture(TGraph3D& Graph, const std::string& Path,
                                    const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePicture(TGraph3D& Graph, const std::string& Path, TPictureFormat Format,
                                    const TPictureOptions& Options = {});
// Writes the picture to an output file and commits it: a TOutputFile made early (so that an
// output that cannot be written fails before the drawing), or standard output.
GRAPH3D_EXPORT_API void SavePicture(TGraph3D& Graph, TOutputFile& File, TPictureFormat Format,
                                    const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePng(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SaveJpeg(TGraph3D& Graph, const std::string& Path,
                                 const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SaveSvg(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePdf(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});

// An image (PictureImage's, for instance) as a PNG or JPEG in an output file, committed;
// Quality as in TPictureOptions. Pictures of up to 256 colours become palette PNGs, which
// hold the same pixels and take a fraction of the time.
GRAPH3D_EXPORT_API void SaveImage(const QImage& Image, TOutputFile& File, TPictureFormat Format,
                                  int Quality = -1);

// The pixels of CopyToBitmap(InWhite) as an image of its own.
GRAPH3D_EXPORT_API QImage PictureImage(TGraph3D& Graph, bool InWhite);
// The pixels a PNG of these options holds (ARGB32 with Transparent), the picture's device
// pixels per pixel of the control as the image's device pixel ratio. Raises
// Exception("PictureImage: REASON") for options it cannot take ("PictureImage: the scale
// must be between 1 and 16, not S").
GRAPH3D_EXPORT_API QImage PictureImage(TGraph3D& Graph, const TPictureOptions& Options);

// Draws the picture with the painter, in the control's pixels from (0, 0): on a printer,
// a widget or any other paint device. The painter's transformation applies.
GRAPH3D_EXPORT_API void PaintPicture(TGraph3D& Graph, QPainter& Painter, bool InWhite);

// Puts the picture on the clipboard as an image.
GRAPH3D_EXPORT_API void CopyPictureToClipboard(TGraph3D& Graph, bool InWhite);

}  // namespace graph3d
