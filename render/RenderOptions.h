#pragma once
// The command line of graph3d-render (INPUT -o OUTPUT [options]) and of graph3d-view
// ([INPUT] [options]), parsed into plain values: one set of options, names and defaults for
// both. Settings of the control are kept as given; the control applies its own limits to them.

#include "render/ReadOptions.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace graph3d::render
{

// A command line that cannot be used; the program exits with status 2.
class TUsageError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

struct TBandOption {
    uint8_t Index;  // numbers above 255 are kept as 255, which the control refuses as it does 10
    float Percentage;
    std::optional<uint32_t> Color;  // none: the band keeps its colour
};

struct TWaterOption {
    bool Above;  // above: the water covers what lies below the level; below: cuts off above it
    float Level;
};

// The control's cell styles, in its order.
enum class TStyleOption : uint8_t { Outline, Filled, FilledOutline };

struct TRenderOptions {
    std::string Input;   // "-" is standard input
    std::string Output;  // "-" is standard output
    bool Help = false;
    bool Version = false;
    bool Quiet = false;

    // Reading.
    TReadOptions Reading;
    std::optional<std::pair<float, float>> XRange, YRange;

    // The picture.
    int32_t Width = 500;
    int32_t Height = 480;
    bool White = false;
    bool Transparent = false;
    std::string Format;      // "png", "jpg", "svg" or "pdf"; "" for the output's extension
    double Scale = 1;        // device pixels per pixel, 1 to 16 (--scale, or --dpi over 96)
    int PngCompression = 1;  // zlib's level, 0 to 9
    int JpegQuality = 90;

    // The control's settings; unset ones keep the control's defaults. A command line without
    // --plain also sets the program's own look: white, filled, shaded, coloured by
    // DefaultColorMap, with ticks and the colour bar, fitted (see --help).
    std::optional<int32_t> Theta, Phi;
    std::optional<float> ZoomX, ZoomY;
    std::optional<std::pair<int32_t, int32_t>> Pan;
    bool Colors = false;
    std::vector<TBandOption> Bands;
    std::optional<uint32_t> DataColor, AxesColor, Background;
    bool NoAxes = false;
    bool NoFrame = false;
    bool Wireframe = false;
    std::optional<TWaterOption> Water;
    std::optional<std::pair<float, float>> ZRange;
    std::optional<std::string> Caption;
    std::optional<std::array<std::string, 3>> Labels;
    std::optional<int8_t> ViewPercent;  // numbers beyond -128..127 are kept at those ends
    std::optional<std::pair<int32_t, int32_t>> Lines;
    // The look's additions; --colormap and --bands-from turn the colours on.
    std::optional<TStyleOption> Style;
    bool Shade = false;
    std::optional<std::pair<float, float>> Light;  // azimuth, elevation
    std::optional<std::string> ColorMap, BandsFrom;
    bool Ticks = false;
    bool ColorBar = false;
    bool Fit = false;
};

// The colour map of the program's default look.
inline constexpr std::string_view DefaultColorMap = "viridis";

// The program's own look put into Options, part by part, where no option in Given (long
// names, "--no-ticks" and the like) decides that part: what a command line without --plain
// gets. Given names that are no option of the command line decide nothing.
void ApplyProgramDefaults(TRenderOptions& Options, const std::vector<std::string_view>& Given);
// Options made with the look for Given, made as if Option had been given too: the parts of
// the look that Option decides and Given left to the look go back to the control's defaults.
// The option's own value is to be stored after. False when no part went back.
bool WithdrawProgramDefaults(TRenderOptions& Options, const std::vector<std::string_view>& Given,
                             std::string_view Option);

// The program whose command line is read: graph3d-render needs an input and an output;
// graph3d-view shows the picture, so it takes no output and may start without an input.
enum class TCommandLine : uint8_t { Render, View };

// Raises TUsageError with a message naming the option at fault. With --help or --version,
// the input and output may be left out.
TRenderOptions ParseRenderOptions(int argc, const char* const* argv,
                                  TCommandLine Program = TCommandLine::Render);

// "SIZE" of --max-input: a number of bytes, or of K, M or G (binary units: 1K is 1024).
std::optional<uint64_t> ParseByteSize(std::string_view Text);

// The text of --help: every option with its default.
std::string RenderHelp(TCommandLine Program = TCommandLine::Render);

// "#rrggbb" or a colour name the control knows (clRed or red, in any case).
std::optional<uint32_t> ParseColor(std::string_view Text);

// The values of --style, --colormap (and --bands-from) and --light, checked as the command
// line checks them; a value refused raises TUsageError, its message beginning with Option.
TStyleOption ParseStyle(std::string_view Option, std::string_view Text);
std::string ParseColorMap(std::string_view Option, std::string_view Text);
std::pair<float, float> ParseLight(std::string_view Option, std::string_view Text);

}  // namespace graph3d::render
