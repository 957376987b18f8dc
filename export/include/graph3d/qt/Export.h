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

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <string>

// The libraries are built with hidden visibility; what this header declares is their interface.
#pragma GCC visibility push(default)

namespace graph3d
{

enum class TPictureFormat : uint8_t { Png, Jpeg, Svg, Pdf };

struct TPictureOptions {
    // As CopyToBitmap(true): whatever is drawn in the control's Color becomes white.
    bool InWhite = false;
    // QImage's scale, PNG and JPEG only: 0 gives the smallest files (most compressed, for
    // JPEG the lowest quality), 100 the largest; -1 Qt's default.
    int Quality = -1;
    // PNG and JPEG only: device pixels per pixel of the control, 1 to 16, as the picture is
    // drawn on a screen of that device pixel ratio (the same shapes, lines one device pixel
    // wide and sharper text); 1 gives the pixels of CopyToBitmap.
    double Scale = 1;
};

// The format a file name's extension names: .png, .jpg or .jpeg, .svg, .pdf, in any case.
// Raises the "Cannot save the picture" Exception for any other name.
TPictureFormat PictureFormatOf(const std::string& Path);

// Saves the picture in the format of the extension.
void SavePicture(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options = {});
void SavePicture(TGraph3D& Graph, const std::string& Path, TPictureFormat Format,
                 const TPictureOptions& Options = {});
void SavePng(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options = {});
void SaveJpeg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options = {});
void SaveSvg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options = {});
void SavePdf(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options = {});

// The pixels of CopyToBitmap(InWhite) as an image of its own.
QImage PictureImage(TGraph3D& Graph, bool InWhite);
// The picture at Options.Scale device pixels per pixel, with Options.InWhite; the image's
// device pixel ratio is the scale. Raises "PictureImage: the scale must be between 1 and
// 16, not S" for any other scale.
QImage PictureImage(TGraph3D& Graph, const TPictureOptions& Options);

// Draws the picture with the painter, in the control's pixels from (0, 0): on a printer,
// a widget or any other paint device. The painter's transformation applies.
void PaintPicture(TGraph3D& Graph, QPainter& Painter, bool InWhite);

// Puts the picture on the clipboard as an image.
void CopyPictureToClipboard(TGraph3D& Graph, bool InWhite);

}  // namespace graph3d

#pragma GCC visibility pop
