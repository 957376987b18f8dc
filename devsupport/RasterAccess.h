#pragma once
// The raster canvas's fast path, switched per bitmap, so that benchmarks and tests can draw
// the same through QPainter alone and compare.

#include <graph3d/platform/Graphics.h>

namespace graph3d::platform
{

// Whether the bitmap's canvas uses the fast path: on for a new bitmap; a copy takes the
// setting with the rest of the canvas state.
bool FastRasterEnabled(const TBitmap& bitmap);
void SetFastRasterEnabled(TBitmap& bitmap, bool enabled);

}  // namespace graph3d::platform
