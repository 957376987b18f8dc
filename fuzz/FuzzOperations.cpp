// The operations a fuzz input can perform, each reading its arguments from the input and
// checking what the control promises about its result or its error.

#include "GraphFuzzer.h"
#include "Inspector.h"

#include "ControlInvariants.h"
#include "FuzzCheck.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace graph3d
{

namespace
{

// Half of the kinds pick from the table, whose first three lengths are too short for a line; the
// others give 0 to 32.
int32_t LineLength(TFuzzInput& in)
{
    constexpr int32_t Lengths[] = {-5, 0, 1, 2, 3, 4, 5, 8, 16, 32};
    const uint8_t kind = in.Byte();
    return kind < 128 ? Lengths[kind % std::size(Lengths)] : kind % 33;
}

// The angle a setter stores for Value: brought into 0..360, where 360 stays 360.
int32_t NormalisedAngle(int32_t value)
{
    // Taking 1 off before the remainder and adding it afterwards maps onto 1..360 instead of
    // 0..359: 361 becomes 1, and 720 becomes 719 % 360 + 1 = 360.
    if (value > 360)
        return (value - 1) % 360 + 1;
    if (value >= 0)
        return value;
    // The remainder of a negative number is negative or zero in C++: -1 gives -1 and so 359, while
    // -360 gives 0 and stays 0.
    const int32_t r = value % 360;
    return r < 0 ? r + 360 : r;
}

// With five lines, -3 gives 0 and 9 gives 4. Without lines the result is -1, because 0 is already
// past the end.
int32_t ClampedLine(int32_t value, int32_t lineCount)
{
    const int32_t v = std::max(value, 0);
    return v >= lineCount ? lineCount - 1 : v;
}

TPenStyle PenStyle(TFuzzInput& in)
{
    return in.Bool() ? psDash : psSolid;
}

// Arguments are read one statement at a time: the order in which a call's arguments are
// evaluated differs between compilers, and an input must mean the same to all of them.
TPoint3D ReadPoint3D(TFuzzInput& in)
{
    const float x = in.Float();
    const float y = in.Float();
    const float z = in.Float();
    return Point3D(x, y, z);
}

// The coordinates take the full 16-bit range, so positions can be negative or far outside the
// control.
int64_t ReadMousePosition(TFuzzInput& in)
{
    const int16_t x = in.Int16();
    const int16_t y = in.Int16();
    return MakeLParam(x, y);
}

// Reads, writes and positions a few samples of a line that is not handed over yet;
// indices outside the line must fail with the index message and change nothing.
void PokeLine(TFuzzInput& in, TGraphLine& line)
{
    for (uint32_t n = in.Choice(4); n > 0; --n) {
        const int32_t index = in.Int32();
        const uint32_t what = in.Choice(4);
        const float value = in.Float();
        // Settled before the call, because it decides whether the call has to succeed or to fail.
        // The old sample is read only for an index inside the line, as the read would raise
        // otherwise.
        const bool inside = index >= 0 && index < line.GetCount();
        const float kept = inside ? line.GetValue(index) : 0;
        try {
            switch (what) {
            case 0:
                line.GetValue(index);
                break;
            case 1:
                line.SetValue(index, value);
                break;
            case 2:
                line.GetX(index);
                break;
            default:
                line.GetY(index);
                break;
            }
            // Reached only when the call did not raise. A failure here ends the process, so the
            // handler below does not see it.
            FuzzCheck(inside, "an index outside the line was accepted");
        } catch (const Exception& e) {
            if (!inside)
                FuzzCheck(e.Message() == "Index out of bounds: " + IntToStr(index),
                          "wrong message for an index outside the line");
            else
                FuzzCheck(what >= 2, "reading or writing a sample inside the line failed");
            // The samples are compared as bits, since a NaN that was kept would not equal itself
            // as a float.
            if (inside)
                FuzzCheck(std::bit_cast<uint32_t>(line.GetValue(index)) ==
                              std::bit_cast<uint32_t>(kept),
                          "a failed call changed a sample");
        }
    }
}

}  // namespace

// Builds a line from the input, pokes it while the fuzzer still owns it, and hands it to the
// control. A line that is too short or does not match ends the operation with the control's
// exception, after its message has been checked.
void TGraphFuzzer::AddLine()
{
    const int32_t count = LineLength(FIn);
    // ExpectError does not return: it passes the expected exception on or ends the run. The code
    // below can therefore rely on at least two values.
    if (count < 2)
        ExpectError([count] { TGraphLine line(count); },
                    "Cannot create a TGraphLine with " + IntToStr(count) + " value(s)");
    auto line = std::make_unique<TGraphLine>(count);
    for (int32_t j = 0; j < count; ++j)
        line->SetValue(j, FIn.Float());
    switch (FIn.Choice(3)) {
    case 0:  // left where the constructor put it
        break;
    case 1: {
        // The line is laid behind those already there, with its samples one unit apart in x.
        const auto y = static_cast<float>(FGraph->LineCount());
        line->StartPoint = Point3D(0, y, 0);
        line->EndPoint = Point3D(static_cast<float>(count - 1), y, 0);
        break;
    }
    default:
        line->StartPoint = ReadPoint3D(FIn);
        line->EndPoint = ReadPoint3D(FIn);
    }
    PokeLine(FIn, *line);
    // The limit is tested after the line's arguments have been read, so the next operation starts
    // at the same byte whether or not the line is added.
    if (FGraph->LineCount() >= MaxLines)
        return;

    const int32_t before = FGraph->LineCount();
    // The first line sets the length for those that follow, so an empty control accepts any length
    // that a line can have.
    const bool mismatch = before > 0 && count != FGraph->GetLineLength();
    try {
        FGraph->AddLine(std::move(line));
    } catch (const Exception& e) {
        // The pointer is looked at after the move on purpose: the control must take the line only
        // when it accepts it, so after a rejection the caller still owns it.
        FuzzCheck(line != nullptr, "a rejected line was taken from its owner");
        FuzzCheck(mismatch && e.Message() == "Given line does not match: wrong length",
                  "a line was rejected for no reason or with the wrong message");
        throw;
    }
    FuzzCheck(!mismatch, "a line of the wrong length was accepted");
    // Acceptance has to show in three places: the caller's pointer is empty, the count is one
    // higher and the length is that of the new line.
    FuzzCheck(line == nullptr && FGraph->LineCount() == before + 1 &&
                  FGraph->GetLineLength() == count,
              "an accepted line was not stored");
}

// Adds up to 32 lines of 2 to 32 samples, which reaches a usable mesh with far fewer input bytes
// than single lines would. No rows is a valid choice and adds nothing.
void TGraphFuzzer::AddGrid()
{
    const auto rows = static_cast<int32_t>(FIn.Choice(33));
    const auto columns = static_cast<int32_t>(2 + FIn.Choice(31));
    const uint32_t shape = FIn.Choice(4);
    const float a = FIn.Float();
    const float b = FIn.Float();
    const bool flat = FIn.Choice(8) == 0;  // every line at y = 0: no y range
    // The limit is tested before each line, so a grid that meets it is cut short and keeps the
    // lines added so far.
    for (int32_t i = 0; i < rows && FGraph->LineCount() < MaxLines; ++i) {
        auto line = std::make_unique<TGraphLine>(columns);
        // Counting from the lines already present puts a second grid behind the first instead of
        // on top of it.
        const float y = flat ? 0.0f : static_cast<float>(FGraph->LineCount());
        line->StartPoint = Point3D(0, y, 0);
        line->EndPoint = Point3D(static_cast<float>(columns - 1), y, 0);
        for (int32_t j = 0; j < columns; ++j) {
            const auto fi = static_cast<float>(i);
            const auto fj = static_cast<float>(j);
            // The shapes are samples straight from the input, a wave, a level plane, whose z range
            // is empty, and a slope. As a and b can be huge, infinite or NaN, the computed samples
            // can be so too.
            switch (shape) {
            case 0:
                line->SetValue(j, FIn.Float());
                break;
            case 1:
                line->SetValue(j, a * std::sin(fi * 0.3f) * std::cos(fj * 0.3f) + b);
                break;
            case 2:
                line->SetValue(j, a);
                break;
            default:
                line->SetValue(j, a + b * (fi + fj));
                break;
            }
        }
        // A grid whose columns differ from the length of the lines already there raises at its
        // first line, and the exception leaves the operation.
        FGraph->AddLine(std::move(line));
    }
}

void TGraphFuzzer::SetTheta()
{
    const int32_t value = FIn.Int32();
    FGraph->SetTheta(value);
    // The angle is compared with a separate calculation of the stored value, so the setter's rule
    // and NormalisedAngle have to change together.
    FuzzCheck(FGraph->GetTheta() == NormalisedAngle(value), "Theta does not read as set");
}

void TGraphFuzzer::SetPhi()
{
    const int32_t value = FIn.Int32();
    FGraph->SetPhi(value);
    FuzzCheck(FGraph->GetPhi() == NormalisedAngle(value), "Phi does not read as set");
}

void TGraphFuzzer::SetZoom()
{
    const bool x = FIn.Bool();
    const float value = FIn.Float();
    x ? FGraph->SetZoomX(value) : FGraph->SetZoomY(value);
    // There is no expected reading for a NaN, so only its not ending the run in the setter is
    // tested here.
    if (std::isnan(value))
        return;
    // Values are held within the bounds: 0.05 reads back as 0.1, 7 as 3, and 2 unchanged.
    const float expected = value < 0.1L ? 0.1f : value > 3.0L ? 3.0f : value;
    FuzzCheck((x ? FGraph->GetZoomX() : FGraph->GetZoomY()) == expected,
              "a zoom factor does not read as set");
}

void TGraphFuzzer::SetPan()
{
    const int32_t x = FIn.Int32();
    // x has been read in its own statement, which leaves one read in this call and so a fixed
    // order.
    const TPoint pan = Point(x, FIn.Int32());
    FGraph->SetPan(pan);
    FuzzCheck(FGraph->GetPan() == pan, "the pan does not read as set");
}

void TGraphFuzzer::SetIsodose()
{
    const uint8_t kind = FIn.Byte();
    // Mostly a band; else an index from -532 to 513, beyond a byte's range both ways.
    const int index = kind < 200 ? kind % 10 : (kind - 228) * 19;
    const TColor color = FIn.Color();
    const float percentage = FIn.Float();
    // The index is tested before the percentage, so when both are wrong the control has to
    // complain about the index.
    if (index < 0 || index >= 10)
        ExpectError([&] { FGraph->SetIsodose(index, color, percentage); },
                    "Isodose-index must be between 0 and 9");
    // A NaN is neither below 0 nor above 100 and goes on to the plain call below. Stored as it is,
    // it would fail the comparison after that call, because NaN equals nothing.
    if (percentage < 0 || percentage > 100)
        ExpectError([&] { FGraph->SetIsodose(index, color, percentage); },
                    "Isodose-percentage must be betwenn 0 and 100");
    // The colour clNone means that the band keeps its colour, so the old one is noted before the
    // call.
    const TColor kept = FGraph->GetIsodose(index).Color;
    FGraph->SetIsodose(index, color, percentage);
    const TIsodose& band = FGraph->GetIsodose(index);
    FuzzCheck(band.Percentage == percentage && band.Color == (color == clNone ? kept : color),
              "a band does not read as set");
}

void TGraphFuzzer::SetWaterLevel()
{
    const uint8_t kind = FIn.Byte();
    // Kinds below 200 give the first three modes; the others are cast as they are and give values
    // from 200 to 255, outside the enumeration.
    const auto mode = static_cast<TWaterMode>(kind < 200 ? kind % 3 : kind);
    const float level = FIn.Float();
    // A rejected level must leave the whole published state alone, the mode included, although the
    // mode is valid on its own. A NaN passes this test and goes to the plain call at the end.
    if (level < 0 || level > 100) {
        const TControlSnapshot before = Snapshot(*FGraph);
        try {
            // The expected exception is caught only to compare the snapshots and is then passed
            // on, so this branch does not fall through to the second call.
            ExpectError([&] { FGraph->SetWaterLevel(mode, level); },
                        "Waterlevel-percentage must be betwenn 0 and 100");
        } catch (const Exception&) {
            FuzzCheck(Snapshot(*FGraph) == before, "a rejected water level changed the control");
            throw;
        }
    }
    FGraph->SetWaterLevel(mode, level);
}

void TGraphFuzzer::SetColour()
{
    // The colour is read before the choice, so its bytes are used up even when the last case
    // ignores it.
    const TColor color = FIn.Color();
    switch (FIn.Choice(4)) {
    case 0:
        FGraph->SetDataColor(color);
        break;
    case 1:
        FGraph->SetAxesColor(color);
        break;
    case 2:
        FGraph->SetColor(color);
        break;
    default:
        FGraph->SetParentColor(FIn.Bool());
        break;
    }
}

void TGraphFuzzer::SetSwitch()
{
    const uint32_t which = FIn.Choice(7);
    const bool on = FIn.Bool();
    switch (which) {
    case 0:
        FGraph->SetUseColors(on);
        break;
    case 1:
        FGraph->SetShowFrame(on);
        break;
    case 2:
        FGraph->SetDrawAxes(on);
        break;
    case 3:
        FGraph->SetDrawHiddenLines(on);
        break;
    case 4:
        FGraph->SetIncrementalScroll(on);
        break;
    case 5:
        FGraph->SetFixedScale(on);
        break;
    default:
        // This switch changes what other operations expect: while it is on, DrawGraph expects no
        // AfterDraw and CompareCopy compares nothing.
        FGraph->SetDesigning(on);
        break;
    }
}

// The look's properties: styles (and values outside the enumeration), shading, lights in
// and out of their ranges, colour maps by known and unknown names, missing samples, ticks,
// the colour bar.
void TGraphFuzzer::SetLook()
{
    const uint32_t which = FIn.Choice(8);
    switch (which) {
    case 0: {
        const uint8_t kind = FIn.Byte();
        // As with the water mode, kinds from 200 up become values outside the enumeration, which
        // the setter has to reject by number.
        const auto style = static_cast<TCellStyle>(kind < 200 ? kind % 3 : kind);
        if (style > csFilledOutlined)
            ExpectError([&] { FGraph->SetCellStyle(style); },
                        "Unknown cell style " + std::to_string(int{style}));
        FGraph->SetCellStyle(style);
        FuzzCheck(FGraph->GetCellStyle() == style, "a cell style does not read as set");
        break;
    }
    case 1:
        FGraph->SetShading(FIn.Bool());
        break;
    case 2: {
        const float azimuth = FIn.Float();
        const float elevation = FIn.Float();
        // The range is negated as a whole so that a NaN counts as outside. The azimuth comes
        // first, because its message is the one expected when both angles are wrong.
        if (!(azimuth >= 0 && azimuth <= 360))
            ExpectError([&] { FGraph->SetLight(azimuth, elevation); },
                        "Light azimuth must be between 0 and 360");
        if (!(elevation >= -90 && elevation <= 90))
            ExpectError([&] { FGraph->SetLight(azimuth, elevation); },
                        "Light elevation must be between -90 and 90");
        FGraph->SetLight(azimuth, elevation);
        break;
    }
    case 3:
    case 4: {
        const std::vector<std::string> names = TGraph3D::ColorMapNames();
        const uint8_t kind = FIn.Byte();
        // Most kinds pick a known name; the last 16 read free text.
        const std::string name = kind < 240 ? names[kind % names.size()] : FIn.Text();
        // The name is looked up even when it came from the list, because free text could happen to
        // spell a known name.
        const bool known = std::find(names.begin(), names.end(), name) != names.end();
        // The error message names the maps in the order ColorMapNames returns them, separated by a
        // comma and a space, so the expected text is put together from the same list.
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "" : ", ") + n;
        const std::string unknown =
            "Unknown color map \"" + name + "\"; the known maps are: " + list;
        if (which == 3) {
            if (!known)
                ExpectError([&] { FGraph->SetColorMap(name); }, unknown);
            FGraph->SetColorMap(name);
            FuzzCheck(FGraph->GetColorMap() == name, "a colour map does not read as set");
        } else {
            // The bands share the look-up and the message with the colour map itself; only the
            // setter differs.
            if (!known)
                ExpectError([&] { FGraph->SetIsodosesFromColorMap(name); }, unknown);
            FGraph->SetIsodosesFromColorMap(name);
        }
        break;
    }
    case 5:
        FGraph->SetMissingValues(FIn.Bool());
        break;
    case 6:
        FGraph->SetShowTicks(FIn.Bool());
        break;
    default:
        FGraph->SetShowColorBar(FIn.Bool());
        break;
    }
}

