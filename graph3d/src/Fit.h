#pragma once
// Fitting the view: the largest zoom at which everything drawn around the cube fits an area
// with a margin of 4 % on each side, with equal pixel scales across and up, centred there.

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include <optional>
#include <span>

namespace graph3d
{

// The projection a fit tries its zooms with: the screen point of a point of the cube when
// the normalised origin lands on (0, 0) and a unit is ScaleX pixels across, ScaleY up.
class TScaledProjection
{
  public:
    virtual ~TScaledProjection() = default;
    virtual TPoint Project(const TPoint3D& P, float ScaleX, float ScaleY) const = 0;
};

// Something drawn: pixels at a fixed offset from a projected point (a label, a tick mark,
// right and bottom excluded), by default the point's own pixel.
struct TFitElement {
    TPoint3D Anchor;
    TRect Extent = Rect(0, 0, 1, 1);
};

// The pixels per unit a zoom gives on a side of Size pixels, as the control's scale is
// computed from its size and zoom.
float ScaleFor(int32_t Size, float Zoom);

// The zoom factors' range; the lower limit is the single nearest 0.1, which lies above it.
float SmallestZoom();
float LargestZoom();

struct TFit {
    float ZoomX, ZoomY;
    float ScaleX, ScaleY;  // what the zooms give, equal unless the zoom's range forbids it
    TPoint Origin;         // the normalised origin's screen point that centres the picture
    TRect Bounds;          // the picture's pixels with that origin
    bool Fits;             // false when even the smallest zoom leaves the picture too large
};

// The margin on each side of a length: 4 % of it, rounded up.
int32_t FitMargin(int32_t Length);

// The largest zoom at which the elements' pixels fit Area less its margins, on a control of
// Width × Height pixels (the size its scales come from), keeping the x and y pixel scales
// equal where the zoom's range allows (on a control more than 30 times wider than high it
// does not: both zooms then take their nearest limits), centred in the area. Without
// elements, or with nothing left of the area inside its margins, there is nothing to fit.
std::optional<TFit> FitView(const TScaledProjection& Projection,
                            std::span<const TFitElement> Elements, int32_t Width, int32_t Height,
                            const TRect& Area);

}  // namespace graph3d
