/*
 * Turns the command line of the renderer or the viewer into a TRenderOptions, and writes the help
 * text. ParseRenderOptions looks options up in one table, whose entries convert the value and
 * store it; a failed conversion raises TUsageError through Bad. The long names seen are gathered
 * along the way, because the program's own look is applied after the loop, part by part, where no
 * option given decides it. Some converters and the handling of those defaults are also open to
 * other callers.
 */
#include "render/RenderOptions.h"

#include "render/Grid.h"
#include "render/RenderGraph.h"

#include <graph3d/Graph3D.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>

namespace graph3d::render
{

namespace
{

// The shared form of a rejected value, as in "--scale: '20' is out of range (1 to 16)". As it
// cannot return, functions such as Style may end with a call to it.
[[noreturn]] void Bad(std::string_view Option, std::string_view Value, std::string_view What)
{
    throw TUsageError(std::string(Option) + ": '" + std::string(Value) + "' " + std::string(What));
}

// Splits "A<sep>B" at the first separator; "A" alone gives an empty second part.
std::pair<std::string_view, std::optional<std::string_view>> Split(std::string_view Text,
                                                                   char Separator)
{
    const size_t At = Text.find(Separator);
    if (At == std::string_view::npos)
        return {Text, std::nullopt};
    // The rest keeps any further separators, so "1:2:3" gives "1" and "2:3". A separator at the
    // end gives a second part that is empty but present: "2," is told apart from "2".
    return {Text.substr(0, At), Text.substr(At + 1)};
}

std::string_view WithoutPlus(std::string_view Text)
{
    // from_chars takes a minus but no plus, so "+5" becomes "5" here. A second sign stops the
    // removal: "+-5" stays whole and fails to parse instead of passing as -5.
    if (Text.size() > 1 && Text[0] == '+' && Text[1] != '-' && Text[1] != '+')
        Text.remove_prefix(1);
    return Text;
}

// The text as a T in from_chars's form with an optional leading plus: a whole number for an
// integer type, a finite number for a floating-point one.
template <typename T> T Parsed(std::string_view Option, std::string_view Text)
{
    const std::string_view Digits = WithoutPlus(Text);
    T Value{};
    // from_chars ignores the locale and skips no leading blanks, so " 5" is refused. It stops at
    // the first character that does not fit, and End tells whether the whole text was used.
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
    // Tested first, so that 1e39 for a float is called out of range and not malformed. The
    // messages quote Text, with its plus, as typed.
    if (Error == std::errc::result_out_of_range)
        Bad(Option, Text, "is out of range");
    // "12px" parses as 12 with End before the p, and "1.5" as an integer stops at the point; both
    // are refused here.
    if (Error != std::errc() || End != Digits.data() + Digits.size())
        Bad(Option, Text, std::is_integral_v<T> ? "is not a whole number" : "is not a number");
    // from_chars accepts "inf" and "nan". A NaN would slip through range checks such as the one in
    // Scale, since its comparisons are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(Value))
            Bad(Option, Text, "is not a finite number");
    return Value;
}

// The bounds are inclusive. Parsing as 64 bits first lets 40000 for --size reach the message that
// names the bounds.
int64_t Integer(std::string_view Option, std::string_view Text, int64_t Min, int64_t Max)
{
    const int64_t Value = Parsed<int64_t>(Option, Text);
    if (Value < Min || Value > Max)
        Bad(Option, Text,
            "is out of range (" + std::to_string(Min) + " to " + std::to_string(Max) + ")");
    return Value;
}

int32_t Int32(std::string_view Option, std::string_view Text)
{
    return static_cast<int32_t>(Integer(Option, Text, INT32_MIN, INT32_MAX));
}

// A whole number held within [Min, Max]: the control limits such values itself, so only
// the type's range matters here.
int64_t Saturated(std::string_view Option, std::string_view Text, int64_t Min, int64_t Max)
{
    // Clamped before the caller's cast: 300 for --view-percent becomes 127, where a bare cast to
    // int8_t would give 44. A number beyond 64 bits is still an error.
    return std::clamp(Integer(Option, Text, INT64_MIN, INT64_MAX), Min, Max);
}

float Number(std::string_view Option, std::string_view Text)
{
    return Parsed<float>(Option, Text);
}

std::pair<std::string_view, std::string_view> Pair(std::string_view Option, std::string_view Text,
                                                   char Separator, std::string_view Form)
{
    // The second part is left to the caller's converter: "1:2:3" for A:B passes here and then
    // fails as a number on "2:3".
    const auto [First, Second] = Split(Text, Separator);
    if (!Second)
        Bad(Option, Text, "is not of the form " + std::string(Form));
    return {First, *Second};
}

std::pair<float, float> NumberPair(std::string_view Option, std::string_view Text, char Separator,
                                   std::string_view Form)
{
    const auto [A, B] = Pair(Option, Text, Separator, Form);
    return {Number(Option, A), Number(Option, B)};
}

std::pair<int32_t, int32_t> IntegerPair(std::string_view Option, std::string_view Text,
                                        char Separator, std::string_view Form)
{
    const auto [A, B] = Pair(Option, Text, Separator, Form);
    return {Int32(Option, A), Int32(Option, B)};
}

uint32_t Color(std::string_view Option, std::string_view Text)
{
    const auto Value = ParseColor(Text);
    if (!Value)
        Bad(Option, Text, "is not a colour (#rrggbb or a name such as clRed)");
    return *Value;
}

// Reads "3:50:red" as band 3, 50 percent, red. Without a third part Color stays empty, which
// ApplySettings passes on as clNone; the empty third part of "3:50:" is refused as an unknown
// colour.
TBandOption Band(std::string_view Option, std::string_view Text)
{
    const auto [Index, Rest] = Split(Text, ':');
    if (!Rest)
        Bad(Option, Text, "is not of the form K:PERCENT[:COLOR]");
    const auto [Percentage, ColorText] = Split(*Rest, ':');
    TBandOption Band{};
    const int64_t K = Integer(Option, Index, INT64_MIN, INT64_MAX);
    // Checked before the narrowing below, which would turn -1 into 255.
    if (K < 0)
        Bad(Option, Index, "is not a band number");
    // Held at 255 so that the cast cannot wrap: 256 would become 0 and change a band the user did
    // not name.
    Band.Index = static_cast<uint8_t>(std::min<int64_t>(K, 255));
    Band.Percentage = Number(Option, Percentage);
    if (ColorText)
        Band.Color = Color(Option, *ColorText);
    return Band;
}

TWaterOption Water(std::string_view Option, std::string_view Text)
{
    const auto [Mode, Level] = Pair(Option, Text, ':', "above:LEVEL or below:LEVEL");
    if (Mode != "above" && Mode != "below")
        Bad(Option, Text, "is not of the form above:LEVEL or below:LEVEL");
    return TWaterOption{Mode == "above", Number(Option, Level)};
}

std::array<std::string, 3> Labels(std::string_view Option, std::string_view Text)
{
    const auto [X, Rest] = Pair(Option, Text, ',', "X,Y,Z");
    // Splits the rest of the first split, so the third label may hold commas: "a,b,c,d" gives "a",
    // "b" and "c,d". Labels may also be empty.
    const auto [Y, Z] = Pair(Option, Rest, ',', "X,Y,Z");
    return {std::string(X), std::string(Y), std::string(Z)};
}

void Size(TRenderOptions& Options, std::string_view Option, std::string_view Text)
{
    // The separator is a small x, as in 800x600. The bounds keep both sides above zero and let the
    // casts to int32_t lose nothing.
    const auto [W, H] = Pair(Option, Text, 'x', "WIDTHxHEIGHT");
    Options.Width = static_cast<int32_t>(Integer(Option, W, 1, 32767));
    Options.Height = static_cast<int32_t>(Integer(Option, H, 1, 32767));
}

std::string PictureFormat(std::string_view Option, std::string_view Text)
{
    std::string Format(Text);
    for (char& c : Format)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // One spelling for JPEG, so that later code meets four names: "JPEG", "jpeg" and "JPG" all end
    // as "jpg".
    if (Format == "jpeg")
        Format = "jpg";
    if (Format != "png" && Format != "jpg" && Format != "svg" && Format != "pdf")
        Bad(Option, Text, "is not a picture format (png, jpg, svg or pdf)");
    return Format;
}

double Scale(std::string_view Option, std::string_view Text)
{
    const float Value = Number(Option, Text);
    if (Value < 1 || Value > 16)
        Bad(Option, Text, "is out of range (1 to 16)");
    return Value;
}

void Zoom(TRenderOptions& Options, std::string_view Option, std::string_view Text)
{
    const auto [X, Y] = Split(Text, ',');
    Options.ZoomX = Number(Option, X);
    // "2" gives 2 and 2, "2,3" gives 2 and 3. "2," is an error, since its second part is present
    // and fails as a number.
    Options.ZoomY = Y ? Number(Option, *Y) : *Options.ZoomX;
}

// A double for --nodata, which may lie beyond single precision (as in a float64 .npy).
double WideNumber(std::string_view Option, std::string_view Text)
{
    return Parsed<double>(Option, Text);
}

char Delimiter(std::string_view Option, std::string_view Text)
{
    // Zero means no separator of its own. The second name is the two characters backslash and t,
    // as a shell passes them on; a real tab is handled below.
    if (Text == "tab" || Text == "\\t" || Text == "space")
        return '\0';  // blanks and tabs separate values anyway
    if (Text.size() != 1)
        Bad(Option, Text, "is not a single character (or tab or space)");
    const char c = Text[0];
    // Must come before the next test, which refuses a tab along with the other control characters.
    if (c == ' ' || c == '\t')
        return '\0';
    // Refuses what can belong to a value or has a meaning of its own in the text: digits, letters
    // (as in exponents), signs, the point, quotes and the comment sign. Bytes outside printable
    // ASCII are refused too. Marks such as ; and | remain.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        std::string_view("+-.\"#").find(c) != std::string_view::npos ||
        static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
        Bad(Option, Text, "cannot separate values");
    return c;
}

uint64_t MaxInput(std::string_view Option, std::string_view Text)
{
    const std::optional<uint64_t> Size = ParseByteSize(Text);
    if (!Size)
        Bad(Option, Text, "is not a size (a number of bytes, or of K, M or G)");
    if (*Size == 0)
        Bad(Option, Text, "is out of range (at least 1 byte)");
    return *Size;
}

// Options that only take effect together, and flags of the same meaning.
struct TParseState {
    // Tells a comma given with --delimiter from the default comma, which --decimal-comma replaces
    // with a semicolon.
    bool DelimiterGiven = false;
    // Kept apart instead of setting the layout at once, so that giving both is reported and the
    // last one does not silently win.
    bool Xyz = false, Matrix = false;
    bool Plain = false;
    // The views point into Table(), not argv. A short form is recorded by its long name, the form
    // that the DecidedBy lists are compared with.
    std::vector<std::string_view> Given;  // the options on the command line, by long name
};

TStyleOption Style(std::string_view Option, std::string_view Text)
{
    // Matched exactly, in small letters. ApplySettings casts the result straight to the control's
    // cell style, so the numbers of the two must agree; a static_assert beside it checks this.
    if (Text == "outline")
        return TStyleOption::Outline;
    if (Text == "filled")
        return TStyleOption::Filled;
    if (Text == "filled-outline")
        return TStyleOption::FilledOutline;
    Bad(Option, Text, "is not a style (outline, filled or filled-outline)");
}

std::pair<float, float> Light(std::string_view Option, std::string_view Text)
{
    const auto Light = NumberPair(Option, Text, ',', "AZIMUTH,ELEVATION");
    if (Light.first < 0 || Light.first > 360 || Light.second < -90 || Light.second > 90)
        Bad(Option, Text, "is out of range (azimuth 0 to 360, elevation -90 to 90)");
    return Light;
}

std::string KnownColorMaps()
{
    std::string Names;
    for (const std::string& Name : TGraph3D::ColorMapNames())
        Names += (Names.empty() ? "" : ", ") + Name;
    return Names;
}

std::string ColorMap(std::string_view Option, std::string_view Text)
{
    for (const std::string& Name : TGraph3D::ColorMapNames())
        if (Name == Text)
            return Name;
    Bad(Option, Text, "is not a colour map (" + KnownColorMaps() + ")");
}

// One command-line option. An empty Value is what makes ParseRenderOptions treat it as a flag;
// otherwise Value also appears in the message for a missing value. Apply gets the long name, for
// its error messages.
struct TOption {
    std::string_view Name;
    std::string_view Short;  // "" when there is none
    std::string_view Value;  // the value's name in the help; "" for a flag
    std::function<void(TRenderOptions&, TParseState&, std::string_view Option,
                       std::string_view Value)>
        Apply;
};

// Built on the first call and kept until the program ends. Find hands out pointers to the entries
// and TParseState keeps views of their names, so the vector must not change once built.
const std::vector<TOption>& Table()
{
    using O = TRenderOptions&;
    using P = TParseState&;
    using S = std::string_view;
    // In the entries o is the options, p the parse state, n the option's name for messages and v
    // the value. Options writing the same field follow the last one given: --shade --no-shade ends
    // unshaded, and --scale and --dpi override each other. --band appends instead, so it can be
    // repeated.
    static const std::vector<TOption> Options = {
        {"--output", "-o", "FILE", [](O o, P, S, S v) { o.Output = v; }},
        {"--help", "-h", "", [](O o, P, S, S) { o.Help = true; }},
        {"--version", "", "", [](O o, P, S, S) { o.Version = true; }},
        {"--quiet", "-q", "", [](O o, P, S, S) { o.Quiet = true; }},
        {"--header", "", "", [](O o, P, S, S) { o.Reading.Header = true; }},
        {"--delimiter", "", "CHAR",
         [](O o, P p, S n, S v) {
             o.Reading.Delimiter = Delimiter(n, v);
             p.DelimiterGiven = true;
         }},
        {"--decimal-comma", "", "", [](O o, P, S, S) { o.Reading.DecimalComma = true; }},
        {"--skip-columns", "", "N",
         [](O o, P, S n, S v) {
             // The lower bound refuses a negative count, which the cast would wrap to a huge one.
             o.Reading.SkipColumns = static_cast<uint32_t>(Integer(n, v, 0, INT32_MAX));
         }},
        {"--xyz", "", "", [](O, P p, S, S) { p.Xyz = true; }},
        {"--matrix", "", "", [](O, P p, S, S) { p.Matrix = true; }},
        {"--array", "", "NAME",
         [](O o, P, S n, S v) {
             // An empty Reading.Array stands for the archive's only array, so "--array=" would
             // look as if the option had not been given.
             if (v.empty())
                 Bad(n, v, "is not the name of an array");
             o.Reading.Array = v;
         }},
        {"--holes", "", "", [](O o, P, S, S) { o.Reading.Holes = true; }},
        {"--nodata", "", "VALUE", [](O o, P, S n, S v) { o.Reading.NoData = WideNumber(n, v); }},
        {"--flip-rows", "", "", [](O o, P, S, S) { o.Reading.FlipRows = true; }},
        {"--flip-columns", "", "", [](O o, P, S, S) { o.Reading.FlipColumns = true; }},
        {"--transpose", "", "", [](O o, P, S, S) { o.Reading.Transpose = true; }},
        {"--max-input", "", "SIZE", [](O o, P, S n, S v) { o.Reading.MaxInput = MaxInput(n, v); }},
        {"--x-range", "", "A:B", [](O o, P, S n, S v) { o.XRange = NumberPair(n, v, ':', "A:B"); }},
        {"--y-range", "", "A:B", [](O o, P, S n, S v) { o.YRange = NumberPair(n, v, ':', "A:B"); }},
        {"--size", "", "WxH", [](O o, P, S n, S v) { Size(o, n, v); }},
        {"--plain", "", "", [](O, P p, S, S) { p.Plain = true; }},
        {"--white", "", "", [](O o, P, S, S) { o.White = true; }},
        {"--no-white", "", "", [](O o, P, S, S) { o.White = false; }},
        {"--transparent", "", "", [](O o, P, S, S) { o.Transparent = true; }},
        {"--format", "", "FORMAT", [](O o, P, S n, S v) { o.Format = PictureFormat(n, v); }},
        {"--scale", "", "S", [](O o, P, S n, S v) { o.Scale = Scale(n, v); }},
        {"--dpi", "", "N",
         [](O o, P, S n, S v) { o.Scale = static_cast<double>(Integer(n, v, 96, 1536)) / 96; }},
        {"--png-compression", "", "N",
         [](O o, P, S n, S v) { o.PngCompression = static_cast<int>(Integer(n, v, 0, 9)); }},
        {"--jpeg-quality", "", "N",
         [](O o, P, S n, S v) { o.JpegQuality = static_cast<int>(Integer(n, v, 0, 100)); }},
        {"--theta", "", "DEGREES", [](O o, P, S n, S v) { o.Theta = Int32(n, v); }},
        {"--phi", "", "DEGREES", [](O o, P, S n, S v) { o.Phi = Int32(n, v); }},
        {"--zoom", "", "X[,Y]", [](O o, P, S n, S v) { Zoom(o, n, v); }},
        {"--pan", "", "X,Y", [](O o, P, S n, S v) { o.Pan = IntegerPair(n, v, ',', "X,Y"); }},
        {"--colors", "", "", [](O o, P, S, S) { o.Colors = true; }},
        {"--no-colors", "", "", [](O o, P, S, S) { o.Colors = false; }},
        {"--band", "", "K:PERCENT[:COLOR]",
         [](O o, P, S n, S v) { o.Bands.push_back(Band(n, v)); }},
        {"--data-color", "", "COLOR", [](O o, P, S n, S v) { o.DataColor = Color(n, v); }},
        {"--axes-color", "", "COLOR", [](O o, P, S n, S v) { o.AxesColor = Color(n, v); }},
        {"--background", "", "COLOR", [](O o, P, S n, S v) { o.Background = Color(n, v); }},
        {"--no-axes", "", "", [](O o, P, S, S) { o.NoAxes = true; }},
        {"--no-frame", "", "", [](O o, P, S, S) { o.NoFrame = true; }},
        {"--wireframe", "", "", [](O o, P, S, S) { o.Wireframe = true; }},
        {"--water", "", "above|below:LEVEL", [](O o, P, S n, S v) { o.Water = Water(n, v); }},
        {"--range", "", "MIN:MAX",
         [](O o, P, S n, S v) { o.ZRange = NumberPair(n, v, ':', "MIN:MAX"); }},
        {"--caption", "", "TEXT", [](O o, P, S, S v) { o.Caption = std::string(v); }},
        {"--labels", "", "X,Y,Z", [](O o, P, S n, S v) { o.Labels = Labels(n, v); }},
        {"--view-percent", "", "N",
         [](O o, P, S n, S v) { o.ViewPercent = static_cast<int8_t>(Saturated(n, v, -128, 127)); }},
        {"--style", "", "STYLE", [](O o, P, S n, S v) { o.Style = Style(n, v); }},
        {"--shade", "", "", [](O o, P, S, S) { o.Shade = true; }},
        {"--no-shade", "", "", [](O o, P, S, S) { o.Shade = false; }},
        {"--light", "", "AZ,EL", [](O o, P, S n, S v) { o.Light = Light(n, v); }},
        {"--colormap", "", "NAME", [](O o, P, S n, S v) { o.ColorMap = ColorMap(n, v); }},
        {"--bands-from", "", "NAME", [](O o, P, S n, S v) { o.BandsFrom = ColorMap(n, v); }},
        {"--ticks", "", "", [](O o, P, S, S) { o.Ticks = true; }},
        {"--no-ticks", "", "", [](O o, P, S, S) { o.Ticks = false; }},
        {"--colorbar", "", "", [](O o, P, S, S) { o.ColorBar = true; }},
        {"--no-colorbar", "", "", [](O o, P, S, S) { o.ColorBar = false; }},
        {"--fit", "", "", [](O o, P, S, S) { o.Fit = true; }},
        {"--no-fit", "", "", [](O o, P, S, S) { o.Fit = false; }},
        {"--lines", "", "FIRST:LAST",
         [](O o, P, S n, S v) { o.Lines = IntegerPair(n, v, ':', "FIRST:LAST"); }},
    };
    return Options;
}

// The program's own look, a picture to keep, where the control's defaults are its old
// outlines on grey: each part is left to the control with --plain, or when any option that
// decides that part is given (whatever its position). Withdraw puts the part's fields back
// at the control's defaults.
struct TProgramDefault {
    // Long names. Any option that writes the field set by Apply has to be listed, since the
    // defaults run after the options: with --colormap missing from its list, a map chosen by the
    // user would be overwritten.
    std::vector<std::string_view> DecidedBy;
    std::function<void(TRenderOptions&)> Apply;
    std::function<void(TRenderOptions&)> Withdraw;
};

const std::vector<TProgramDefault>& ProgramDefaults()
{
    using O = TRenderOptions&;
    // The parts are decided separately: --background drops the white background while filled
    // cells, shading and the rest stay. A negative such as --no-white must be listed as well, or
    // the default would switch its part on again. No option stands in two lists, so one option
    // settles one part at most.
    static const std::vector<TProgramDefault> Defaults = {
        {{"--white", "--no-white", "--transparent", "--background"},
         [](O o) { o.White = true; },
         [](O o) { o.White = false; }},
        // Bands or a data colour asked for say how the cells are coloured.
        {{"--colormap", "--colors", "--no-colors", "--bands-from", "--band", "--data-color"},
         [](O o) { o.ColorMap = std::string(DefaultColorMap); },
         [](O o) { o.ColorMap.reset(); }},
        // A see-through mesh wants the outlines; filled cells would hide what it shows.
        {{"--style", "--wireframe"},
         [](O o) { o.Style = TStyleOption::Filled; },
         [](O o) { o.Style.reset(); }},
        {{"--shade", "--no-shade"}, [](O o) { o.Shade = true; }, [](O o) { o.Shade = false; }},
        {{"--ticks", "--no-ticks"}, [](O o) { o.Ticks = true; }, [](O o) { o.Ticks = false; }},
        {{"--colorbar", "--no-colorbar"},
         [](O o) { o.ColorBar = true; },
         [](O o) { o.ColorBar = false; }},
        // The fit chooses the zoom: a zoom given is kept.
        {{"--fit", "--no-fit", "--zoom"}, [](O o) { o.Fit = true; }, [](O o) { o.Fit = false; }},
    };
    return Defaults;
}

bool Decided(const TProgramDefault& Default, const std::vector<std::string_view>& Given)
{
    // The comparison is exact, so a short form or a name with its value attached would not be
    // recognised.
    return std::any_of(Default.DecidedBy.begin(), Default.DecidedBy.end(), [&](auto Name) {
        return std::find(Given.begin(), Given.end(), Name) != Given.end();
    });
}

void ApplyProgramDefaults(TRenderOptions& Options, const TParseState& State)
{
    // With --plain the fields stay as the options left them. The qualified name calls the overload
    // that takes a list of names, defined below outside the unnamed namespace.
    if (!State.Plain)
        render::ApplyProgramDefaults(Options, State.Given);
}

const TOption* Find(std::string_view Name)
{
    // Names must match in full, so an abbreviation or joined short flags such as -qh are unknown.
    // The empty test keeps an empty name from matching options that have no short form.
    for (const TOption& Option : Table())
        if (Option.Name == Name || (!Option.Short.empty() && Option.Short == Name))
            return &Option;
    return nullptr;
}

std::string Lower(std::string_view Text)
{
    std::string Result(Text);
    for (char& c : Result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Result;
}

std::string ColorText(uint32_t Color)
{
    for (const TColorName& Name : ColorNames())
        if (Name.Color == Color)
            return std::string(Name.Name);
    constexpr char Hex[] = "0123456789abcdef";
    std::string Text = "#";
    // 0x00C08040 gives 40, then 80, then c0: "#4080c0", which ParseColor turns back into the same
    // value. The high half of each byte is written first, hence Shift + 4.
    for (const uint32_t Shift : {0u, 8u, 16u}) {  // red is the low byte
        Text += Hex[(Color >> (Shift + 4)) & 0xF];
        Text += Hex[(Color >> Shift) & 0xF];
    }
    return Text;
}

std::string NumberText(float Value)
{
    char Text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1 shows as 0.1 and not 0.100000001. The buffer has room to spare for that form. No
    // terminator is written; Result.ptr marks the end.
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    return std::string(Text, Result.ptr);
}

// Items separated by commas, in lines indented by Indent and no longer than 80 columns.
std::string Wrapped(const std::vector<std::string>& Items, size_t Indent)
{
    std::string Text;
    std::string Line(Indent, ' ');
    for (size_t i = 0; i < Items.size(); ++i) {
        const std::string Item = Items[i] + (i + 1 < Items.size() ? "," : "");
        // The 1 is the blank before the item: a line of 70 columns takes 9 more characters, comma
        // included, and breaks at 10. The first test keeps an item that is too long by itself from
        // leaving an empty line above it.
        if (Line.size() > Indent && Line.size() + 1 + Item.size() > 80) {
            Text += Line + "\n";
            Line = std::string(Indent, ' ');
        }
        Line += (Line.size() > Indent ? " " : "") + Item;
    }
    // The last line has no newline, so callers add their own. With no items the result is the
    // indentation alone.
    return Text + Line;
}

}  // namespace

// Runs after the options are stored, filling the parts that Given leaves undecided. Given must
// hold long names; an empty list applies the whole look.
void ApplyProgramDefaults(TRenderOptions& Options, const std::vector<std::string_view>& Given)
{
    for (const TProgramDefault& Default : ProgramDefaults())
        if (!Decided(Default, Given))
            Default.Apply(Options);
}

// For an option that arrives after the defaults were applied. With nothing given, "--zoom" turns
// the fit off and the result is true; with "--fit" in Given nothing changes and it is false. Call
// it before storing the option's own value, because Withdraw may clear that very field, as for
// --colormap. Given is not extended here: until the caller adds Option, a further call withdraws
// the part again.
bool WithdrawProgramDefaults(TRenderOptions& Options, const std::vector<std::string_view>& Given,
                             std::string_view Option)
{
    const std::vector<std::string_view> One{Option};
    bool Withdrawn = false;
    for (const TProgramDefault& Default : ProgramDefaults())
        if (!Decided(Default, Given) && Decided(Default, One)) {
            Default.Withdraw(Options);
            Withdrawn = true;
        }
    return Withdrawn;
}

std::optional<uint32_t> ParseColor(std::string_view Text)
{
    // Six digits are required: the short form "#f00" falls through to the names and matches none.
    if (Text.size() == 7 && Text[0] == '#') {
        uint32_t Rgb = 0;
        // The test of End refuses "#12345g", which would otherwise pass as 0x12345. As an example,
        // #4080c0 is read as 0x4080c0 and returned as 0xc08040.
        const auto [End, Error] = std::from_chars(Text.data() + 1, Text.data() + 7, Rgb, 16);
        if (Error != std::errc() || End != Text.data() + 7)
            return std::nullopt;
        // #rrggbb reads red first; the control keeps red in the low byte.
        return (Rgb >> 16 & 0xFF) | (Rgb & 0xFF00) | (Rgb & 0xFF) << 16;
    }
    const std::string Wanted = Lower(Text);
    for (const TColorName& Name : ColorNames()) {
        const std::string Known = Lower(Name.Name);
        // Both sides are in small letters, so "clRed", "CLRED" and "red" all find clRed.
        if (Wanted == Known || "cl" + Wanted == Known)
            return Name.Color;
    }
    return std::nullopt;
}

// Opens the command line's own check to other code, as ParseColorMap and ParseLight do for theirs.
// Option is the label put before the message of the TUsageError raised for a bad value.
TStyleOption ParseStyle(std::string_view Option, std::string_view Text)
{
    return Style(Option, Text);
}

std::string ParseColorMap(std::string_view Option, std::string_view Text)
{
    return ColorMap(Option, Text);
}

std::pair<float, float> ParseLight(std::string_view Option, std::string_view Text)
{
    return Light(Option, Text);
}

std::optional<uint64_t> ParseByteSize(std::string_view Text)
{
    // Stays 1 for a plain count of bytes. "64K" gives 64 × 1024 = 65536. Zero is a valid result,
    // and a caller that cannot use it must check, as MaxInput does.
    uint64_t Unit = 1;
    if (!Text.empty()) {
        const char Suffix = Text.back();
        const std::string_view Units = "KMG";
        for (size_t i = 0; i < Units.size(); ++i)
            if (Suffix == Units[i] || Suffix == Units[i] - 'A' + 'a') {
                // Shifts by 10, 20 or 30 bits for K, M and G. Suffix was copied before the loop,
                // so at most one letter goes: "1KM" leaves "1K", which fails as a number.
                Unit = uint64_t{1} << (10 * (i + 1));
                Text.remove_suffix(1);
            }
    }
    uint64_t Count = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Count);
    uint64_t Bytes = 0;
    // A suffix alone leaves an empty text and is refused, as are signs and fractions such as
    // "1.5G". The product is checked because a count that fits may overflow once scaled:
    // 17179869184G is 2^34 × 2^30 = 2^64, one more than uint64_t holds.
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() ||
        __builtin_mul_overflow(Count, Unit, &Bytes))
        return std::nullopt;
    return Bytes;
}

