// The one place that works the control: the defaults and colour names it knows, and the
// order in which the options reach it.

#include "render/RenderGraph.h"

#include "render/Progress.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/QtBridge.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace graph3d::render
{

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
}

void AddLines(TGraph3D& Graph, const TRenderOptions& Options, TGrid&& Grid)
{
    Graph.SetData(Grid.Rows, Grid.Columns, Grid.Values, Ground(Options.XRange),
                  Ground(Options.YRange));
    // Swapped out: assigning {} would keep the storage, a whole copy of the heights held
    // through the drawing.
    std::vector<float>().swap(Grid.Values);
}

// The mesh build centres the picture, which discards a pan, and sets the last line drawn:
// those two are set after a first drawing has built it.
void ApplyMeshSettings(TGraph3D& Graph, const TRenderOptions& Options)
{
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

QImage RenderPicture(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress)
{
    const std::unique_ptr<TGraph3D> Graph = PreparedGraph(Options, std::move(Grid), Progress);
    Progress.Stage("drawing");
    const std::unique_ptr<TBitmap> Picture = Graph->CopyToBitmap(Options.White);
    return BitmapImage(*Picture);
}

void RenderToFile(const TRenderOptions& Options, TGrid&& Grid, TProgress& Progress,
                  TPictureFormat Format, const TPictureSettings& Settings)
{
    if (Format == TPictureFormat::Png || Format == TPictureFormat::Jpeg) {
        const QImage Picture = RenderPicture(Options, std::move(Grid), Progress);
        Progress.Stage("writing");
        WritePicture(Picture, Options.Output, Format, Settings);
        return;
    }
    const std::unique_ptr<TGraph3D> Graph = PreparedGraph(Options, std::move(Grid), Progress);
    Progress.Stage("drawing");
    SavePicture(*Graph, Options.Output, Format, TPictureOptions{.InWhite = Options.White});
}

}  // namespace graph3d::render