// Fit builds the mesh first, so it fails as a drawing does.
void TGraphFuzzer::Fit()
{
    FGraph->Fit();
    const float zx = FGraph->GetZoomX(), zy = FGraph->GetZoomY();
    // A NaN zoom fails these comparisons as well.
    FuzzCheck(zx >= 0.1f && zx <= 3.0f && zy >= 0.1f && zy <= 3.0f,
              "a fit outside the zoom's range");
}

void TGraphFuzzer::SetText()
{
    const uint32_t which = FIn.Choice(4);
    const std::string text = FIn.Text();
    switch (which) {
    case 0:
        FGraph->SetCaption(text);
        // Only the caption is trimmed; the z label has to come back exactly as given, blanks and
        // control characters included.
        FuzzCheck(FGraph->GetCaption() == Trim(text), "the caption is not the trimmed text");
        break;
    case 1:
        FGraph->SetLabelX(text);
        break;
    case 2:
        FGraph->SetLabelY(text);
        break;
    default:
        FGraph->SetLabelZ(text);
        FuzzCheck(FGraph->GetLabelZ() == text, "the z label does not read as set");
        break;
    }
}

void TGraphFuzzer::SetViewPercentage()
{
    // From -384 to 381: the whole value is held, not its low byte.
    const int value = static_cast<int8_t>(FIn.Byte()) * 3;
    // A byte of 100 gives 300, which must be held at 100; its low byte alone would be 44 and would
    // pass for a valid percentage.
    FGraph->SetViewPercentage(value);
    FuzzCheck(FGraph->GetViewPercentage() == std::clamp(value, 1, 100),
              "the view percentage is not the value held within 1..100");
}

