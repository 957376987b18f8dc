// The one place that works the control: the defaults and colour names it knows, and the
// order in which the options reach it.

#include "render/RenderGraph.h"

#include "render/Progress.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/QtBridge.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace graph3d::render
{
using namespace graph3d::platform;

namespace
{

constexpr TColorName Names[] = {
    {"clBlack", clBlack},         {"clMaroon", clMaroon},
    {"clGreen", clGreen},         {"clRed", clRed},
    {"clYellow", clYellow},       {"clBlue", clBlue},
    {"clWhite", clWhite},         {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
    {"clWindow", clWindow},       {"clWindowText", clWindowText},
};

std::optional<TGroundRange> Ground(const std::optional<std::pair<float, float>>& Range)
{
    if (!Range)
        return std::nullopt;
    return TGroundRange{Range->first, Range->second};
}

}  // namespace

static_assert(static_cast<int>(TStyleOption::Outline) == csOutline &&
              static_cast<int>(TStyleOption::Filled) == csFilled &&
              static_cast<int>(TStyleOption::FilledOutline) == csFilledOutlined);

// Settings that draw at once draw on the control's own surface; with no lines yet that
// costs next to nothing, so they all come before the data. The z label and the fixed
// height range must also precede the mesh build, which the first full drawing runs.
void ApplySettings(TGraph3D& Graph, const TRenderOptions& Options)
{
    Graph.SetSize(Options.Width, Options.Height);
    if (Options.Background)
        Graph.SetColor(*Options.Background);
    if (Options.Theta)
        Graph.SetTheta(*Options.Theta);
    if (Options.Phi)
        Graph.SetPhi(*Options.Phi);
    if (Options.ZoomX)
        Graph.SetZoomX(*Options.ZoomX);
    if (Options.ZoomY)
        Graph.SetZoomY(*Options.ZoomY);
    for (const TBandOption& Band : Options.Bands)
        Graph.SetIsodose(Band.Index, Band.Color.value_or(clNone), Band.Percentage);
    if (Options.DataColor)
        Graph.SetDataColor(*Options.DataColor);
    if (Options.AxesColor)
        Graph.SetAxesColor(*Options.AxesColor);
    if (Options.Colors)
        Graph.SetUseColors(true);
    if (Options.NoAxes)
        Graph.SetDrawAxes(false);
    if (Options.NoFrame)
        Graph.SetShowFrame(false);
    if (Options.Wireframe)
        Graph.SetDrawHiddenLines(false);
    if (Options.Water)
        Graph.SetWaterLevel(Options.Water->Above ? wmAbove : wmBelow, Options.Water->Level);
    if (Options.ZRange) {
        Graph.SetFixedScale(true);
        Graph.SetFixedZMin(Options.ZRange->first);
        Graph.SetFixedZMax(Options.ZRange->second);
    }
    if (Options.Caption)
        Graph.SetCaption(*Options.Caption);
    if (Options.Labels) {
        Graph.SetLabelX((*Options.Labels)[0]);
        Graph.SetLabelY((*Options.Labels)[1]);
        Graph.SetLabelZ((*Options.Labels)[2]);
    }
    if (Options.ViewPercent)
        Graph.SetViewPercentage(*Options.ViewPercent);
    if (Options.Style)
        Graph.SetCellStyle(static_cast<TCellStyle>(*Options.Style));
    if (Options.Shade)
        Graph.SetShading(true);
    if (Options.Light)
        Graph.SetLight(Options.Light->first, Options.Light->second);
    if (Options.ColorMap)
        Graph.SetColorMap(*Options.ColorMap);
    if (Options.BandsFrom)
        Graph.SetIsodosesFromColorMap(*Options.BandsFrom);
    if (Options.ColorMap || Options.BandsFrom)
        Graph.SetUseColors(true);
    if (Options.Ticks)
        Graph.SetShowTicks(true);
    if (Options.ColorBar)
        Graph.SetShowColorBar(true);
    if (Options.Reading.AllowsMissing())
        Graph.SetMissingValues(true);
}

// Positions the file gave, carried over to a range: Low .. High becomes Range.
struct TRangeMap {
    Extended Low = 0, High = 0;
    std::optional<std::pair<float, float>> Range;

    float operator()(float Value) const
    {
        if (!Range)
            return Value;
        if (High == Low)
            return Range->first;
        return ToSingle((Value - Low) * (static_cast<Extended>(Range->second) - Range->first) /
                            (High - Low) +
                        Range->first);
    }
};

// One data line per row at the ground positions the grid gives, replacing the lines as
// SetData does: every line is made before the old ones go, and it is all the lines or none.
void AddPlacedLines(TGraph3D& Graph, const TRenderOptions& Options, TGrid&& Grid)
{
    TRangeMap X{Grid.Places[0].X0, Grid.Places[0].X0, Options.XRange};
    TRangeMap Y{Grid.Places[0].Y0, Grid.Places[0].Y0, Options.YRange};
    for (const TRowPlace& Place : Grid.Places) {
        X.Low = std::min({X.Low, static_cast<Extended>(Place.X0), static_cast<Extended>(Place.X1)});
        X.High =
            std::max({X.High, static_cast<Extended>(Place.X0), static_cast<Extended>(Place.X1)});
        Y.Low = std::min({Y.Low, static_cast<Extended>(Place.Y0), static_cast<Extended>(Place.Y1)});
        Y.High =
            std::max({Y.High, static_cast<Extended>(Place.Y0), static_cast<Extended>(Place.Y1)});
    }
    std::vector<std::unique_ptr<TGraphLine>> Lines;
    Lines.reserve(static_cast<size_t>(Grid.Rows));
    for (int32_t Row = 0; Row < Grid.Rows; ++Row) {
        const TRowPlace& Place = Grid.Places[static_cast<size_t>(Row)];
        auto Line = std::make_unique<TGraphLine>(Grid.Columns);
        Line->StartPoint = Point3D(X(Place.X0), Y(Place.Y0), 0);
        Line->EndPoint = Point3D(X(Place.X1), Y(Place.Y1), 0);
        for (int32_t Column = 0; Column < Grid.Columns; ++Column)
            Line->SetValue(Column, Grid.At(Row, Column));
        Lines.push_back(std::move(Line));
    }
    std::vector<float>().swap(Grid.Values);
    Graph.ClearAll();
    try {
        for (auto& Line : Lines)
            Graph.AddLine(std::move(Line));
    } catch (...) {
        Graph.ClearAll();
        throw;
    }
}

// One data line per row: at the ground positions the grid gives, or spaced as the ranges
// say; the grid's memory goes as the lines take it over.
void AddLines(TGraph3D& Graph, const TRenderOptions& Options, TGrid&& Grid)
{
    if (!Grid.Places.empty())
        return AddPlacedLines(Graph, Options, std::move(Grid));
    Graph.SetData(Grid.Rows, Grid.Columns, Grid.Values, Ground(Options.XRange),
                  Ground(Options.YRange));
    // Swapped out: assigning {} would keep the storage, a whole copy of the heights held
    // through the drawing.
    std::vector<float>().swap(Grid.Values);
}

// The mesh build centres the picture, which discards a pan, and sets the last line drawn:
// those two are set after a first drawing has built it. The fit builds it itself, and a pan
// moves the fitted picture.
void ApplyMeshSettings(TGraph3D& Graph, const TRenderOptions& Options)
{
    if (Options.Fit)
        Graph.Fit();
    if (Options.Pan || Options.Lines)
        Graph.Paint();
    if (Options.Pan)
        Graph.SetPan(Point(Options.Pan->first, Options.Pan->second));
    if (Options.Lines) {
        Graph.SetFirstLine(Options.Lines->first);
        Graph.SetLastLine(Options.Lines->second);
    }
}

std::span<const TColorName> ColorNames()
{
    return Names;
}

TControlDefaults ControlDefaults()
{
    TGraph3D Graph(nullptr);
    TControlDefaults D;
    D.Theta = Graph.GetTheta();
    D.Phi = Graph.GetPhi();
    D.ZoomX = Graph.GetZoomX();
    D.ZoomY = Graph.GetZoomY();
    D.ViewPercent = Graph.GetViewPercentage();
    D.DataColor = Graph.GetDataColor();
    D.AxesColor = Graph.GetAxesColor();
    D.Background = Graph.Color();
    for (size_t k = 0; k < D.Bands.size(); ++k) {
        const TIsodose& Band = Graph.GetIsodose(static_cast<int32_t>(k));
        D.Bands[k] = {Band.Percentage, Band.Color};
    }
    D.LabelX = Graph.GetLabelX();
    D.LabelY = Graph.GetLabelY();
    D.LabelZ = Graph.GetLabelZ();
    return D;
}

namespace
{

// A control with the grid's lines and every option applied, ready to draw.
std::unique_ptr<TGraph3D> PreparedGraph(const TRenderOptions& Options, TGrid&& Grid,
                                        TProgress& Progress)
{
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    ApplySettings(*Graph, Options);

    Progress.Stage("building");
    AddLines(*Graph, Options, std::move(Grid));
    ApplyMeshSettings(*Graph, Options);
    return Graph;
}

}  // namespace

TPictureOptions PictureOptions(const TRenderOptions& Options, TPictureFormat Format)
{
    TPictureOptions Picture;
    Picture.InWhite = Options.White;
    Picture.Transparent = Options.Transparent;
    Picture.Scale = Options.Scale;
    if (Format == TPictureFormat::Png)
        Picture.Quality = PngQuality(Options.PngCompression);
    else if (Format == TPictureFormat::Jpeg)
        Picture.Quality = Options.JpegQuality;
    return Picture;
}

void CheckPictureFormat(const TRenderOptions& Options, TPictureFormat Format)
{
    if (Options.Transparent && Format == TPictureFormat::Jpeg)
        throw TUsageError("--transparent needs a PNG, SVG or PDF picture (JPEG has no "
                          "transparency)");
}

QImage RenderPicture(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress)
{
    const std::unique_ptr<TGraph3D> Graph = PreparedGraph(Options, std::move(Grid), Progress);
    Progress.Stage("drawing");
    return PictureImage(*Graph, PictureOptions(Options, TPictureFormat::Png));
}

void RenderToFile(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress,
                  TPictureFormat Format, TOutputFile& Output)
{
    if (Format == TPictureFormat::Png || Format == TPictureFormat::Jpeg) {
        // The control and its mesh are gone before the picture is encoded.
        const QImage Picture = RenderPicture(Options, std::move(Grid), Progress);
        Progress.Stage("writing");
        SaveImage(Picture, Output, Format, PictureOptions(Options, Format).Quality);
        return;
    }
    const std::unique_ptr<TGraph3D> Graph = PreparedGraph(Options, std::move(Grid), Progress);
    Progress.Stage("drawing");
    SavePicture(*Graph, Output, Format, PictureOptions(Options, Format));
}

}  // namespace graph3d::render
