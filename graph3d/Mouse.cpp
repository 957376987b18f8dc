// Mouse interaction: dragging with the left button pans, rotates or zooms the view, with an
// axes-only preview until the button is released or the mouse leaves the control.

#include "graph3d/Graph3D.h"

void TGraph3D::SetMouseControl(TMouseControl Value) { FMouseControl = Value; }