void TGraphFuzzer::SetLineRange()
{
    const bool first = FIn.Bool();
    const int32_t value = FIn.Int32();
    first ? FGraph->SetFirstLine(value) : FGraph->SetLastLine(value);
    // Each bound is checked by itself against the number of lines, and nothing here asks that the
    // first lie before the last. Without lines both read -1.
    FuzzCheck((first ? FGraph->GetFirstLine() : FGraph->GetLastLine()) ==
                  ClampedLine(value, FGraph->LineCount()),
              "a line range bound is not the value held within the lines");
}

void TGraphFuzzer::SetFixedRange()
{
    const float value = FIn.Float();
    // The value is not restricted: infinities, NaN and a minimum above the maximum can all be set.
    FIn.Bool() ? FGraph->SetFixedZMin(value) : FGraph->SetFixedZMax(value);
}

void TGraphFuzzer::SetScrollSpeed()
{
    // From -384 to 381, held within 0..255.
    const int value = static_cast<int8_t>(FIn.Byte()) * 3;
    // The byte 255 is -1 as a signed number and gives -3, held at 0; the byte 127 gives 381, held
    // at 255.
    FGraph->SetScrollSpeed(value);
    FuzzCheck(FGraph->GetScrollSpeed() == std::clamp(value, 0, 255),
              "the scroll speed is not the value held within 0..255");
}

