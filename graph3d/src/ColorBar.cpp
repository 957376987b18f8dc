// Where the colour bar, its colours, its ticks and its labels go, and what is left for the
// plot.

#include "ColorBar.h"

#include "FastRound.h"
#include "Fit.h"

#include <algorithm>

namespace graph3d
{

namespace
{

// The pixel boundary at normalised height h: the bar's bottom at 0, its top at 100.
Extended BoundaryAt(const TRect& Bar, Extended h)
{
    // Pixel y grows downwards, so height is subtracted from the bottom: with top 10 and bottom
    // 210, h = 25 gives 210 - 25 * 200 / 100 = 160.
    return Bar.bottom - h * Bar.Height() / 100;
}

// Each band fills from the highest percentage before it up to its own, and the last runs to 100
// whatever its percentage. After 10 and 30, a band at 20 adds nothing and one at 50 fills 30 to
// 50.
void AddBands(const TRect& Bar, const std::array<TIsodose, 10>& Bands,
              std::vector<TColorBarPatch>& Patches)
{
    Extended Below = 0;  // the highest percentage of the bands before
    for (size_t k = 0; k < Bands.size(); ++k) {
        const Extended Top =
            k + 1 == Bands.size() ? 100 : std::min<Extended>(Bands[k].Percentage, 100);
        if (Top > Below) {
            const int32_t y0 = FastRoundToInt32(BoundaryAt(Bar, Top));
            const int32_t y1 = FastRoundToInt32(BoundaryAt(Bar, Below));
            // Neighbouring bands round the same boundary, so their patches meet without gap or
            // overlap; a band too thin to cover a pixel row is dropped.
            if (y0 < y1)
                Patches.push_back({Rect(Bar.left, y0, Bar.right, y1), Bands[k].Color});
        }
        // The percentage is not capped here: once a band reaches 100 or more, no later one passes
        // the test above, not even the last.
        Below = std::max<Extended>(Below, Bands[k].Percentage);
    }
}

// Colours the bar row by row from the bottom up, joining neighbouring rows of equal colour into
// one patch.
void AddMap(const TRect& Bar, const TColorTable& Table, std::vector<TColorBarPatch>& Patches)
{
    for (int32_t y = Bar.bottom - 1; y >= Bar.top; --y) {
        // Taken at the middle of the pixel row: in a bar 200 high the bottom row gives 0.5 * 100 /
        // 200 = 0.25.
        const Extended Middle =
            (Bar.bottom - (static_cast<Extended>(y) + 0.5L)) * 100 / Bar.Height();
        const TColor c = MapColor(Table, ToSingle(Middle));
        if (!Patches.empty() && Patches.back().Color == c)
            Patches.back().Rect.top = y;
        else
            Patches.push_back({Rect(Bar.left, y, Bar.right, y + 1), c});
    }
}

}  // namespace

// The labels are measured first because the widest one decides how far the bar sits from the right
// edge.
TColorBarLayout LayoutColorBar(const TRect& Client, const TColorMap& Map,
                               const std::array<TIsodose, 10>& Bands, float ZLow, float ZHigh,
                               const TTextMeasure& Measure)
{
    const TTicks Ticks = NiceTicks(ZLow, ZHigh);
    std::vector<std::string> Texts;
    std::vector<TPoint> Sizes;
    int32_t LabelWidth = 0;
    int32_t LabelHeight = Measure.TextExtent("0").y;
    for (size_t i = 0; i < Ticks.size(); ++i) {
        Texts.push_back(TickLabel(Ticks, i));
        Sizes.push_back(Measure.TextExtent(Texts.back()));
        LabelWidth = std::max(LabelWidth, Sizes.back().x);
        LabelHeight = std::max(LabelHeight, Sizes.back().y);
    }

    TColorBarLayout Layout;
    Layout.PlotArea = Client;
    // The labels at the bar's ends are centred on them, so half a label's height is kept free
    // above and below.
    const int32_t mx = FitMargin(Client.Width());
    const int32_t my = std::max(FitMargin(Client.Height()), LabelHeight / 2 + 1);
    TRect Bar;
    Bar.right = Client.right - mx - LabelWidth - ColorBarLabelGap - ColorBarTickLength;
    Bar.left = Bar.right - ColorBarWidth;
    Bar.top = Client.top + my;
    Bar.bottom = Client.bottom - my;
    const int32_t PlotRight = Bar.left - ColorBarPlotGap;
    // Without enough room the layout goes back with the whole client as plot area and no patches
    // or ticks.
    if (Bar.Height() < SmallestColorBar || PlotRight - Client.left < Client.Width() / 2)
        return Layout;
    Layout.Bar = Bar;
    Layout.PlotArea.right = PlotRight;

    if (Map.Bands())
        AddBands(Bar, Bands, Layout.Patches);
    else
        AddMap(Bar, *Map.Table, Layout.Patches);

    std::vector<TRect> Labels;
    const Extended Span = static_cast<Extended>(ZHigh) - ZLow;
    for (size_t i = 0; i < Ticks.size(); ++i) {
        const Extended t = (Ticks.Value(i) - static_cast<Extended>(ZLow)) / Span;
        // The bottom is exclusive, so a tick at ZLow, which lands on Bar.bottom, moves up to the
        // bar's last row.
        const int32_t y =
            std::clamp(FastRoundToInt32(BoundaryAt(Bar, t * 100)), Bar.top, Bar.bottom - 1);
        TColorBarTick Tick;
        Tick.Mark = Rect(Bar.right, y, Bar.right + ColorBarTickLength, y + 1);
        const int32_t Left = Bar.right + ColorBarTickLength + ColorBarLabelGap;
        const int32_t Top = y - Sizes[i].y / 2;
        Tick.Label = Rect(Left, Top, Left + Sizes[i].x, Top + Sizes[i].y);
        Tick.Text = Texts[i];
        Labels.push_back(Tick.Label);
        Layout.Ticks.push_back(std::move(Tick));
    }
    const size_t Stride = LabelStride(Labels);
    // Ticks left unlabelled keep their mark and text: a stride of 2 labels ticks 0, 2, 4.
    for (size_t i = 0; i < Layout.Ticks.size(); ++i)
        Layout.Ticks[i].Labelled = i % Stride == 0;
    return Layout;
}

}  // namespace graph3d
