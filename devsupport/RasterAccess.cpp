/*
 * Reads and switches the fast path on the canvas inside a bitmap's implementation object, reached
 * through TBitmapImpl::Of.
 */
#include "RasterAccess.h"

#include "qt/RasterCanvas.h"

namespace graph3d::platform
{

bool FastRasterEnabled(const TBitmap& bitmap)
{
    return TBitmapImpl::Of(bitmap).Canvas.FastPath().Enabled();
}

void SetFastRasterEnabled(TBitmap& bitmap, bool enabled)
{
    TBitmapImpl::Of(bitmap).Canvas.FastPath().SetEnabled(enabled);
}

}  // namespace graph3d::platform
