// The edges the ticks stand on, their values and directions, and their places in a view.

#include "AxisTicks.h"

#include <algorithm>
#include <array>

namespace graph3d
{

namespace
{

// The screen image of a direction in the cube, y downwards, as the projection maps it.
TScreenVector ScreenVector(const TView& View, const TPoint3D& d)
{
    const Extended x = d.x, y = d.y, z = d.z;
    return TScreenVector{
        (x * View.SinTheta - y * View.CosTheta) * View.ScaleX,
        -(x * View.CosTheta * View.SinPhi + y * View.SinTheta * View.SinPhi + z * View.CosPhi) *
            View.ScaleY};
}

TPoint3D Minus(const TPoint3D& A, const TPoint3D& B)
{
    return Point3D(A.x - B.x, A.y - B.y, A.z - B.z);
}

// Of two parallel ground edges, given by their middles, whether the second is nearer the eye.
bool SecondNearer(const TPoint3D& First, const TPoint3D& Second, const TPoint3D& Eye)
{
    return Distance2D(Second, Eye) < Distance2D(First, Eye);
}

// Where a tick value lies between the ends of its axis, normalised as the mesh is: Low at 0,
// High at 100.
float Normalised(double Value, float Low, float High)
{
    return ToSingle((static_cast<Extended>(Value) - Low) * 100 /
                    (static_cast<Extended>(High) - Low));
}

// The ticks of one axis: the anchors from Start along the axis's coordinate.
void AddAxis(TAxisTicks& Result, const TView& View, const TTextMeasure& Measure, uint8_t Axis,
             float Low, float High, const TPoint3D& Start, const TPoint3D& Outward)
{
    TPoint3D Along{};
    (Axis == 0 ? Along.x : Axis == 1 ? Along.y : Along.z) = 1;
    const TPoint3D Centre = Point3D(50, 50, 50);
    const TTicks Ticks = NiceTicks(Low, High);
    for (size_t i = 0; i < Ticks.size(); ++i) {
        TAxisTick Tick;
        Tick.Anchor = Start;
        (Axis == 0   ? Tick.Anchor.x
         : Axis == 1 ? Tick.Anchor.y
                     : Tick.Anchor.z) = Normalised(Ticks.Value(i), Low, High);
        Tick.Direction = TickDirection(ScreenVector(View, Along), ScreenVector(View, Outward),
                                       ScreenVector(View, Minus(Centre, Tick.Anchor)));
        Tick.Text = TickLabel(Ticks, i);
        Tick.LabelSize = Measure.TextExtent(Tick.Text);
        Tick.Axis = Axis;
        Result.Ticks.push_back(std::move(Tick));
    }
}

}  // namespace

TAxisTicks AxisTicksFor(const TView& View, const TPoint3D& Eye, const TMeshBox& Box,
                        const TTextMeasure& Measure)
{
    TAxisTicks Result;
    const float y = SecondNearer(Point3D(50, 0, 0), Point3D(50, 100, 0), Eye) ? 100 : 0;
    const float x = SecondNearer(Point3D(0, 50, 0), Point3D(100, 50, 0), Eye) ? 100 : 0;
    AddAxis(Result, View, Measure, 0, Box.XMin, Box.XMax, Point3D(0, y, 0),
            Point3D(0, y == 0 ? -1 : 1, 0));
    AddAxis(Result, View, Measure, 1, Box.YMin, Box.YMax, Point3D(x, 0, 0),
            Point3D(x == 0 ? -1 : 1, 0, 0));

    // The ground corner furthest left on the screen; of two equally far left, the nearer.
    const std::array<TPoint3D, 4> Corners{Point3D(0, 0, 0), Point3D(100, 0, 0), Point3D(0, 100, 0),
                                          Point3D(100, 100, 0)};
    TPoint3D Corner = Corners[0];
    Extended Left = ScreenVector(View, Corner).x;
    for (const TPoint3D& c : Corners) {
        const Extended cx = ScreenVector(View, c).x;
        if (cx < Left || (cx == Left && Distance2D(c, Eye) < Distance2D(Corner, Eye))) {
            Corner = c;
            Left = cx;
        }
    }
    AddAxis(Result, View, Measure, 2, Box.ZMin, Box.ZMax, Corner,
            Point3D(Corner.x == 0 ? -1 : 1, Corner.y == 0 ? -1 : 1, 0));
    Result.EdgeFrom = Corner;
    Result.EdgeTo = Point3D(Corner.x, Corner.y, 100);
    return Result;
}

std::vector<TPlacedTick> PlaceAxisTicks(const TAxisTicks& Ticks, const TView& View,
                                        std::span<const TRect> Taken)
{
    std::vector<TPlacedTick> Placed;
    Placed.reserve(Ticks.Ticks.size());
    for (const TAxisTick& Tick : Ticks.Ticks)
        Placed.push_back({PlaceTick(ScreenPoint(View, Tick.Anchor), Tick.Direction, AxisTickLength,
                                    AxisTickGap, Tick.LabelSize),
                          true});

    std::vector<TRect> Kept(Taken.begin(), Taken.end());
    for (uint8_t Axis = 0; Axis < 3; ++Axis) {
        std::vector<size_t> Members;
        std::vector<TRect> Labels;
        for (size_t i = 0; i < Placed.size(); ++i)
            if (Ticks.Ticks[i].Axis == Axis) {
                Members.push_back(i);
                Labels.push_back(Placed[i].Place.Label);
            }
        const size_t Stride = LabelStride(Labels);
        const size_t KeptBefore = Kept.size();
        for (size_t n = 0; n < Members.size(); ++n) {
            TPlacedTick& Tick = Placed[Members[n]];
            Tick.Labelled =
                n % Stride == 0 &&
                std::none_of(Kept.begin(), Kept.begin() + KeptBefore,
                             [&Tick](const TRect& r) { return RectsTouch(r, Tick.Place.Label); });
            if (Tick.Labelled)
                Kept.push_back(Tick.Place.Label);
        }
    }
    return Placed;
}

}  // namespace graph3d
