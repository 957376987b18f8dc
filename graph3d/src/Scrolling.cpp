// Line scrolling: a loop inside one call that shows the surface one data line per step and
// keeps the user interface alive by pumping the message queue between steps.

#include <graph3d/platform/Application.h>

#include "State.h"

#include <algorithm>

namespace graph3d
{

bool TGraph3D::GetScrolling() const
{
    return d->FScrolling;
}

int32_t TGraph3D::GetScrollIndex() const
{
    return d->FScrollIndex;
}

uint8_t TGraph3D::GetScrollSpeed() const
{
    return d->FScrollSpeed;
}

// Held within 0..255 as a whole, before it is stored in the narrower field.
void TGraph3D::SetScrollSpeed(int Value)
{
    d->FScrollSpeed = static_cast<uint8_t>(std::clamp(Value, 0, 255));
}

bool TGraph3D::GetIncrementalScroll() const
{
    return d->FIncrementalScroll;
}

void TGraph3D::SetIncrementalScroll(bool Value)
{
    d->FIncrementalScroll = Value;
}

// One step's drawing: the row of the current line on top of the picture, or a full
// drawing that shows the row alone.
void TGraph3D::TState::DrawScrollStep()
{
    TCanvas& Canvas = Control.Canvas();
    if (FIncrementalScroll) {
        Recalculate();
        // Line 0 starts the picture afresh; its axes lie under the cells.
        if (FFirstLine == 0) {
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
    const std::shared_ptr<const bool> Alive = d->FAlive;
    if (!*Alive)
        return;
    d->FScrolling = true;
    d->FScrollInterrupted = false;
    try {
        while (d->FScrolling && !d->FScrollInterrupted) {
            SetFirstLine(d->FScrollIndex);
            SetLastLine(d->FScrollIndex);
            if (!d->MouseInside()) {
                StopScrolling();
                if (!*Alive)
                    return;
                continue;
            }
            // Any handler may run here, including one that stops the scrolling or starts a drag.
            Application().ProcessMessages();
            if (!*Alive)
                return;
            Application().Sleep(d->FScrollSpeed);
            d->DrawScrollStep();
            if (!d->Fire(OnScroll, cnScroll))
                return;
            // Without lines the index counts up for as long as the scrolling runs; it wraps
            // around the integer range instead of overflowing.
            d->FScrollIndex = static_cast<int32_t>(static_cast<uint32_t>(d->FScrollIndex) + 1u);
            if (d->FScrollIndex == LineCount())
                d->FScrollIndex = 0;
        }
    } catch (...) {
        // A failed step ends the scrolling with all lines shown again, so that no drag's
        // release resumes a loop that fails the same way.
        if (*Alive && d->FScrolling)
            StopScrolling();
        throw;
    }
}

void TGraph3D::StopScrolling()
{
    d->FScrolling = false;
    d->FScrollInterrupted = false;
    SetFirstLine(0);
    SetLastLine(LineCount() - 1);
    d->Fire(OnStopScrolling, cnStopScrolling);
}

bool TGraph3D::TState::MouseInside() const
{
    const TPoint p = Control.ScreenToClient(Application().GetCursorPos());
    return p.x >= 0 && p.x <= Control.Width() && p.y >= 0 && p.y <= Control.Height();
}

}  // namespace graph3d
