#pragma once
// Tick values in data units: 4 to 8 values at 1-2-5 steps within a range, their compact
// labels, where a tick mark and its label go beside an axis on the screen, and which labels
// are left out so that none touches another.

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace graph3d
{

// The ticks of a range: Multiples[i] × 10^Exponent, ascending, each inside the range.
struct TTicks {
    std::vector<int64_t> Multiples;
    int32_t Exponent = 0;
    double Step = 0;  // between neighbouring ticks

    size_t size() const { return Multiples.size(); }
    double Value(size_t I) const;
};

// The smallest step of 1, 2 or 5 times a power of ten that leaves at most 8 ticks in
// Low..High (either may be the larger). Where that leaves fewer than 4 (a range just below
// four steps of 5, more than eight of 2), the step is 2.5 times the power, which leaves
// 4 to 8. A range of a single value has no ticks; NaN or an infinity raises EInvalidOp.
// A value within a millionth of the range outside it still counts as inside, so that a
// range whose end was rounded in single precision keeps its round end tick.
TTicks NiceTicks(float Low, float High);

// The label of tick I: the number with at most 4 significant digits, in the general format
// of the z label (plain from 0.0001 to below 10^4, else as 1.5E5), more digits only where
// the tick has more (1000.5 in steps of 0.5), so that no label misstates its tick.
std::string TickLabel(const TTicks& Ticks, size_t I);

// What measures a label's text, in pixels: its width and height.
class TTextMeasure
{
  public:
    virtual ~TTextMeasure() = default;
    virtual TPoint TextExtent(const std::string& Text) const = 0;
};

// A direction on the screen, in pixels, y downwards.
struct TScreenVector {
    Extended x = 0, y = 0;
};

// The direction a tick mark points from its axis, away from the box: Outward (the screen
// image of the direction that leaves the box there) less its part along the axis; where that
// leaves almost nothing (the view looks along it), the side of the axis away from the box's
// centre; on a degenerate axis, Outward itself or, lacking that, to the left. Unit length.
TScreenVector TickDirection(TScreenVector Axis, TScreenVector Outward, TScreenVector ToCentre);

// A tick mark from At, Length pixels along the unit direction, and its label's rectangle
// beyond it (Gap pixels on), placed so that the label's side facing the axis meets that
// point: right of it for a tick to the right, above it for a tick upwards, centred between.
struct TTickPlacement {
    TPoint From, To;
    TRect Label;
};
TTickPlacement PlaceTick(TPoint At, TScreenVector Direction, int32_t Length, int32_t Gap,
                         TPoint LabelSize);

// Whether two rectangles (right and bottom excluded) overlap or share an edge.
bool RectsTouch(const TRect& A, const TRect& B);

// Every how-many-th label is kept, starting with the first: 1 when no two touch, else the
// smallest of 2, 4, 8, ... that leaves no two kept ones touching.
size_t LabelStride(std::span<const TRect> Labels);

}  // namespace graph3d
