// Line scrolling: a loop inside one call that shows the surface one data line per step and
// keeps the user interface alive by pumping the message queue between steps.

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Application.h>

namespace graph3d
{

// One step's drawing: the row of the current line on top of the picture, or a full
// drawing that shows the row alone.
void TGraph3D::DrawScrollStep()
{
    TCanvas& Canvas = this->Canvas();
    if (GetIncrementalScroll()) {
        Recalculate();
        // Line 0 starts the picture afresh; its axes lie under the cells.
        if (GetFirstLine() == 0) {
            ClearCanvas(Canvas);
            DrawAllAxes(true);
            DrawCaption(Canvas);
        }
        DrawTrapezes(Canvas);
        DrawFrame(Canvas);
    } else {
        DrawGraph(Canvas, false);
    }
}

void TGraph3D::StartScrolling()
{
    // Every handler and every message pump may destroy the control; the loop then returns
    // at once without touching it, and so does each loop it is nested in.
    const std::shared_ptr<const bool> Alive = FAlive;
    if (!*Alive)
        return;
    FScrolling = true;
    FScrollInterrupted = false;
    try {
        while (FScrolling && !FScrollInterrupted) {
            SetFirstLine(FScrollIndex);
            SetLastLine(FScrollIndex);
            if (!MouseInside()) {
                StopScrolling();
                if (!*Alive)
                    return;
                continue;
            }
            // Any handler may run here, including one that stops the scrolling or starts a drag.
            Application().ProcessMessages();
            if (!*Alive)
                return;
            Application().Sleep(FScrollSpeed);
            DrawScrollStep();
            if (!Fire(OnScroll, cnScroll))
                return;
            // Without lines the index counts up for as long as the scrolling runs; it wraps
            // around the integer range instead of overflowing.
            FScrollIndex = static_cast<int32_t>(static_cast<uint32_t>(FScrollIndex) + 1u);
            if (FScrollIndex == LineCount())
                FScrollIndex = 0;
        }
    } catch (...) {
        // A failed step ends the scrolling with all lines shown again, so that no drag's
        // release resumes a loop that fails the same way.
        if (*Alive && FScrolling)
            StopScrolling();
        throw;
    }
}

void TGraph3D::StopScrolling()
{
    FScrolling = false;
    FScrollInterrupted = false;
    SetFirstLine(0);
    SetLastLine(LineCount() - 1);
    Fire(OnStopScrolling, cnStopScrolling);
}

bool TGraph3D::MouseInside() const
{
    const TPoint p = ScreenToClient(Application().GetCursorPos());
    return p.x >= 0 && p.x <= Width() && p.y >= 0 && p.y <= Height();
}

}  // namespace graph3d
