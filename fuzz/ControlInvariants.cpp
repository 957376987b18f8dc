/*
 * Holds the rules the fuzzed control is tested against and the copy of its state that these tests
 * compare. Snapshot reads the control's getters into a plain struct, so that a caller can take one
 * before a call that must fail and compare it with one taken afterwards. CheckSoundState tests
 * ranges and finiteness, which must hold at any moment. CheckCellsUpToDate works out each cell's
 * colour and screen points again from the current settings, so it may be called only when the mesh
 * has just been recalculated. A broken rule goes to FuzzCheck, which ends the process.
 */
#include "ControlInvariants.h"
#include "Inspector.h"

#include "FuzzCheck.h"

#include <bit>
#include <cmath>

namespace graph3d
{

namespace
{

// Comparing bits also tells -0.0 from 0.0, so a setter that changes only the sign of a zero counts
// as a change.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// The height a cell is coloured and projected at: clamped to the water level by the mode.
float AtWaterLevel(const TGraph3D& graph, float z)
{
    const float level = graph.GetWaterLevel();
    // With a level of 20, a height of 5 becomes 20 under wmAbove and stays 5 under wmBelow. A NaN
    // height fails both comparisons and comes back as it is.
    if (graph.GetWaterMode() == wmAbove && z < level)
        return level;
    if (graph.GetWaterMode() == wmBelow && z > level)
        return level;
    return z;
}

// A band reaches up to and including its percentage: with bands at 10 and 20, a height of 10 takes
// band 0 and 10.5 takes band 1. A height above all ten percentages gives k == 10 and takes the
// last band's colour.
TColor BandColor(const TGraph3D& graph, float z)
{
    int32_t k = 0;
    while (k < 10 && z > graph.GetIsodose(k).Percentage)
        ++k;
    return graph.GetIsodose(k == 10 ? 9 : k).Color;
}

bool Finite(const TPoint3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// Equality of two snapshots covers just what is copied here, so a new published property needs a
// field in the struct and a line in this function before a change to it is noticed.
TControlSnapshot Snapshot(const TGraph3D& graph)
{
    TControlSnapshot s{};
    s.Theta = graph.GetTheta();
    s.Phi = graph.GetPhi();
    s.ZoomX = Bits(graph.GetZoomX());
    s.ZoomY = Bits(graph.GetZoomY());
    s.Pan = graph.GetPan();
    s.Origin = graph.GetOrigin();
    s.ViewPercentage = graph.GetViewPercentage();
    s.FirstLine = graph.GetFirstLine();
    s.LastLine = graph.GetLastLine();
    s.WaterMode = graph.GetWaterMode();
    s.WaterLevel = Bits(graph.GetWaterLevel());
    for (int32_t k = 0; k < 10; ++k) {
        s.IsodosePercentages[static_cast<size_t>(k)] = Bits(graph.GetIsodose(k).Percentage);
        s.IsodoseColors[static_cast<size_t>(k)] = graph.GetIsodose(k).Color;
    }
    s.DataColor = graph.GetDataColor();
    s.AxesColor = graph.GetAxesColor();
    s.UseColors = graph.GetUseColors();
    s.ShowFrame = graph.GetShowFrame();
    s.DrawAxes = graph.GetDrawAxes();
    s.DrawHiddenLines = graph.GetDrawHiddenLines();
    s.FixedScale = graph.GetFixedScale();
    s.FixedZMin = Bits(graph.GetFixedZMin());
    s.FixedZMax = Bits(graph.GetFixedZMax());
    s.Caption = graph.GetCaption();
    s.LabelX = graph.GetLabelX();
    s.LabelY = graph.GetLabelY();
    s.LabelZ = graph.GetLabelZ();
    s.LineCount = graph.LineCount();
    s.LineLength = graph.GetLineLength();
    // The mesh counts by its size alone; a change to the cells' contents does not make two
    // snapshots differ.
    s.CellCount = graph.GetTrapezes().size();
    s.MouseControl = graph.GetMouseControl();
    s.Scrolling = graph.GetScrolling();
    s.ScrollIndex = graph.GetScrollIndex();
    s.CellStyle = graph.GetCellStyle();
    s.Shading = graph.GetShading();
    s.MissingValues = graph.GetMissingValues();
    s.ShowTicks = graph.GetShowTicks();
    s.ShowColorBar = graph.GetShowColorBar();
    s.LightAzimuth = Bits(graph.GetLightAzimuth());
    s.LightElevation = Bits(graph.GetLightElevation());
    s.ColorMap = graph.GetColorMap();
    return s;
}

void CheckCellsUpToDate(const TGraph3D& graph)
{
    // An undefined water mode leaves the screen points as they were.
    const bool projected = graph.GetWaterMode() <= wmBelow;
    // A colour map or the shading: the control's own colouring, which its stage tests check.
    const bool look = graph.GetShading() || graph.GetColorMap() != "bands";
    const TColouring colouring = TGraph3DInspector(graph).Colouring();
    for (const TTrapeze& cell : graph.GetTrapezes()) {
        // A colour map or the shading takes precedence over UseColors, and the plain data colour
        // is the last choice. The band is looked up at the centroid's height after the water level
        // has limited it.
        const TColor color = look ? CellColor(colouring, cell)
                             : graph.GetUseColors()
                                 ? BandColor(graph, AtWaterLevel(graph, cell.Centroid.z))
                                 : graph.GetDataColor();
        // The colour is tested before the water mode is looked at, since an undefined mode excuses
        // only the screen points.
        FuzzCheck(cell.Color == color, "a cell's colour is stale after Recalculate");
        if (!projected)
            continue;
        for (size_t n = 0; n < 4; ++n) {
            // The corner is a copy, so limiting its height leaves the mesh untouched. The screen
            // point must match exactly, with no tolerance.
            TPoint3D corner = cell.Corners[n];
            corner.z = AtWaterLevel(graph, corner.z);
            FuzzCheck(cell.Screen[n] == TGraph3DInspector(graph).Project(corner),
                      "a cell's screen point is stale after Recalculate");
        }
    }
}

void CheckSoundState(const TGraph3D& graph)
{
    const int32_t theta = graph.GetTheta();
    const int32_t phi = graph.GetPhi();
    FuzzCheck(theta >= 0 && theta <= 360 && phi >= 0 && phi <= 360, "an angle outside 0..360");
    // The ranges are written as conditions that must be true, so a NaN, for which each comparison
    // is false, fails them without a test of its own. Turning them into "below or above" tests
    // would let NaN through.
    for (float zoom : {graph.GetZoomX(), graph.GetZoomY()})
        FuzzCheck(zoom >= 0.1f && zoom <= 3.0f, "a zoom factor outside 0.1..3 (or NaN)");
    const int8_t percentage = graph.GetViewPercentage();
    FuzzCheck(percentage >= 1 && percentage <= 100, "a view percentage outside 1..100");
    const float level = graph.GetWaterLevel();
    FuzzCheck(level >= 0 && level <= 100, "a water level outside 0..100 (or NaN)");
    for (int32_t k = 0; k < 10; ++k) {
        const float band = graph.GetIsodose(k).Percentage;
        FuzzCheck(band >= 0 && band <= 100, "an isodose percentage outside 0..100 (or NaN)");
    }
    FuzzCheck(std::isfinite(graph.GetScaleX()) && std::isfinite(graph.GetScaleY()),
              "a scale that is NaN or infinite");
    FuzzCheck(Finite(graph.GetCentre()), "a data centre that is NaN or infinite");
    FuzzCheck(Finite(graph.GetEye()), "an eye point that is NaN or infinite");
    // Only the cells' space coordinates are tested here; their colours and screen points may lag
    // behind the settings between recalculations.
    for (const TTrapeze& cell : graph.GetTrapezes()) {
        for (const TPoint3D& corner : cell.Corners)
            FuzzCheck(Finite(corner), "a cell corner that is NaN or infinite");
        FuzzCheck(Finite(cell.Centroid), "a cell centroid that is NaN or infinite");
    }
}

}  // namespace graph3d
