#pragma once
// Everything graph3d-render asks of the control: its defaults and colour names for the
// command line, and the picture of a grid drawn with the options given.

#include "render/Grid.h"
#include "render/PictureFile.h"
#include "render/RenderOptions.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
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

// The steps that RenderPicture takes, for programs that hand the control their data in
// their own way: the settings that precede the data, in the order the control takes them;
// a data line for row Row of a grid of Rows x Columns at the ground positions the options
// give (its values left to the caller); and the settings that need the mesh (the pan and
// the lines drawn), which draw once to build it when they are given.
void ApplySettings(TGraph3D& Graph, const TRenderOptions& Options);
std::unique_ptr<TGraphLine> NewDataLine(const TRenderOptions& Options, int32_t Row, int32_t Rows,
                                        int32_t Columns);
void ApplyMeshSettings(TGraph3D& Graph, const TRenderOptions& Options);

// Draws the grid with the options given and returns the picture. The grid's values are
// handed to the control as data lines and released. The control's exceptions pass through.
QImage RenderPicture(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress);

// Draws the grid and writes the picture to Options.Output in the format given: PNG and JPEG
// from the pixels, SVG and PDF as vector drawings by the control's own drawing. The file
// appears only once it is complete.
void RenderToFile(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress,
                  TPictureFormat Format, const TPictureSettings& Settings);

}  // namespace graph3d::render
