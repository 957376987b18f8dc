// What every canvas does the same way, whatever it draws on.

#include <graph3d/platform/Graphics.h>

#include <cstddef>
#include <span>

namespace graph3d::platform
{

// The one loop over a polygon list: each polygon with the pen (and its own fill) in its
// colour, a colour set only when it changes. The list's order jumps across memory, so a
// polygon a few steps ahead is fetched early.
void TCanvas::Polygons(const TPolygonList& List, const TWorkers& /*Workers*/)
{
    constexpr size_t Ahead = 16;
    std::span<const TPoint> points;
    TPolygonColors colors;
    const bool ownFills = List.OwnFills();
    const size_t count = List.Count();
    for (size_t i = 0; i < count; ++i) {
        List.Prefetch(i + Ahead);
        if (List.Item(i, points, colors)) {
            if (Pen.Color != colors.Pen)
                Pen.Color = colors.Pen;
            if (ownFills) {
                Brush.Style = bsSolid;
                if (Brush.Color != colors.Fill)
                    Brush.Color = colors.Fill;
            }
            Polygon(points);
        }
    }
}

}  // namespace graph3d::platform
