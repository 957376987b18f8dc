// The display properties. Most draw at once on the control's own canvas; each draws
// exactly what it needs and leaves the rest of the picture for the next full drawing.

#include "State.h"

#include <algorithm>

namespace graph3d
{

namespace
{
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

bool TGraph3D::GetShowFrame() const
{
    return d->FShowFrame;
}

void TGraph3D::SetShowFrame(bool Value)
{
    if (Value == d->FShowFrame)
        return;
    d->FShowFrame = Value;
    if (Value)
        d->DrawFrame(Canvas());
    else
        d->EraseFrame(Canvas());
}

bool TGraph3D::GetDrawAxes() const
{
    return d->FDrawAxes;
}

void TGraph3D::SetDrawAxes(bool Value)
{
    if (Value == d->FDrawAxes)
        return;
    d->FDrawAxes = Value;
    d->DrawGraph(Canvas(), true);
}

bool TGraph3D::GetDrawHiddenLines() const
{
    return d->FDrawHiddenLines;
}

void TGraph3D::SetDrawHiddenLines(bool Value)
{
    if (Value == d->FDrawHiddenLines)
        return;
    d->FDrawHiddenLines = Value;
    // Filled cells cover the old picture, so turning them on needs no full drawing; the
    // cells keep the points, order and colours of the last recalculation.
    if (Value)
        d->DrawTrapezes(Canvas());
    else
        d->DrawGraph(Canvas(), true);
}

void TGraph3D::SetUseColors(bool Value)
{
    if (!StoreChanged(d->FUseColors, Value))
        return;
    d->FColorsChanged = true;
    d->Recalculate();
    d->DrawTrapezes(Canvas());
}

TFont& TGraph3D::GetFont()
{
    return Canvas().Font;
}

void TGraph3D::SetFont(const TFont& F)
{
    if (&F == &Canvas().Font)
        return;
    Canvas().Font = F;
    d->DrawGraph(Canvas(), true);
}

const std::string& TGraph3D::GetCaption() const
{
    return d->FCaption;
}

void TGraph3D::SetCaption(const std::string& Value)
{
    const std::string Trimmed = Trim(Value);
    if (Trimmed == d->FCaption)
        return;
    d->FCaption = Trimmed;
    d->DrawCaption(Canvas());
}

const std::string& TGraph3D::GetLabelX() const
{
    return d->FLabelX;
}

void TGraph3D::SetLabelX(const std::string& Value)
{
    if (Value != d->FLabelX)
        d->FLabelX = Value;
}

const std::string& TGraph3D::GetLabelY() const
{
    return d->FLabelY;
}

void TGraph3D::SetLabelY(const std::string& Value)
{
    if (Value != d->FLabelY)
        d->FLabelY = Value;
}

const std::string& TGraph3D::GetLabelZ() const
{
    return d->FLabelZ;
}

void TGraph3D::SetLabelZ(const std::string& Value)
{
    // Compared with the label as shown, which carries the height range after a build;
    // the new text also becomes the base that the next build appends the range to.
    if (Value == d->FLabelZ)
        return;
    d->FLabelZ = Value;
    d->FLabelZBase = Value;
}

int8_t TGraph3D::GetViewPercentage() const
{
    return d->FViewPercentage;
}

// Held within 1..100 as a whole, before it is stored in the narrower field.
void TGraph3D::SetViewPercentage(int Value)
{
    d->FViewPercentage = static_cast<int8_t>(std::clamp(Value, 1, 100));
}

int32_t TGraph3D::GetFirstLine() const
{
    return d->FFirstLine;
}

void TGraph3D::SetFirstLine(int32_t Value)
{
    d->FFirstLine = ClampLine(Value, LineCount());
}

int32_t TGraph3D::GetLastLine() const
{
    return d->FLastLine;
}

void TGraph3D::SetLastLine(int32_t Value)
{
    d->FLastLine = ClampLine(Value, LineCount());
}

void TGraph3D::SetWaterLevel(TWaterMode Mode, float Percentage)
{
    // Written so that NaN fails the test too.
    if (!(Percentage >= 0 && Percentage <= 100))
        throw Exception("Waterlevel-percentage must be betwenn 0 and 100");
    d->FWaterLevel = Percentage;
    d->FWaterMode = Mode;
    d->FWaterChanged = true;
    d->DrawGraph(Canvas(), true);
}

}  // namespace graph3d
