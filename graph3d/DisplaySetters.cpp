// The display properties. Most draw at once on the control's own canvas; each draws
// exactly what it needs and leaves the rest of the picture for the next full drawing.

#include "graph3d/Graph3D.h"

namespace {
// A line index held within 0..LineCount-1, which is -1 while no lines are held.
int32_t ClampLine(int32_t Value, int32_t LineCount)
{
    if (Value < 0)
        Value = 0;
    if (Value >= LineCount)
        Value = LineCount - 1;
    return Value;
}
}  // namespace

void TGraph3D::SetFirstLine(int32_t Value) { FFirstLine = ClampLine(Value, LineCount()); }

void TGraph3D::SetLastLine(int32_t Value) { FLastLine = ClampLine(Value, LineCount()); }
