#include "Attributes.h"

#include "Errors.h"
#include "Plot.h"
#include "Values.h"

#include "render/RenderGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace graph3d::python
{

namespace
{

using render::TBandOption;
using render::TStyleOption;
using render::TWaterOption;
// The plot's options, which the rows below read and write.
using TRenderOptions = TPlotOptions;

// How a change reaches the control. A plot draws what a new plot with its options draws,
// also after a change; the control's setters give that for most options.
enum class TKind : uint8_t {
    Control,  // at once, through the control's setter
    Built,    // through the setter once the mesh is built (a first drawing builds it)
    // The control is made again from the record: the mesh build takes these (the height
    // range, the z label, the ground positions), or centres the picture for them (the
    // view's angles, zoom and size), which the control does not do when they change later.
    Rebuild,
    Picture,  // the picture's own settings, which the plot keeps
};

// The values of the options, by type. A uint32_t is a colour, as in TRenderOptions.
bool Parse(py::handle V, std::string_view Name, bool*)
{
    return ToBool(V, Name);
}
int32_t Parse(py::handle V, std::string_view Name, int32_t*)
{
    return ToInt32(V, Name);
}
std::string Parse(py::handle V, std::string_view Name, std::string*)
{
    return ToText(V, Name);
}
uint32_t Parse(py::handle V, std::string_view Name, uint32_t*)
{
    return ToColor(V, Name);
}
std::pair<int32_t, int32_t> Parse(py::handle V, std::string_view Name, std::pair<int32_t, int32_t>*)
{
    const auto Items = ToItems(V, Name, 2, "a pair of integers");
    return {ToInt32(Items[0], Name), ToInt32(Items[1], Name)};
}
std::pair<float, float> Parse(py::handle V, std::string_view Name, std::pair<float, float>*)
{
    const auto Items = ToItems(V, Name, 2, "a pair of numbers");
    return {ToFloat(Items[0], Name), ToFloat(Items[1], Name)};
}
template <class T> T Parse(py::handle V, std::string_view Name)
{
    return Parse(V, Name, static_cast<T*>(nullptr));
}

py::object Object(bool V)
{
    return py::bool_(V);
}
py::object Object(int32_t V)
{
    return py::int_(V);
}
// The shortest decimal that gives the float back, so that 0.55 reads back as 0.55.
py::object Object(float V)
{
    char Text[32];
    const auto End = std::to_chars(Text, Text + sizeof Text, V).ptr;
    double Shortest = 0;
    std::from_chars(Text, End, Shortest);
    return py::float_(Shortest);
}
py::object Object(const std::string& V)
{
    return py::str(V);
}
py::object Object(uint32_t V)
{
    return ColorObject(V);
}
template <class A, class B> py::object Object(const std::pair<A, B>& V)
{
    return py::make_tuple(Object(V.first), Object(V.second));
}
template <class T> py::object Object(const std::optional<T>& V)
{
    return V ? Object(*V) : py::none();
}

// A row of the table from its parts: how the value is read from Python, stored into the
// options of a new plot, read from a plot and applied to its control.
template <class T> struct TRow {
    const char* Name;
    const char* Doc;
    TKind Kind;
    std::function<T(py::handle, std::string_view)> ParseValue;
    std::function<py::object(const T&)> ObjectOf;
    std::function<void(TRenderOptions&, const T&)> Store;
    std::function<T(TPlot&)> Read;                   // with the plot locked
    std::function<void(TGraph3D&, const T&)> Apply;  // Control and Built only
};

template <class T> TAttribute Make(TRow<T> Row)
{
    TAttribute A;
    A.Name = Row.Name;
    A.Doc = Row.Doc;
    A.Store = [Row](TRenderOptions& Options, py::handle Value) {
        Row.Store(Options, Row.ParseValue(Value, Row.Name));
    };
    A.GivenAs = [Row](py::handle Value) {
        std::string Option = std::string("--") + Row.Name;
        std::replace(Option.begin(), Option.end(), '_', '-');
        if constexpr (std::is_same_v<T, bool>)
            if (!Row.ParseValue(Value, Row.Name))
                Option.insert(2, "no-");
        return Option;
    };
    A.Get = [Row](TPlot& Plot) {
        const T Value = Plot.Locked([&] { return Row.Read(Plot); });
        return Row.ObjectOf(Value);
    };
    A.Set = [Row, GivenAs = A.GivenAs](TPlot& Plot, py::handle Value) {
        const T Parsed = Row.ParseValue(Value, Row.Name);
        const std::string Option = GivenAs(Value);
        Plot.Locked([&] {
            TRenderOptions& Record = Plot.Record();
            const TRenderOptions Saved = Record;
            try {
                const bool LookChanged = NoteGiven(Record, Option);
                Row.Store(Record, Parsed);
                CheckOptions(Record);
                // The fit takes in everything the picture shows (the ticks, the colour bar,
                // the labels, ...): while it is on, a change fits the plot again. A part of
                // the look given back to the control's defaults is more than the setter sets.
                const TKind Kind = LookChanged || (Record.Fit && Row.Kind != TKind::Picture)
                                       ? TKind::Rebuild
                                       : Row.Kind;
                switch (Kind) {
                case TKind::Control:
                    Row.Apply(Plot.Graph(), Parsed);
                    break;
                case TKind::Built:
                    if (!Plot.Graph().GetMeshBuilt())
                        Plot.Graph().Paint();
                    Row.Apply(Plot.Graph(), Parsed);
                    break;
                case TKind::Rebuild:
                    Plot.Rebuild();
                    break;
                case TKind::Picture:
                    break;
                }
                Plot.SyncRecord();
            } catch (...) {
                Record = Saved;
                throw;
            }
        });
    };
    return A;
}

template <class T>
auto DefaultParse = [](py::handle V, std::string_view Name) { return Parse<T>(V, Name); };
template <class T> auto DefaultObject = [](const T& V) { return Object(V); };

// An option the control keeps, in an optional field of the options, read and set through
// the control's getter and setter.
template <class T, class TGet, class TSet>
TAttribute Simple(const char* Name, const char* Doc,
                  std::optional<T> render::TRenderOptions::*Field, TGet Get, TSet Set,
                  TKind Kind = TKind::Control)
{
    return Make(TRow<T>{Name, Doc, Kind, DefaultParse<T>, DefaultObject<T>,
                        [Field](TRenderOptions& O, const T& V) { O.*Field = V; },
                        [Get](TPlot& P) { return static_cast<T>((P.Graph().*Get)()); },
                        [Set](TGraph3D& G, const T& V) { (G.*Set)(V); }});
}

// A flag of the command line, on or off; Negated when the flag turns a property off.
template <class TGet, class TSet>
TAttribute Flag(const char* Name, const char* Doc, bool render::TRenderOptions::*Field, TGet Get,
                TSet Set, bool Negated = false)
{
    return Make(TRow<bool>{Name, Doc, TKind::Control, DefaultParse<bool>, DefaultObject<bool>,
                           [Field](TRenderOptions& O, const bool& V) { O.*Field = V; },
                           [Get, Negated](TPlot& P) { return (P.Graph().*Get)() != Negated; },
                           [Set, Negated](TGraph3D& G, const bool& V) { (G.*Set)(V != Negated); }});
}

// One of the picture's own settings, on or off.
TAttribute PictureFlag(const char* Name, const char* Doc, bool render::TRenderOptions::*Field)
{
    return Make(TRow<bool>{Name, Doc, TKind::Picture, DefaultParse<bool>, DefaultObject<bool>,
                           [Field](TRenderOptions& O, const bool& V) { O.*Field = V; },
                           [Field](TPlot& P) { return P.Record().*Field; }, nullptr});
}

// How the array is read and turned into the grid drawn, as graph3d-render reads and turns a
// file.
TAttribute Reading(const char* Name, const char* Doc, bool render::TReadOptions::*Field)
{
    return Make(TRow<bool>{Name, Doc, TKind::Rebuild, DefaultParse<bool>, DefaultObject<bool>,
                           [Field](TRenderOptions& O, const bool& V) { O.Reading.*Field = V; },
                           [Field](TPlot& P) { return P.Record().Reading.*Field; }, nullptr});
}

// One of the picture's own settings, an integer within Min..Max.
TAttribute PictureInteger(const char* Name, const char* Doc, int render::TRenderOptions::*Field,
                          int Min, int Max)
{
    return Make(TRow<int32_t>{
        Name, Doc, TKind::Picture,
        [Min, Max](py::handle V, std::string_view N) {
            return static_cast<int32_t>(ToInteger(V, N, Min, Max));
        },
        DefaultObject<int32_t>, [Field](TRenderOptions& O, const int32_t& V) { O.*Field = V; },
        [Field](TPlot& P) { return static_cast<int32_t>(P.Record().*Field); }, nullptr});
}

// Device pixels per pixel of the control, 1 to 16: a sharper picture of as many times the
// pixels (PNG, JPEG and to_array).
TAttribute Scale()
{
    return Make(TRow<float>{
        "scale", "Device pixels per pixel, 1 to 16: a sharper PNG, JPEG or array.", TKind::Picture,
        [](py::handle V, std::string_view N) {
            const float Value = ToFloat(V, N);
            if (Value < 1 || Value > 16)
                ValueError(std::string(N) + ": " + py::repr(V).cast<std::string>() +
                           " is out of range (1 to 16)");
            return Value;
        },
        DefaultObject<float>, [](TRenderOptions& O, const float& V) { O.Scale = V; },
        [](TPlot& P) { return static_cast<float>(P.Record().Scale); }, nullptr});
}

// The scale in dots per inch, 96 to 1536.
TAttribute Dpi()
{
    return Make(TRow<int32_t>{
        "dpi", "The same as scale=dpi/96, 96 to 1536.", TKind::Picture,
        [](py::handle V, std::string_view N) {
            return static_cast<int32_t>(ToInteger(V, N, 96, 1536));
        },
        DefaultObject<int32_t>,
        [](TRenderOptions& O, const int32_t& V) { O.Scale = static_cast<double>(V) / 96; },
        [](TPlot& P) { return static_cast<int32_t>(std::lround(P.Record().Scale * 96)); },
        nullptr});
}

using TFloatPair = std::pair<float, float>;
using TIntPair = std::pair<int32_t, int32_t>;

// A ground range: the record's, or the control's spacing of the samples from 0.
TFloatPair GroundRange(TPlot& P, bool AlongLines)
{
    const TGraphLine& First = P.Graph().GetLine(0);
    if (AlongLines)
        return {First.StartPoint.x, First.EndPoint.x};
    return {First.StartPoint.y, P.Graph().GetLine(P.Rows() - 1).StartPoint.y};
}

TAttribute Size()
{
    return Make(TRow<TIntPair>{
        "size", "The picture's (width, height) in pixels, 1 to 32767 each.", TKind::Rebuild,
        [](py::handle V, std::string_view N) {
            const auto Items = ToItems(V, N, 2, "(width, height)");
            return TIntPair{static_cast<int32_t>(ToInteger(Items[0], N, 1, 32767)),
                            static_cast<int32_t>(ToInteger(Items[1], N, 1, 32767))};
        },
        DefaultObject<TIntPair>,
        [](TRenderOptions& O, const TIntPair& V) {
            O.Width = V.first;
            O.Height = V.second;
        },
        [](TPlot& P) {
            return TIntPair{P.Graph().Width(), P.Graph().Height()};
        },
        [](TGraph3D& G, const TIntPair& V) { G.SetSize(V.first, V.second); }});
}

TAttribute GroundRangeOption(const char* Name, const char* Doc,
                             std::optional<TFloatPair> render::TRenderOptions::*Field,
                             bool AlongLines)
{
    return Make(TRow<TFloatPair>{
        Name, Doc, TKind::Rebuild, DefaultParse<TFloatPair>, DefaultObject<TFloatPair>,
        [Field](TRenderOptions& O, const TFloatPair& V) { O.*Field = V; },
        [AlongLines](TPlot& P) { return GroundRange(P, AlongLines); }, nullptr});
}

// A number for both directions, or a pair (x, y).
TAttribute Zoom()
{
    return Make(TRow<TFloatPair>{
        "zoom",
        "The zoom, 0.1 to 3: one number, or (x, y) for each direction; given or set, it "
        "replaces the fit of graph3d-render's look.",
        TKind::Rebuild,
        [](py::handle V, std::string_view N) {
            if (PySequence_Check(V.ptr()) && !PyUnicode_Check(V.ptr()))
                return Parse<TFloatPair>(V, N);
            const float Both = ToFloat(V, N);
            return TFloatPair{Both, Both};
        },
        [](const TFloatPair& V) { return V.first == V.second ? Object(V.first) : Object(V); },
        [](TRenderOptions& O, const TFloatPair& V) {
            O.ZoomX = V.first;
            O.ZoomY = V.second;
        },
        [](TPlot& P) {
            return TFloatPair{P.Graph().GetZoomX(), P.Graph().GetZoomY()};
        },
        [](TGraph3D& G, const TFloatPair& V) {
            G.SetZoomX(V.first);
            G.SetZoomY(V.second);
        }});
}

TAttribute Pan()
{
    return Make(
        TRow<TIntPair>{"pan", "The picture moved by (x, y) pixels from the centre.", TKind::Built,
                       DefaultParse<TIntPair>, DefaultObject<TIntPair>,
                       [](TRenderOptions& O, const TIntPair& V) { O.Pan = V; },
                       [](TPlot& P) {
                           // The mesh build centres the picture: until then it is to be drawn
                           // centred.
                           if (!P.Graph().GetMeshBuilt())
                               return P.Record().Pan.value_or(TIntPair{0, 0});
                           return TIntPair{P.Graph().GetPan().x, P.Graph().GetPan().y};
                       },
                       [](TGraph3D& G, const TIntPair& V) { G.SetPan(Point(V.first, V.second)); }});
}

TAttribute Lines()
{
    return Make(TRow<TIntPair>{
        "lines", "(first, last): only the cells of these data lines (rows), counted from 0.",
        TKind::Built, DefaultParse<TIntPair>, DefaultObject<TIntPair>,
        [](TRenderOptions& O, const TIntPair& V) { O.Lines = V; },
        [](TPlot& P) { return P.DrawnLines(); },
        [](TGraph3D& G, const TIntPair& V) {
            G.SetFirstLine(V.first);
            G.SetLastLine(V.second);
        }});
}

// (K, PERCENT) or (K, PERCENT, COLOR), or a list of them: band K (0 to 9) at PERCENT of the
// height range, in COLOR. Read back as the ten bands.
using TBands = std::vector<TBandOption>;

TBandOption ParseBand(py::handle V, std::string_view Name)
{
    const std::string_view Form = "(k, percent) or (k, percent, color)";
    if (PyUnicode_Check(V.ptr()) || !PySequence_Check(V.ptr()))
        TypeError(Name, Form, V);
    const Py_ssize_t Size = PySequence_Size(V.ptr());
    const auto Items = ToItems(V, Name, Size == 3 ? 3 : 2, Form);
    TBandOption Band{};
    const int64_t K = ToInteger(Items[0], Name);
    if (K < 0)
        ValueError(std::string(Name) + ": " + std::to_string(K) + " is not a band number");
    Band.Index = static_cast<uint8_t>(std::min<int64_t>(K, 255));
    Band.Percentage = ToFloat(Items[1], Name);
    if (Items.size() == 3)
        Band.Color = ToColor(Items[2], Name);
    return Band;
}

TAttribute Band()
{
    return Make(TRow<TBands>{
        "band",
        "Height bands: (k, percent[, color]) or a list of them, band k (0 to 9) at percent of "
        "the height range; read back as the ten (k, percent, color).",
        TKind::Control,
        [](py::handle V, std::string_view N) {
            // One band is a sequence whose first item is a number.
            bool One = false;
            if (PySequence_Check(V.ptr()) && !PyUnicode_Check(V.ptr()) &&
                PySequence_Size(V.ptr()) > 0) {
                const py::object First =
                    py::reinterpret_steal<py::object>(PySequence_GetItem(V.ptr(), 0));
                if (!First)
                    throw py::error_already_set();
                One = PyIndex_Check(First.ptr());
            }
            if (PyErr_Occurred())
                throw py::error_already_set();
            TBands Bands;
            if (One) {
                Bands.push_back(ParseBand(V, N));
                return Bands;
            }
            if (PyUnicode_Check(V.ptr()) || !PySequence_Check(V.ptr()))
                TypeError(N, "a band (k, percent[, color]) or a list of bands", V);
            const Py_ssize_t Size = PySequence_Size(V.ptr());
            for (const py::object& Item : ToItems(V, N, static_cast<size_t>(Size), "bands"))
                Bands.push_back(ParseBand(Item, N));
            return Bands;
        },
        [](const TBands& Bands) {
            py::list List;
            for (const TBandOption& B : Bands)
                List.append(
                    py::make_tuple(B.Index, Object(B.Percentage), ColorObject(B.Color.value())));
            return py::object(List);
        },
        [](TRenderOptions& O, const TBands& Bands) {
            ExpandBandsFrom(O);
            // A band set again replaces its earlier setting, keeping its colour when none
            // is given, as setting both in turn does.
            for (const TBandOption& B : Bands) {
                auto Earlier =
                    std::find_if(O.Bands.begin(), O.Bands.end(),
                                 [&](const TBandOption& E) { return E.Index == B.Index; });
                if (Earlier == O.Bands.end()) {
                    O.Bands.push_back(B);
                } else {
                    Earlier->Percentage = B.Percentage;
                    if (B.Color)
                        Earlier->Color = B.Color;
                }
            }
        },
        [](TPlot& P) {
            TBands Bands;
            for (int32_t K = 0; K < 10; ++K) {
                const TIsodose& I = P.Graph().GetIsodose(K);
                Bands.push_back(TBandOption{static_cast<uint8_t>(K), I.Percentage, I.Color});
            }
            return Bands;
        },
        [](TGraph3D& G, const TBands& Bands) {
            for (const TBandOption& B : Bands)
                G.SetIsodose(B.Index, B.Color.value_or(clNone), B.Percentage);
        }});
}

// None, or ("above" | "below", level).
TAttribute Water()
{
    using TWater = std::optional<TWaterOption>;
    return Make(TRow<TWater>{
        "water",
        "None, or (\"above\", level) to flatten the surface below level percent, (\"below\", "
        "level) to cut it off above it.",
        TKind::Control,
        [](py::handle V, std::string_view N) -> TWater {
            if (V.is_none())
                return std::nullopt;
            const auto Items = ToItems(V, N, 2, "(\"above\" or \"below\", level)");
            const std::string Mode = ToText(Items[0], N);
            if (Mode != "above" && Mode != "below")
                ValueError(std::string(N) + ": '" + render::QuoteInput(Mode) +
                           "' is not \"above\" or \"below\"");
            return TWaterOption{Mode == "above", ToFloat(Items[1], N)};
        },
        [](const TWater& V) -> py::object {
            if (!V)
                return py::none();
            return py::make_tuple(V->Above ? "above" : "below", Object(V->Level));
        },
        [](TRenderOptions& O, const TWater& V) { O.Water = V; },
        [](TPlot& P) -> TWater {
            const TWaterMode Mode = P.Graph().GetWaterMode();
            if (Mode == wmNone)
                return std::nullopt;
            return TWaterOption{Mode == wmAbove, P.Graph().GetWaterLevel()};
        },
        [](TGraph3D& G, const TWater& V) {
            if (V)
                G.SetWaterLevel(V->Above ? wmAbove : wmBelow, V->Level);
            else
                G.SetWaterLevel(wmNone, G.GetWaterLevel());
        }});
}

TAttribute Range()
{
    using TRange = std::optional<TFloatPair>;
    return Make(TRow<TRange>{
        "range", "None (the data's), or a fixed height range (min, max).", TKind::Rebuild,
        [](py::handle V, std::string_view N) -> TRange {
            if (V.is_none())
                return std::nullopt;
            return Parse<TFloatPair>(V, N);
        },
        DefaultObject<TRange>, [](TRenderOptions& O, const TRange& V) { O.ZRange = V; },
        [](TPlot& P) -> TRange {
            if (!P.Graph().GetFixedScale())
                return std::nullopt;
            return TFloatPair{P.Graph().GetFixedZMin(), P.Graph().GetFixedZMax()};
        },
        nullptr});
}

TAttribute Labels()
{
    using TLabels = std::array<std::string, 3>;
    return Make(TRow<TLabels>{
        "labels", "The axis labels (x, y, z); the height range is appended to the z label.",
        TKind::Rebuild,
        [](py::handle V, std::string_view N) {
            const auto Items = ToItems(V, N, 3, "(x, y, z)");
            return TLabels{ToText(Items[0], N), ToText(Items[1], N), ToText(Items[2], N)};
        },
        [](const TLabels& V) { return py::object(py::make_tuple(V[0], V[1], V[2])); },
        [](TRenderOptions& O, const TLabels& V) { O.Labels = V; },
        [](TPlot& P) {
            // The control shows the z label with the range it appends; the label as given
            // is the record's.
            static const std::string DefaultZ = render::ControlDefaults().LabelZ;
            const std::string Z = P.Record().Labels ? (*P.Record().Labels)[2] : DefaultZ;
            return TLabels{P.Graph().GetLabelX(), P.Graph().GetLabelY(), Z};
        },
        nullptr});
}

TAttribute ViewPercent()
{
    return Make(TRow<int32_t>{
        "view_percent", "Only the farthest share of the cells, 1 to 100 percent.", TKind::Control,
        [](py::handle V, std::string_view N) {
            // Held within the stored type's range, which the control then limits.
            return static_cast<int32_t>(std::clamp<int64_t>(ToInteger(V, N), -128, 127));
        },
        DefaultObject<int32_t>,
        [](TRenderOptions& O, const int32_t& V) { O.ViewPercent = static_cast<int8_t>(V); },
        [](TPlot& P) { return static_cast<int32_t>(P.Graph().GetViewPercentage()); },
        [](TGraph3D& G, const int32_t& V) { G.SetViewPercentage(static_cast<int8_t>(V)); }});
}

// Colours by height on or off, whatever a colour map set before.
TAttribute Colors()
{
    return Make(TRow<bool>{"colors", "Cells coloured by height (bands or a colour map).",
                           TKind::Control, DefaultParse<bool>, DefaultObject<bool>,
                           [](TRenderOptions& O, const bool& V) {
                               O.Colors = V;
                               O.UseColors = V;
                           },
                           [](TPlot& P) { return P.Graph().GetUseColors(); },
                           [](TGraph3D& G, const bool& V) { G.SetUseColors(V); }});
}

// A text option whose values graph3d-render checks: the check's message names the option
// and quotes the text as given, made safe to show (every known value is plain and short).
template <class T>
T Checked(T (*Check)(std::string_view, std::string_view), py::handle V, std::string_view N)
{
    return Check(N, render::QuoteInput(ToText(V, N)));
}

constexpr const char* StyleNames[] = {"outline", "filled", "filled-outline"};

TAttribute Style()
{
    return Make(TRow<TStyleOption>{
        "style",
        "The cells: \"outline\" (the control's own), \"filled\", or \"filled-outline\" (filled, "
        "outlined in the data colour).",
        TKind::Control,
        [](py::handle V, std::string_view N) { return Checked(&render::ParseStyle, V, N); },
        [](const TStyleOption& V) {
            return py::object(py::str(StyleNames[static_cast<size_t>(V)]));
        },
        [](TRenderOptions& O, const TStyleOption& V) { O.Style = V; },
        [](TPlot& P) { return static_cast<TStyleOption>(P.Graph().GetCellStyle()); },
        [](TGraph3D& G, const TStyleOption& V) { G.SetCellStyle(static_cast<TCellStyle>(V)); }});
}

// (azimuth, elevation) in degrees, checked as graph3d-render checks "AZ,EL".
TAttribute Light()
{
    return Make(TRow<TFloatPair>{
        "light",
        "The shading's light (azimuth, elevation) in degrees: the azimuth clockwise from the "
        "picture's up, 0 to 360, the elevation towards the viewer, -90 to 90.",
        TKind::Control,
        [](py::handle V, std::string_view N) {
            const TFloatPair Light = Parse<TFloatPair>(V, N);
            char Text[64];
            auto End = std::to_chars(Text, Text + sizeof Text, Light.first).ptr;
            *End++ = ',';
            End = std::to_chars(End, Text + sizeof Text, Light.second).ptr;
            return render::ParseLight(N, std::string_view(Text, static_cast<size_t>(End - Text)));
        },
        DefaultObject<TFloatPair>, [](TRenderOptions& O, const TFloatPair& V) { O.Light = V; },
        [](TPlot& P) {
            return TFloatPair{P.Graph().GetLightAzimuth(), P.Graph().GetLightElevation()};
        },
        [](TGraph3D& G, const TFloatPair& V) { G.SetLight(V.first, V.second); }});
}

// A colour map by name for the cells, which turns the colours on.
TAttribute ColorMap()
{
    return Make(TRow<std::string>{
        "colormap",
        "What colours the cells by height: \"bands\" (the ten bands) or a map (graph3d.colormaps "
        "lists them); turns colors on.",
        TKind::Control,
        [](py::handle V, std::string_view N) { return Checked(&render::ParseColorMap, V, N); },
        DefaultObject<std::string>,
        [](TRenderOptions& O, const std::string& V) {
            O.ColorMap = V;
            O.UseColors = true;
        },
        [](TPlot& P) { return P.Graph().GetColorMap(); },
        [](TGraph3D& G, const std::string& V) {
            G.SetColorMap(V);
            G.SetUseColors(true);
        }});
}

// The ten bands from a colour map, which turns the colours on; None keeps the bands as they
// are. Read back as the map's name until a band is set.
TAttribute BandsFrom()
{
    using TName = std::optional<std::string>;
    return Make(TRow<TName>{
        "bands_from",
        "The ten bands evenly over the height range in colours from a map (graph3d.colormaps); "
        "turns colors on. None once a band is set after it.",
        TKind::Control,
        [](py::handle V, std::string_view N) -> TName {
            if (V.is_none())
                return std::nullopt;
            return Checked(&render::ParseColorMap, V, N);
        },
        DefaultObject<TName>,
        [](TRenderOptions& O, const TName& V) {
            if (!V)
                return ExpandBandsFrom(O);
            O.BandsFrom = V;
            O.Bands.clear();
            O.UseColors = true;
        },
        [](TPlot& P) { return P.Record().BandsFrom; },
        [](TGraph3D& G, const TName& V) {
            if (!V)
                return;
            G.SetIsodosesFromColorMap(*V);
            G.SetUseColors(true);
        }});
}

// The value that marks missing samples (None for none), compared in the array's own type.
TAttribute NoData()
{
    using TValue = std::optional<double>;
    return Make(TRow<TValue>{
        "nodata",
        "None, or a value that marks missing samples, as NaN does with holes (compared in z's "
        "own type; set later, with the plot's single-precision values).",
        TKind::Rebuild,
        [](py::handle V, std::string_view N) -> TValue {
            if (V.is_none())
                return std::nullopt;
            return ToDouble(V, N);
        },
        [](const TValue& V) -> py::object {
            if (!V)
                return py::none();
            return py::float_(*V);
        },
        [](TRenderOptions& O, const TValue& V) { O.Reading.NoData = V; },
        [](TPlot& P) { return P.Record().Reading.NoData; }, nullptr});
}

// The fit, made again whenever the plot changes while it is on.
TAttribute Fit()
{
    return Make(TRow<bool>{"fit",
                           "The largest zoom at which the plot fits the picture (while on, "
                           "the zoom read back is the fitted one).",
                           TKind::Rebuild, DefaultParse<bool>, DefaultObject<bool>,
                           [](TRenderOptions& O, const bool& V) { O.Fit = V; },
                           [](TPlot& P) { return P.Record().Fit; }, nullptr});
}

std::vector<TAttribute> MakeAttributes()
{
    using G = TGraph3D;
    using O = TRenderOptions;
    using R = render::TReadOptions;
    std::vector<TAttribute> A;
    A.push_back(Reading("holes", "NaN values are missing samples, drawn as holes (else an error).",
                        &R::Holes));
    A.push_back(NoData());
    A.push_back(
        Reading("flip_rows", "Rows drawn in the other order (after a transpose).", &R::FlipRows));
    A.push_back(Reading("flip_columns", "Columns drawn in the other order (after a transpose).",
                        &R::FlipColumns));
    A.push_back(Reading("transpose", "Rows drawn as columns.", &R::Transpose));
    A.push_back(GroundRangeOption("x_range",
                                  "Ground positions (first, last) of the first and last column.",
                                  &O::XRange, true));
    A.push_back(GroundRangeOption(
        "y_range", "Ground positions (first, last) of the first and last row.", &O::YRange, false));
    A.push_back(Size());
    A.push_back(PictureFlag("white", "The background turned white in the picture.", &O::White));
    A.push_back(PictureFlag("transparent",
                            "The background left transparent (PNG, SVG, PDF, and to_array's "
                            "alpha).",
                            &O::Transparent));
    A.push_back(Scale());
    A.push_back(Dpi());
    A.push_back(PictureInteger("png_compression", "zlib's level for PNG, 0 to 9.",
                               &O::PngCompression, 0, 9));
    A.push_back(PictureInteger("jpeg_quality", "JPEG quality, 0 to 100.", &O::JpegQuality, 0, 100));
    A.push_back(Simple("theta", "Turn about the vertical axis, in degrees.", &O::Theta,
                       &G::GetTheta, &G::SetTheta, TKind::Rebuild));
    A.push_back(
        Simple("phi", "Elevation, in degrees.", &O::Phi, &G::GetPhi, &G::SetPhi, TKind::Rebuild));
    A.push_back(Zoom());
    A.push_back(Pan());
    A.push_back(Band());
    A.push_back(Simple("data_color", "Cell colour without bands.", &O::DataColor, &G::GetDataColor,
                       &G::SetDataColor));
    A.push_back(
        Simple("axes_color", "Axes colour.", &O::AxesColor, &G::GetAxesColor, &G::SetAxesColor));
    A.push_back(
        Simple("background", "Background colour.", &O::Background, &G::Color, &G::SetColor));
    A.push_back(Flag("no_axes", "No axes.", &O::NoAxes, &G::GetDrawAxes, &G::SetDrawAxes, true));
    A.push_back(Flag("no_frame", "No sunken frame around the picture.", &O::NoFrame,
                     &G::GetShowFrame, &G::SetShowFrame, true));
    A.push_back(Flag("wireframe", "See-through cells (hidden lines are not filled over).",
                     &O::Wireframe, &G::GetDrawHiddenLines, &G::SetDrawHiddenLines, true));
    A.push_back(Water());
    A.push_back(Range());
    A.push_back(
        Simple("caption", "Caption at the top left.", &O::Caption, &G::GetCaption, &G::SetCaption));
    A.push_back(Labels());
    A.push_back(ViewPercent());
    A.push_back(Style());
    A.push_back(Flag("shade", "Cells shaded by a light beside the viewer (see light).", &O::Shade,
                     &G::GetShading, &G::SetShading));
    A.push_back(Light());
    A.push_back(ColorMap());
    A.push_back(BandsFrom());
    // After the colour maps, which turn the colours on: the options read back from a plot
    // make a plot of the same colours.
    A.push_back(Colors());
    A.push_back(
        Flag("ticks", "Tick values on the axes.", &O::Ticks, &G::GetShowTicks, &G::SetShowTicks));
    A.push_back(Flag("colorbar",
                     "A colour bar of the heights at the right, while the cells are coloured.",
                     &O::ColorBar, &G::GetShowColorBar, &G::SetShowColorBar));
    A.push_back(Fit());
    A.push_back(Lines());
    return A;
}

}  // namespace

const std::vector<TAttribute>& Attributes()
{
    static const std::vector<TAttribute>* Table = new std::vector<TAttribute>(MakeAttributes());
    return *Table;
}

void ExpandBandsFrom(render::TRenderOptions& Options)
{
    if (!Options.BandsFrom)
        return;
    // A control of its own, which needs no application while it draws nothing.
    TGraph3D Bands(nullptr);
    Bands.SetIsodosesFromColorMap(*Options.BandsFrom);
    Options.Bands.clear();
    for (int32_t K = 0; K < 10; ++K) {
        const TIsodose& Band = Bands.GetIsodose(K);
        Options.Bands.push_back(TBandOption{static_cast<uint8_t>(K), Band.Percentage, Band.Color});
    }
    Options.BandsFrom.reset();
}

bool NoteGiven(TPlotOptions& Options, const std::string& Option)
{
    if (std::find(Options.Given.begin(), Options.Given.end(), Option) != Options.Given.end())
        return false;
    const bool Withdrawn =
        !Options.Plain &&
        render::WithdrawProgramDefaults(
            Options, std::vector<std::string_view>(Options.Given.begin(), Options.Given.end()),
            Option);
    Options.Given.push_back(Option);
    return Withdrawn;
}

void CheckOptions(const TRenderOptions& Options)
{
    if (Options.White && Options.Transparent)
        throw TOptionError("white and transparent exclude each other");
}

const TAttribute* FindAttribute(const std::string& Name)
{
    for (const TAttribute& A : Attributes())
        if (A.Name == Name)
            return &A;
    return nullptr;
}

}  // namespace graph3d::python
