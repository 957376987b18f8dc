// The display properties. Most draw at once on the control's own canvas; each draws
// exactly what it needs and leaves the rest of the picture for the next full drawing.

#include <graph3d/Graph3D.h>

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

void TGraph3D::SetShowFrame(bool Value)
{
    if (Value == FShowFrame)
        return;
    FShowFrame = Value;
    if (Value)
        DrawFrame(Canvas());
    else
        EraseFrame(Canvas());
}

void TGraph3D::SetDrawAxes(bool Value)
{
    if (Value == FDrawAxes)
        return;
    FDrawAxes = Value;
    DrawGraph(Canvas(), true);
}

void TGraph3D::SetDrawHiddenLines(bool Value)
{
    if (Value == FDrawHiddenLines)
        return;
    FDrawHiddenLines = Value;
    // Filled cells cover the old picture, so turning them on needs no full drawing; the
    // cells keep the points, order and colours of the last recalculation.
    if (Value)
        DrawTrapezes(Canvas());
    else
        DrawGraph(Canvas(), true);
}

void TGraph3D::SetUseColors(bool Value)
{
    if (Value == FUseColors)
        return;
    FUseColors = Value;
    FColorsChanged = true;
    Recalculate();
    DrawTrapezes(Canvas());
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
    DrawGraph(Canvas(), true);
}

void TGraph3D::SetCaption(const std::string& Value)
{
    const std::string Trimmed = Trim(Value);
    if (Trimmed == FCaption)
        return;
    FCaption = Trimmed;
    DrawCaption(Canvas());
}

void TGraph3D::SetLabelX(const std::string& Value)
{
    if (Value != FLabelX)
        FLabelX = Value;
}

void TGraph3D::SetLabelY(const std::string& Value)
{
    if (Value != FLabelY)
        FLabelY = Value;
}

void TGraph3D::SetLabelZ(const std::string& Value)
{
    // Compared with the label as shown, which carries the height range after a build;
    // the new text also becomes the base that the next build appends the range to.
    if (Value == FLabelZ)
        return;
    FLabelZ = Value;
    FLabelZBase = Value;
}

void TGraph3D::SetViewPercentage(int8_t Value)
{
    if (Value < 1)
        Value = 1;
    if (Value > 100)
        Value = 100;
    FViewPercentage = Value;
}

void TGraph3D::SetFirstLine(int32_t Value)
{
    FFirstLine = ClampLine(Value, LineCount());
}

void TGraph3D::SetLastLine(int32_t Value)
{
    FLastLine = ClampLine(Value, LineCount());
}

void TGraph3D::SetWaterLevel(TWaterMode Mode, float Percentage)
{
    // Written so that NaN fails the test too.
    if (!(Percentage >= 0 && Percentage <= 100))
        throw Exception("Waterlevel-percentage must be betwenn 0 and 100");
    FWaterLevel = Percentage;
    FWaterMode = Mode;
    FWaterChanged = true;
    DrawGraph(Canvas(), true);
}

}  // namespace graph3d
