#pragma once
// The five axis lines as values: three axes from the origin with their labels, and two edges
// of the ground square, in the order they are always drawn.

#include <graph3d/Graph3D.h>

#include <array>
#include <cstdint>

namespace graph3d
{

enum class TAxisLabel : uint8_t { None, X, Y, Z };

struct TAxisLine {
    TPoint3D From, To;
    TAxisLabel Label;
    int32_t LabelDx;  // how far right of the line's end its label starts
    uint8_t Along;    // the coordinate the line runs along: 0 x, 1 y, 2 z
};

inline constexpr std::array<TAxisLine, 5> AxisLines{{
    {{0, 0, 0}, {110, 0, 0}, TAxisLabel::X, 0, 0},
    {{0, 0, 0}, {0, 110, 0}, TAxisLabel::Y, 0, 1},
    {{0, 0, 0}, {0, 0, 110}, TAxisLabel::Z, 5, 2},
    {{0, 100, 0}, {100, 100, 0}, TAxisLabel::None, 0, 0},
    {{100, 0, 0}, {100, 100, 0}, TAxisLabel::None, 0, 1},
}};

// The point of the line level with the data centre along it: the line lies behind the
// surface when the centre is nearer the eye than this point.
inline TPoint3D ProbeOf(const TAxisLine& Line, const TPoint3D& Centre)
{
    TPoint3D Probe = Line.From;
    switch (Line.Along) {
    case 0:
        Probe.x = Centre.x;
        break;
    case 1:
        Probe.y = Centre.y;
        break;
    default:
        Probe.z = Centre.z;
        break;
    }
    return Probe;
}

}  // namespace graph3d
