#pragma once
// What must hold for the control after every operation, whatever the input: the
// published state stays within the bounds its setters enforce, and no NaN or infinity
// sits in the view or the mesh. A snapshot of the published state tells whether a
// failed setter left the control as it was.

#include <graph3d/Graph3D.h>

#include <array>
#include <cstdint>
#include <string>

namespace graph3d
{

struct TControlSnapshot {
    int32_t Theta, Phi;
    uint32_t ZoomX, ZoomY;  // floats as bits, so that NaN compares equal to itself
    TPoint Pan, Origin;
    int8_t ViewPercentage;
    int32_t FirstLine, LastLine;
    TWaterMode WaterMode;
    uint32_t WaterLevel;
    std::array<uint32_t, 10> IsodosePercentages;
    std::array<TColor, 10> IsodoseColors;
    TColor DataColor, AxesColor;
    bool UseColors, ShowFrame, DrawAxes, DrawHiddenLines, FixedScale;
    uint32_t FixedZMin, FixedZMax;
    std::string Caption, LabelX, LabelY, LabelZ;
    int32_t LineCount, LineLength;
    size_t CellCount;
    TMouseControl MouseControl;
    bool Scrolling;
    int32_t ScrollIndex;
    TCellStyle CellStyle;
    bool Shading, MissingValues, ShowTicks, ShowColorBar;
    uint32_t LightAzimuth, LightElevation;
    std::string ColorMap;
    friend bool operator==(const TControlSnapshot&, const TControlSnapshot&) = default;
};

TControlSnapshot Snapshot(const TGraph3D& graph);

// Ends the run when the control's state is out of bounds or holds a NaN or infinity.
void CheckSoundState(const TGraph3D& graph);

// Ends the run when a cell's colour or screen points do not follow from the current
// settings, as they must right after a recalculation.
void CheckCellsUpToDate(const TGraph3D& graph);

}  // namespace graph3d