void TGraphFuzzer::SetMouseControl()
{
    const uint8_t kind = FIn.Byte();
    // Values from 200 to 255 are passed on as they are, to try the control with a mode outside the
    // first four.
    FGraph->SetMouseControl(static_cast<TMouseControl>(kind < 200 ? kind % 4 : kind));
}

void TGraphFuzzer::Resize()
{
    const int32_t width = FIn.Extent();
    int32_t height = FIn.Extent();
    // The height gives way to keep the picture within MaxArea. A zero width has an area of 0 and
    // does not get to the division.
    if (int64_t{width} * height > MaxArea)
        height = static_cast<int32_t>(MaxArea / width);
    FGraph->SetSize(width, height);
    FuzzCheck(FGraph->Width() == width && FGraph->Height() == height, "the size is not as set");
}

void TGraphFuzzer::SendMessage()
{
    constexpr uint32_t Messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE,          WM_LBUTTONUP,
                                     CM_MOUSELEAVE,  CM_PARENTCOLORCHANGED, WM_SIZE};
    // The one choice beyond the table stands for an arbitrary message number read from the input.
    const uint32_t kind = FIn.Choice(std::size(Messages) + 1);
    const uint32_t message =
        kind < std::size(Messages) ? Messages[kind] : static_cast<uint32_t>(FIn.Int32());
    FGraph->Perform(message, 0, ReadMousePosition(FIn));
}

