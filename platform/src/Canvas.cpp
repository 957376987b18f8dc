// What every canvas does the same way, whatever it draws on.

#include <graph3d/platform/Graphics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace graph3d::platform
{

size_t TPolygonList::Items(size_t First, std::span<TEntry> Out) const
{
    const size_t count = Count();
    const size_t n = First < count ? std::min(Out.size(), count - First) : 0;
    // A list's order may jump across memory: the polygons of the next batch are fetched while
    // this one is drawn.
    for (size_t k = 0; k < n; ++k) {
        TEntry& entry = Out[k];
        Prefetch(First + k + Out.size());
        PrefetchNear(First + k + Out.size() / 2);
        entry.Drawn = Item(First + k, entry.Points, entry.Colors, entry.Room);
    }
    return n;
}

// The one loop over a polygon list: each polygon with the pen (and its own fill) in its
// colour, a colour set only when it changes. The polygons are taken from the list many at a
// time.
void TCanvas::Polygons(const TPolygonList& List, const TWorkers& /*Workers*/)
{
    std::array<TPolygonList::TEntry, 64> batch;
    const bool ownFills = List.OwnFills();
    const size_t count = List.Count();
    for (size_t i = 0; i < count;) {
        const size_t n = List.Items(i, batch);
        if (n == 0)
            break;
        for (size_t k = 0; k < n; ++k) {
            const TPolygonList::TEntry& entry = batch[k];
            if (!entry.Drawn)
                continue;
            if (Pen.Color != entry.Colors.Pen)
                Pen.Color = entry.Colors.Pen;
            if (ownFills) {
                Brush.Style = bsSolid;
                if (Brush.Color != entry.Colors.Fill)
                    Brush.Color = entry.Colors.Fill;
            }
            Polygon(entry.Points);
        }
        i += n;
    }
}

}  // namespace graph3d::platform
