#pragma once
// The colour bar's layout: a vertical bar at the right of the client area with the bands or
// the continuous map from the lowest height at the bottom to the highest at the top, tick
// marks and labels of height in data units right of it, and the area left for the plot.

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include "ColorMaps.h"
#include "Ticks.h"

#include <array>
#include <string>
#include <vector>

namespace graph3d
{

struct TColorBarPatch {
    TRect Rect;
    TColor Color;
};

struct TColorBarTick {
    TRect Mark;  // a short line right of the bar, one pixel high
    TRect Label;
    std::string Text;
    bool Labelled = false;  // false where the label is left out so that labels do not touch
};

struct TColorBarLayout {
    TRect Bar;  // the bar's outline; empty when the client area is too small for a bar
    // Bottom to top: the bands in band order, each over the heights it colours, or the
    // map's colour of each pixel row's middle height, neighbouring rows of one colour merged.
    std::vector<TColorBarPatch> Patches;
    std::vector<TColorBarTick> Ticks;
    TRect PlotArea;  // what is left of the client area for the plot
};

// The geometry in pixels.
constexpr int32_t ColorBarWidth = 14;
constexpr int32_t ColorBarTickLength = 4;
constexpr int32_t ColorBarLabelGap = 3;
constexpr int32_t ColorBarPlotGap = 8;    // between the plot's area and the bar
constexpr int32_t SmallestColorBar = 20;  // the least bar height worth drawing

// ZLow and ZHigh are the heights normalised to 0 and 100 (the data's range or the fixed
// one, reversed when the fixed range is). The bands are read as the colouring reads them:
// band k takes the heights above every lower-numbered band's percentage up to its own, and
// band 9 also everything above.
TColorBarLayout LayoutColorBar(const TRect& Client, const TColorMap& Map,
                               const std::array<TIsodose, 10>& Bands, float ZLow, float ZHigh,
                               const TTextMeasure& Measure);

}  // namespace graph3d