// Sends a press, up to five moves and an ending, a sequence that single messages would seldom form
// by chance.
void TGraphFuzzer::Drag()
{
    FGraph->Perform(WM_LBUTTONDOWN, 0, ReadMousePosition(FIn));
    for (uint32_t n = FIn.Choice(6); n > 0; --n)
        FGraph->Perform(WM_MOUSEMOVE, 0, ReadMousePosition(FIn));
    // The drag ends by release, by the mouse leaving, or not at all; in the last case later
    // operations run with the button still down.
    switch (FIn.Choice(3)) {
    case 0:
        FGraph->Perform(WM_LBUTTONUP, 0, 0);
        break;
    case 1:
        FGraph->Perform(CM_MOUSELEAVE, 0, 0);
        break;
    default:
        break;  // the button stays down
    }
}

void TGraphFuzzer::DrawGraph()
{
    const bool fire = FIn.Bool();
    // The count is kept by pump depth, so a drawing counted at another depth does not upset this
    // comparison. The reference holds on to the entry of the depth this call started at.
    int32_t& afterDraws = FAfterDraws[static_cast<size_t>(FPumpDepth)];
    const int32_t before = afterDraws;
    // Read before the call, as the expectation goes by the mode the drawing starts in.
    const bool designing = FGraph->Designing();
    TGraph3DInspector(*FGraph).DrawGraph(FCanvas, fire);
    // AfterDraw must add exactly one when it was asked for outside design mode, and nothing
    // otherwise.
    const int32_t expected = before + (fire && !designing ? 1 : 0);
    FuzzCheck(afterDraws == expected, "AfterDraw fired when not asked, or not when asked");
}

