// What every canvas does the same way, whatever it draws on.

#include <graph3d/platform/Graphics.h>

#include <cstddef>
#include <span>

namespace graph3d::platform
{

// The one loop over a polygon list: each polygon with the pen in its colour, the colour set
// only when it changes. The list's order jumps across memory, so a polygon a few steps ahead
// is fetched early.
void TCanvas::Polygons(const TPolygonList& List, const TWorkers& /*Workers*/)
{
    constexpr size_t Ahead = 16;
    std::span<const TPoint> points;
    TColor color;
    const size_t count = List.Count();
    for (size_t i = 0; i < count; ++i) {
        List.Prefetch(i + Ahead);
        if (List.Item(i, points, color)) {
            if (Pen.Color != color)
                Pen.Color = color;
            Polygon(points);
        }
    }
}

}  // namespace graph3d::platform
