#pragma once
// Everything graph3d-render and graph3d-view ask of the control: its defaults and colour
// names for the command line, the options applied to it, and the picture of a grid drawn
// with the options given.

#include "render/Grid.h"
#include "render/PictureFile.h"
#include "render/RenderOptions.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace graph3d::render
{

class TProgress;

struct TColorName {
    std::string_view Name;  // as the control names it: "clRed"
    uint32_t Color;
};

// The colours the control has names for, system colours included.
std::span<const TColorName> ColorNames();

// A fresh control's settings, for --help.
struct TControlDefaults {
    int32_t Theta, Phi;
    float ZoomX, ZoomY;
    int32_t ViewPercent;
    uint32_t DataColor, AxesColor, Background;
    std::array<std::pair<float, uint32_t>, 10> Bands;  // percentage and colour
    std::string LabelX, LabelY, LabelZ;
};
TControlDefaults ControlDefaults();

// The options reach a control in three steps, so that a window can keep its control and
// load new data into it: ApplySettings on a control without lines (the size, the view and
// the look), AddLines with the grid, then ApplyMeshSettings (what needs the mesh built).
void ApplySettings(TGraph3D& Graph, const TRenderOptions& Options);
// One data line per row, in the grid's ground positions or the options' ranges; the grid's
// memory goes once the lines hold the values.
void AddLines(TGraph3D& Graph, const TRenderOptions& Options, TGrid&& Grid);
// The fit, the pan and the lines drawn; the control draws once first to build its mesh when
// the pan or the lines are given.
void ApplyMeshSettings(TGraph3D& Graph, const TRenderOptions& Options);

// The export's settings for a picture of the options in the format.
TPictureOptions PictureOptions(const TRenderOptions& Options, TPictureFormat Format);
// Raises TUsageError for picture options the format cannot take: --transparent with JPEG.
void CheckPictureFormat(const TRenderOptions& Options, TPictureFormat Format);

// Draws the grid with the options given and returns the picture's pixels, as a PNG of
// these options holds them. The grid's values are handed to the control as data lines and
// released. The control's exceptions pass through.
QImage RenderPicture(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress);

// Draws the grid and writes the picture to the output in the format given: PNG and JPEG
// from the pixels, SVG and PDF as vector drawings by the control's own drawing. A file
// appears only once it is complete.
void RenderToFile(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress,
                  TPictureFormat Format, TOutputFile& Output);

// The cells above which a vector picture holds more shapes than a raster one pixels, at the
// program's default size: a PNG suits such a grid better.
constexpr uint64_t VectorCellLimit = 250000;

}  // namespace graph3d::render