void TGraphFuzzer::Paint()
{
    // Either paints directly or goes the way of a window system, which marks the control invalid
    // first and paints it later.
    if (FIn.Bool()) {
        FGraph->Paint();
        return;
    }
    FGraph->Invalidate();
    FGraph->PaintIfInvalid();
}

void TGraphFuzzer::Recalculate()
{
    TGraph3DInspector(*FGraph).Recalculate();
    // Centre and CallStep set FSingleSteps, because they can run stages outside the normal order.
    // While it is set the cells are not compared with the settings.
    if (!FSingleSteps)
        CheckCellsUpToDate(*FGraph);
}

void TGraphFuzzer::CopyToBitmap()
{
    // A reference, so that the comparison at the end sees the count as it is after the copy.
    const int32_t& afterDraws = FAfterDraws[static_cast<size_t>(FPumpDepth)];
    const int32_t before = afterDraws;
    const std::unique_ptr<TBitmap> copy = FGraph->CopyToBitmap(FIn.Bool());
    FuzzCheck(copy != nullptr && copy->Width() == FGraph->Width() &&
                  copy->Height() == FGraph->Height(),
              "the copy is missing or not of the control's visible size");
    FuzzCheck(afterDraws == before, "the copy fired AfterDraw");
}

// The copy is the same drawing as the control's own picture, with white where the
// background was when asked. Only comparable while the control draws on its surface in
// the default font, which is the font the copy's canvas starts with.
void TGraphFuzzer::CompareCopy()
{
    // Read before the early return, so that the operation uses the same bytes whether or not it
    // can compare.
    const bool inWhite = FIn.Bool();
    if (&FGraph->Canvas() == &FCanvas || !(FGraph->GetFont() == TFont{}) || FGraph->Designing())
        return;
    // The surface is drawn afresh without AfterDraw, which the copy does not fire either, so both
    // pictures come from the same state and hold nothing a handler might add.
    TGraph3DInspector(*FGraph).DrawGraph(FGraph->Canvas(), false);
    const std::unique_ptr<TBitmap> copy = FGraph->CopyToBitmap(inWhite);
    const TBitmap& surface = FGraph->Surface();
    const int64_t pixels = int64_t{surface.Width()} * surface.Height();
    // A control without area has no pixels to compare.
    if (pixels == 0)
        return;
    TBitmap probe;  // the background colour as the raster canvas paints it
    probe.SetSize(1, 1);
    // The control's colour may be a system colour or carry extra high bits, so it cannot be
    // compared with a pixel directly. Painting one pixel and reading it back gives the value in
    // the form Pixel returns.
    probe.Canvas().Brush.Color = FGraph->Color();
    probe.Canvas().FillRect(Rect(0, 0, 1, 1));
    const TColor background = probe.Pixel(0, 0);
    // Holds the work to at most 4096 samples: 400 by 300 pixels give a stride of 1 + 29 = 30 and
    // so 4000 samples. Pictures below 4096 pixels are compared in full.
    const int64_t stride = 1 + pixels / 4096;
    for (int64_t i = 0; i < pixels; i += stride) {
        const auto x = static_cast<int32_t>(i % surface.Width());
        const auto y = static_cast<int32_t>(i / surface.Width());
        TColor expected = surface.Pixel(x, y);
        // The test goes by colour alone, so a line or cell drawn in the background colour is
        // expected in white too.
        if (inWhite && expected == background)
            expected = clWhite;
        FuzzCheck(copy->Pixel(x, y) == expected, "the copy differs from the control's own picture");
    }
}

void TGraphFuzzer::Centre()
{
    // Set before the call, so that it holds even when the call raises.
    FSingleSteps = true;
    FGraph->Centre();
}

void TGraphFuzzer::StartScrolling()
{
    // The mask is in place before scrolling starts, so the first step already goes by it.
    FServices.InsideMask = FIn.Byte();
    FGraph->StartScrolling();
}