// The loop converts the options in order; checks that depend on several of them follow once all
// are known. With Help or Version, and for a viewer without a file, it returns early, so callers
// must look at those cases before using Input.
TRenderOptions ParseRenderOptions(int argc, const char* const* argv, TCommandLine Program)
{
    const bool View = Program == TCommandLine::View;
    TRenderOptions Options;
    TParseState State;
    std::vector<std::string_view> Inputs;
    bool OptionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view Arg = argv[i];
        // "-" alone is an input, standard input, and not an option. After "--" a file name may
        // begin with a dash. An empty argument also counts as an input.
        if (OptionsEnded || Arg == "-" || !Arg.starts_with("-")) {
            Inputs.push_back(Arg);
            continue;
        }
        if (Arg == "--") {
            OptionsEnded = true;
            continue;
        }
        // Long names alone carry a value after =, split at the first one: "--caption=a=b" gives
        // the caption "a=b". "-o=x.png" is looked up whole and is unknown.
        auto [Name, Inline] = Arg.starts_with("--")
                                  ? Split(Arg, '=')
                                  : std::pair{Arg, std::optional<std::string_view>{}};
        const TOption* Option = Find(Name);
        if (!Option)
            throw TUsageError("unknown option " + std::string(Name));
        // Tested on the table's name, so -o is refused like --output, while the message repeats
        // what was typed.
        if (View && (Option->Name == "--output" || Option->Name == "--format"))
            throw TUsageError(std::string(Name) +
                              ": the viewer shows the picture; save it from the window (Ctrl+S)");
        std::string_view Value;
        if (Option->Value.empty()) {
            if (Inline)
                throw TUsageError(std::string(Name) + " takes no value");
        } else if (Inline) {
            // May be empty: "--caption=" sets an empty caption, while "--theta=" fails as a
            // number.
            Value = *Inline;
        } else {
            if (i + 1 >= argc)
                throw TUsageError(std::string(Name) + " needs a value (" +
                                  std::string(Option->Value) + ")");
            // Taken whatever it looks like, so that negative values work, as in "--pan -5,3".
            // Advancing i keeps it from being read again as an option or an input.
            Value = argv[++i];
        }
        Option->Apply(Options, State, Option->Name, Value);
        State.Given.push_back(Option->Name);
    }
    // After the loop, so that an option counts wherever it stands. It also precedes the check of
    // White against Transparent: --transparent decides the white part, so the default white cannot
    // set off that error.
    ApplyProgramDefaults(Options, State);
    if (State.Xyz && State.Matrix)
        throw TUsageError("--xyz and --matrix exclude each other");
    Options.Reading.Layout = State.Xyz      ? TLayout::Xyz
                             : State.Matrix ? TLayout::Matrix
                                            : TLayout::Auto;
    // Decimal commas want another delimiter; a comma given as one still separates the
    // values outside quotes.
    if (Options.Reading.DecimalComma && !State.DelimiterGiven)
        Options.Reading.Delimiter = ';';
    // Comes before the checks below, so that --help needs neither input nor output. Errors in
    // single options have been raised by then.
    if (Options.Help || Options.Version)
        return Options;
    if (Inputs.size() > 1)
        throw TUsageError("more than one input given: '" + std::string(Inputs[1]) + "'");
    if (Inputs.empty()) {
        // The viewer may start without a file; Input then keeps its default.
        if (View)
            return Options;
        throw TUsageError("no input file given");
    }
    Options.Input = Inputs[0];
    if (Options.Output.empty() && !View)
        throw TUsageError("no output file given (-o FILE)");
    if (Options.Output == "-" && Options.Format.empty())
        throw TUsageError("-o - needs --format png, jpg, svg or pdf");
    if (Options.White && Options.Transparent)
        throw TUsageError("--white and --transparent exclude each other");
    return Options;
}

