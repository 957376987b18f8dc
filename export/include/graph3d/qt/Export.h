#pragma once
// The control's picture in files and on the clipboard, for Qt programs and command-line
// tools (CMake target Graph3D::export, pkg-config graph3d-export). PNG and JPEG hold the
// pixels of CopyToBitmap; SVG and PDF hold the same drawing as vectors, made by the same
// drawing code on a QPainter (one polygon per drawn cell, farthest first, then the axes
// in front and the frame). Text needs a QGuiApplication, or a THeadlessSession
// (<graph3d/qt/Headless.h>) in a program without a window.
//
//     graph3d::SavePicture(graph, "surface.svg");                 // format by extension
//     graph3d::SavePicture(graph, "surface.jpg", {.InWhite = true, .Quality = 90});
//
// A failure raises Exception("Cannot save the picture to \"PATH\": REASON") and leaves any
// existing file of that name as it was.

#include <graph3d/Graph3D.h>
#include <graph3d/qt/ExportApi.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

namespace graph3d
{

enum class TPictureFormat : uint8_t { Png, Jpeg, Svg, Pdf };

struct TPictureOptions {
    // As CopyToBitmap(true): whatever is drawn in the control's Color becomes white.
    bool InWhite = false;
    // QImage's scale, PNG and JPEG only: 0 gives the smallest files (most compressed, for
    // JPEG the lowest quality), 100 the largest; -1 Qt's default.
    int Quality = -1;
};

// The format a file name's extension names: .png, .jpg or .jpeg, .svg, .pdf, in any case.
// Raises the "Cannot save the picture" Exception for any other name.
GRAPH3D_EXPORT_API TPictureFormat PictureFormatOf(const std::string& Path);

// Saves the picture in the format of the extension.
GRAPH3D_EXPORT_API void SavePicture(TGraph3D& Graph, const std::string& Path,
                                    const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePicture(TGraph3D& Graph, const std::string& Path, TPictureFormat Format,
                                    const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePng(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SaveJpeg(TGraph3D& Graph, const std::string& Path,
                                 const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SaveSvg(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});
GRAPH3D_EXPORT_API void SavePdf(TGraph3D& Graph, const std::string& Path,
                                const TPictureOptions& Options = {});

// The pixels of CopyToBitmap(InWhite) as an image of its own.
GRAPH3D_EXPORT_API QImage PictureImage(TGraph3D& Graph, bool InWhite);

// Draws the picture with the painter, in the control's pixels from (0, 0): on a printer,
// a widget or any other paint device. The painter's transformation applies.
GRAPH3D_EXPORT_API void PaintPicture(TGraph3D& Graph, QPainter& Painter, bool InWhite);

// Puts the picture on the clipboard as an image.
GRAPH3D_EXPORT_API void CopyPictureToClipboard(TGraph3D& Graph, bool InWhite);

}  // namespace graph3d