void TGraphFuzzer::StopScrolling()
{
    FGraph->StopScrolling();
    // This must hold whether or not the control was scrolling before.
    FuzzCheck(!FGraph->GetScrolling(), "still scrolling after StopScrolling");
}

void TGraphFuzzer::ClearPlot()
{
    FGraph->ClearPlot();
}

void TGraphFuzzer::SetFont()
{
    // One time in four the control is given its own font back, the case in which nothing changes.
    if (FIn.Choice(4) == 0) {
        FGraph->SetFont(FGraph->GetFont());
        return;
    }
    constexpr int32_t Heights[] = {-11, -1, 0, 1, 8, -40, 40, -200, 200};
    // Starting from the current font keeps the members that are not set below.
    TFont font = FGraph->GetFont();
    // The text is read only when it is chosen, so an empty name costs one byte of input.
    font.Name = FIn.Bool() ? std::string() : FIn.Text();
    font.Height = Heights[FIn.Choice(std::size(Heights))];
    font.Color = FIn.Color();
    font.Bold = FIn.Bool();
    font.Italic = FIn.Bool();
    FGraph->SetFont(font);
}

void TGraphFuzzer::SetParent()
{
    switch (FIn.Choice(3)) {
    case 0: {
        const int16_t x = FIn.Int16();
        // The host's origin and background are set before it becomes the parent, so that the
        // control meets them complete.
        FHost.Origin = Point(x, FIn.Int16());
        FHost.Background = FIn.Color();
        FGraph->SetParent(&FHost);
        break;
    }
    case 1:
        FGraph->SetParent(nullptr);
        break;
    default:
        // Here the background changes behind the control's back, and the message tells it so. This
        // can happen while the control has no parent.
        FHost.Background = FIn.Color();
        FGraph->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        break;
    }
}

// Draws on the control's own surface for a while, or through the checking canvas again.
void TGraphFuzzer::Redirect()
{
    // This choice lasts beyond the operation: CompareCopy has something to compare only while the
    // control draws on its own surface.
    FGraph->RedirectCanvas(FIn.Bool() ? &FCanvas : nullptr);
}

// Runs one stage of the calculation or drawing on its own, in whatever order the input gives, so
// each stage has to cope with a mesh that is missing or out of date.
void TGraphFuzzer::CallStep()
{
    // Marks the cells as possibly out of step before anything can raise, which makes Recalculate
    // leave out its comparison.
    FSingleSteps = true;
    const uint32_t step = FIn.Choice(22);
    // Both axis arguments are read for every step, although few steps use them, so the bytes
    // before a step's own arguments are laid out alike.
    const bool inAxesColor = FIn.Bool();
    const TPenStyle style = PenStyle(FIn);
    switch (step) {
    case 0:
        TGraph3DInspector(*FGraph).BuildTrapezes();
        break;
    case 1:
        TGraph3DInspector(*FGraph).AssignColors();
        break;
    case 2:
        TGraph3DInspector(*FGraph).CalcScale();
        break;
    case 3:
        TGraph3DInspector(*FGraph).CalcEyePoint();
        break;
    case 4:
        TGraph3DInspector(*FGraph).SortTrapezes();
        break;
    case 5:
        TGraph3DInspector(*FGraph).ProjectTrapezes();
        break;
    case 6:
        TGraph3DInspector(*FGraph).DrawTrapezes(FCanvas);
        break;
    case 7:
        TGraph3DInspector(*FGraph).DrawAllAxes(inAxesColor);
        break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:  // one of the five axis lines
        // Steps 8 to 12 become the axis numbers 0 to 4.
        TGraph3DInspector(*FGraph).DrawAxis(step - 8, inAxesColor, style, FCanvas);
        break;
    case 13:
        TGraph3DInspector(*FGraph).DrawFrame(FCanvas);
        break;
    case 14:
        TGraph3DInspector(*FGraph).EraseFrame(FCanvas);
        break;
    case 15:
        TGraph3DInspector(*FGraph).DrawCaption(FCanvas);
        break;
    case 16:
        TGraph3DInspector(*FGraph).ClearCanvas(FCanvas);
        break;
    case 17:
        FGraph->FreeLines();
        break;
    case 18:
        TGraph3DInspector(*FGraph).FreeTrapezes();
        break;
    case 19:
        FGraph->ClearAll();
        break;
    case 20:
        // The result is dropped; the step is there to run the projection on extreme coordinates.
        TGraph3DInspector(*FGraph).Project(ReadPoint3D(FIn));
        break;
    default: {
        // The first point needs its own statement, since two reads inside one call could come in
        // either order.
        const TPoint3D a = ReadPoint3D(FIn);
        TGraph3DInspector::Distance2D(a, ReadPoint3D(FIn));
        break;
    }
    }
}

