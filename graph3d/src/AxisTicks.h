#pragma once
// Tick values on the box's edges, placed as gnuplot places them: the x and y values along the
// ground edges nearer the eye, the heights up the vertical edge at the box's leftmost ground
// corner, each tick mark pointing out of the box with its label beyond it.

#include <graph3d/Graph3D.h>

#include "Mesh.h"
#include "PlatformNames.h"
#include "Ticks.h"
#include "View.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace graph3d
{

constexpr int32_t AxisTickLength = 5;
constexpr int32_t AxisTickGap = 3;  // between a tick mark's end and its label

// One tick: a point on an edge of the cube 0..100, the screen direction its mark points in
// (unit length), and its label with the label's size.
struct TAxisTick {
    TPoint3D Anchor;
    TScreenVector Direction;
    std::string Text;
    TPoint LabelSize;
    uint8_t Axis = 0;  // 0 x, 1 y, 2 z
};

// The ticks of the three axes, x first, and the vertical edge the heights' ticks stand on,
// which is drawn with them.
struct TAxisTicks {
    std::vector<TAxisTick> Ticks;
    TPoint3D EdgeFrom, EdgeTo;
};

// A canvas's text measure, for the layouts.
class TCanvasMeasure final : public TTextMeasure
{
  public:
    explicit TCanvasMeasure(TCanvas& Canvas) : FCanvas(Canvas) {}
    TPoint TextExtent(const std::string& Text) const override { return FCanvas.TextExtent(Text); }

  private:
    TCanvas& FCanvas;
};

// The ticks for the view (its angles and the ratio of its scales give the directions), the
// eye (which ground edges are nearer it) and the ranges the mesh is normalised by.
TAxisTicks AxisTicksFor(const TView& View, const TPoint3D& Eye, const TMeshBox& Box,
                        const TTextMeasure& Measure);

// A tick as drawn in a view: its mark from the anchor's screen point, its label's rectangle,
// and whether the label is drawn.
struct TPlacedTick {
    TTickPlacement Place;
    bool Labelled = true;
};

// The ticks placed in the view. On each axis every other label is left out in turn until
// none touches another; then a label touching one kept on an earlier axis, or one of the
// rectangles Taken (the axes' own labels), is left out too.
std::vector<TPlacedTick> PlaceAxisTicks(const TAxisTicks& Ticks, const TView& View,
                                        std::span<const TRect> Taken);

}  // namespace graph3d
