// Line scrolling: a loop inside one call that shows the surface one data line per step and
// keeps the user interface alive by pumping the message queue between steps.

#include "graph3d/Graph3D.h"
#include "platform/Application.h"

void TGraph3D::StopScrolling()
{
    FScrolling = false;
    FScrollInterrupted = false;
    SetFirstLine(0);
    SetLastLine(LineCount() - 1);
    if (OnStopScrolling)
        OnStopScrolling(this);
}

bool TGraph3D::MouseInside() const
{
    const TPoint p = ScreenToClient(Application().GetCursorPos());
    return p.x >= 0 && p.x <= Width() && p.y >= 0 && p.y <= Height();
}