// The text is written by hand, apart from defaults, colour names and map names, which are read at
// run time. A new option therefore needs both an entry in Table() and a line here.
std::string RenderHelp(TCommandLine Program)
{
    const bool View = Program == TCommandLine::View;
    const TControlDefaults D = ControlDefaults();
    const TRenderOptions R;
    std::vector<std::string> BandTexts;
    // Uses the form that --band takes, so a default shown in the help can be copied and altered.
    for (size_t k = 0; k < D.Bands.size(); ++k)
        BandTexts.push_back(std::to_string(k) + ":" + NumberText(D.Bands[k].first) + ":" +
                            ColorText(D.Bands[k].second));
    std::vector<std::string> NameTexts;
    for (const TColorName& Name : ColorNames())
        NameTexts.push_back(std::string(Name.Name));
    // 28 is the column where the descriptions start, so the bands line up under them.
    const std::string Bands = Wrapped(BandTexts, 28);
    const std::string Names = Wrapped(NameTexts, 2);
    std::string Help;
    if (View)
        Help += "usage: graph3d-view [INPUT] [options]\n"
                "\n"
                "Shows a surface plot of a grid of numbers in a window, to turn with the mouse,\n"
                "and follows INPUT as it changes. INPUT is read as graph3d-render reads it, and\n"
                "the options are graph3d-render's; the picture options apply to pictures saved\n"
                "from the window, and --size to the plot at start.\n"
                "\n";
    else
        Help += "usage: graph3d-render INPUT -o OUTPUT [options]\n"
                "\n"
                "Draws a surface plot of a grid of numbers. INPUT is a text matrix (one row per\n"
                "line, values separated by blanks, tabs or commas; # comments), gnuplot's x y z\n"
                "triples, a 2-D NumPy .npy array or a .npz archive of them, any of these gzip-\n"
                "compressed; - reads standard input. OUTPUT's extension chooses the format: .png,\n"
                ".jpg or .jpeg, .svg or .pdf; -o - writes to standard output (with --format).\n"
                "Rows become the plot's data lines in file order.\n"
                "\n";
    Help += "Row 0 lies at the back and column 0 at the left, so that a matrix reads like an\n"
            "image seen from above; gnuplot's matrix and matplotlib's plot_surface put row 0\n"
            "in front (--flip-rows).\n"
            "\n"
            "Input:\n"
            "  --header                  skip the first data line (a row of column names)\n"
            "  --delimiter CHAR          the separator besides blanks and tabs: a character,\n"
            "                            or tab or space for none (default , and with\n"
            "                            --decimal-comma ;)\n"
            "  --decimal-comma           a comma within a value is its decimal separator (1,5)\n"
            "  --skip-columns N          skip the first N values of every line unread (an\n"
            "                            index column)\n"
            "  --xyz                     x y z triples: a point per line, scans separated by\n"
            "                            blank lines or keeping their y (or x); each scan a\n"
            "                            data line at its x and y (default when three columns\n"
            "                            form such a grid)\n"
            "  --matrix                  a matrix, also where the file looks like triples\n"
            "  --array NAME              the array of a .npz archive (default its only one)\n"
            "  --holes                   NaN values are missing (default: an error)\n"
            "  --nodata VALUE            values equal to VALUE are missing too\n"
            "  --transpose               swap rows and columns (triples: swap x and y)\n"
            "  --flip-rows               the rows in reverse order: row 0 in front (triples:\n"
            "                            y mirrored)\n"
            "  --flip-columns            every row reversed: column 0 at the right (triples:\n"
            "                            x mirrored)\n"
            "  --max-input SIZE          read at most SIZE bytes, also once decompressed\n"
            "                            (default " +
            SizeText(R.Reading.MaxInput) +
            "; K, M and G are binary units)\n"
            "  --x-range A:B             ground positions of the first and last column\n"
            "                            (default 0:COLUMNS-1; triples: their x span)\n"
            "  --y-range A:B             ground positions of the first and last row\n"
            "                            (default 0:ROWS-1; triples: their y span)\n"
            "\n"
            "Picture:\n";
    // Left out for the viewer, where ParseRenderOptions refuses both options.
    if (!View) {
        Help += "  -o, --output FILE         the picture to write (.png, .jpg, .jpeg, .svg, .pdf;\n"
                "                            - for standard output)\n";
        Help += "  --format FORMAT           png, jpg, svg or pdf, whatever the output's name\n"
                "                            (needed with -o -)\n";
    }
    Help += "  --size WxH                picture size in pixels (default " +
            std::to_string(R.Width) + "x" + std::to_string(R.Height) + ")\n";
    Help += "  --white                   the background turned white in the picture (default)\n";
    Help += "  --no-white                the background in the control's colour\n";
    Help += "  --transparent             the background left transparent (PNG, SVG, PDF)\n";
    Help += "  --scale S                 S device pixels per pixel, 1 to 16: a sharper PNG or\n"
            "                            JPEG of S times the size, drawn finer, not enlarged\n"
            "                            (default 1)\n";
    Help += "  --dpi N                   the same as --scale N/96, 96 to 1536 (default 96)\n";
    Help += "  --png-compression N       zlib level 0-9 for PNG (default " +
            std::to_string(R.PngCompression) + ")\n";
    Help += "  --jpeg-quality N          JPEG quality 0-100 (default " +
            std::to_string(R.JpegQuality) + ")\n";
    // Restates ProgramDefaults() in words, with just the map's name taken from the code. A part
    // added there, or a change to what decides one, has to be written here too.
    Help += "\n"
            "The look: by default the background is white, the cells are filled, shaded and\n"
            "coloured by height from the " +
            std::string(DefaultColorMap) +
            " map, the axes have tick values, a colour bar\n"
            "shows the heights, and the plot is fitted to the picture at equal scales across\n"
            "and up. Each part goes on its own (--no-white, --no-colors, --style outline,\n"
            "--no-shade, --no-ticks, --no-colorbar, --no-fit), or when an option deciding it\n"
            "is given (--background, --transparent; --colors, --band, --bands-from,\n"
            "--data-color; --wireframe; --zoom).\n"
            "  --plain                   the control's own defaults (outlines on grey, as the\n"
            "                            control draws when left alone); the options given\n"
            "                            still apply\n"
            "\n"
            "View and look (the defaults named are the control's own):\n";
    Help += "  --theta DEGREES           turn about the vertical axis (default " +
            std::to_string(D.Theta) + ")\n";
    Help += "  --phi DEGREES             elevation (default " + std::to_string(D.Phi) + ")\n";
    // These defaults matter with --plain or --no-fit; otherwise the fit chooses the zoom.
    Help += "  --zoom X[,Y]              zoom, 0.1 to 3 (default " + NumberText(D.ZoomX) + "," +
            NumberText(D.ZoomY) + ")\n";
    Help += "  --pan X,Y                 move the picture by X,Y pixels from the centre\n"
            "                            (default 0,0)\n";
    Help += "  --colors                  colour the cells by height bands (with --plain or\n"
            "                            --band)\n";
    Help += "  --no-colors               the cells in the data colour, not by height (a colour\n"
            "                            map given still colours them)\n";
    Help += "  --band K:PERCENT[:COLOR]  set band K (0-9) to PERCENT of the height range, and\n"
            "                            its colour; repeatable. Defaults:\n" +
            Bands + "\n";
    Help += "  --data-color COLOR        cell colour without bands (default " +
            ColorText(D.DataColor) + ")\n";
    Help += "  --axes-color COLOR        axes colour (default " + ColorText(D.AxesColor) + ")\n";
    Help +=
        "  --background COLOR        background colour (default " + ColorText(D.Background) + ")\n";
    Help += "  --no-axes                 no axes\n";
    Help += "  --no-frame                no sunken frame around the picture\n";
    Help += "  --wireframe               see-through cells (hidden lines are not filled over)\n";
    Help += "  --water above|below:LEVEL flatten the surface below LEVEL percent (above) or cut\n"
            "                            it off above it (below) (default none)\n";
    Help += "  --range MIN:MAX           fixed height range instead of the data's\n";
    Help += "  --caption TEXT            caption at the top left (default none)\n";
    Help += "  --labels X,Y,Z            axis labels (default " + D.LabelX + "," + D.LabelY + "," +
            D.LabelZ +
            "; the height range is\n"
            "                            appended to the z label)\n";
    Help += "  --view-percent N          draw only the farthest N percent of the cells, 1-100\n"
            "                            (default " +
            std::to_string(D.ViewPercent) + ")\n";
    Help += "  --lines FIRST:LAST        draw only the cells of data lines FIRST to LAST,\n"
            "                            counted from 0 (default all)\n";
    Help += "  --style STYLE             cells outline (the control's), filled (default), or\n"
            "                            filled-outline (filled, outlined in the data colour)\n";
    Help += "  --shade                   shade the cells by a light beside the viewer\n"
            "                            (default)\n";
    Help += "  --no-shade                cells in their colour alone\n";
    Help += "  --light AZ,EL             the light's azimuth clockwise from up and elevation\n"
            "                            towards the viewer, in degrees (default 315,45)\n";
    // The names come from the list that ColorMap checks against, so the help and the parser agree.
    Help += "  --colormap NAME           colour the cells by height from a map, one of\n" +
            Wrapped(TGraph3D::ColorMapNames(), 28) +
            "\n"
            "                            (bands: the ten bands; turns --colors on; default\n"
            "                            " +
            std::string(DefaultColorMap) + ")\n";
    Help += "  --bands-from NAME         the ten bands evenly from a map (turns --colors on)\n";
    Help += "  --ticks                   tick values on the axes (default)\n";
    Help += "  --no-ticks                no tick values\n";
    Help += "  --colorbar                a colour bar of the heights at the right, while the\n"
            "                            cells are coloured by height (default)\n";
    Help += "  --no-colorbar             no colour bar\n";
    Help += "  --fit                     the largest zoom at which the plot fits the picture,\n"
            "                            at equal scales across and up (default)\n";
    Help += "  --no-fit                  the zoom of --zoom, scaled to the picture's width and\n"
            "                            height\n";
    Help += "\n"
            "Other:\n"
            "  -q, --quiet               no progress line or warning on standard error\n"
            "  -h, --help                this text\n"
            "  --version                 the program's version\n"
            "\n"
            "COLOR is #rrggbb or one of the control's names, with or without cl and in any\n"
            "case:\n" +
            Names +
            "\n"
            "\n";
    // The programs end for different reasons, so each has its own text. It is not derived from the
    // code that sets the status and has to be kept in step by hand.
    if (View)
        Help += "Exit status: 0 when the window was closed, 1 on an error in INPUT or while\n"
                "drawing it (before any window opens), 2 on a usage error.\n";
    else
        Help += "Exit status: 0 when the picture was written, 1 on an error in the input or while\n"
                "drawing or writing (nothing is written then, and an earlier picture of that\n"
                "name stays as it was), 2 on a usage error.\n";
    return Help;
}

}  // namespace graph3d::render