void TGraphFuzzer::DestroyControl()
{
    // The host widget may go first, as when a window destroys its children first.
    if (FIn.Bool())
        DestroyWidgetNow();
    // Without the step above, the control is replaced while a widget may still exist, which tries
    // the opposite order of destruction.
    ReplaceControl();
}

namespace
{

// sendEvent delivers at once and returns when the widget has handled the event, so the event can
// live on the stack.
void SendMouseEvent(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

// The Qt host widget: shows the control (or none), receives events as Qt delivers them,
// and is destroyed. Whatever the control raises must stop in the widget.
void TGraphFuzzer::Widget()
{
    const uint32_t what = FIn.Choice(10);
    if (what == 0) {
        // A new widget starts out showing the control. An existing one is switched between the
        // control and none, so it also has to handle events with nothing to show.
        if (!FWidget)
            FWidget = new TControlHost(FGraph.get());
        else
            FWidget->SetControl(FIn.Bool() ? FGraph.get() : nullptr);
        return;
    }
    if (what == 9) {
        // Queued error reports, and deletions deferred out of a paint event once no paint
        // event is under way.
        QCoreApplication::processEvents();
        // FWidgetPaints is above zero while the grab below runs. Deferred deletions have to be
        // asked for by type, as processEvents does not deliver them by itself here.
        if (FWidgetPaints == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    // The remaining actions need a widget and do nothing without one; their arguments are then not
    // read.
    if (!FWidget)
        return;
    // Mostly points inside the widget, some anywhere.
    QPoint at;
    if (FIn.Bool()) {
        // Scales a byte to 0..width: at a width of 100, the byte 128 gives 50 and 255 gives 100,
        // one pixel past the last column, so the edge is tried too.
        const int32_t x = FIn.Byte() * (FWidget->width() + 1) / 256;
        at = QPoint(x, FIn.Byte() * (FWidget->height() + 1) / 256);
    } else {
        const int16_t x = FIn.Int16();
        at = QPoint(x, FIn.Int16());
    }
    switch (what) {
    case 1:
        DestroyWidgetNow();
        break;
    case 2:
        SendMouseEvent(FWidget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        break;
    case 3:
        // Qt reports a move with no button of its own and the held ones in the set of buttons, so
        // a drag differs from a hover only in the last argument.
        SendMouseEvent(FWidget, QEvent::MouseMove, at, Qt::NoButton,
                       FIn.Bool() ? Qt::LeftButton : Qt::NoButton);
        break;
    case 4:
        // The set of buttons is empty, because on a release Qt no longer counts the button that
        // went up.
        SendMouseEvent(FWidget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        break;
    case 5: {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(FWidget, &leave);
        break;
    }
    case 6: {
        // The widget stays hidden, so Qt does not deliver the resize by itself.
        const int32_t width = FIn.Extent();
        int32_t height = FIn.Extent();
        // The same limit on the area as in Resize, applied to the widget.
        if (int64_t{width} * height > MaxArea)
            height = static_cast<int32_t>(MaxArea / width);
        // The old size has to be taken before the resize, as the event carries both. The new one
        // is read back from the widget, which may hold it within its own limits.
        const QSize old = FWidget->size();
        FWidget->resize(width, height);
        QResizeEvent resize(FWidget->size(), old);
        QCoreApplication::sendEvent(FWidget, &resize);
        break;
    }
    case 7:
        // grab renders the widget although it is hidden, and so runs its paint event. A count
        // instead of a flag keeps the outer paint marked when a nested one ends.
        ++FWidgetPaints;
        FWidget->grab();
        --FWidgetPaints;
        break;
    default:
        // A press of another button than the left one, which the other cases do not send.
        SendMouseEvent(FWidget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        break;
    }
}

void TGraphFuzzer::ArmHandler()
{
    // Only the table entry changes here, and arming the same handler again replaces its earlier
    // action. The two counts bound the choices, so neither is itself chosen.
    const auto handler = static_cast<THandler>(FIn.Choice(hdCount));
    FArmed[handler] = static_cast<THandlerAction>(FIn.Choice(haCount));
}

}  // namespace graph3d
