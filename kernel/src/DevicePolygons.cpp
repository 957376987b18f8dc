/*
 * Scales a polygon list's points to device pixels once, up front, so that later reads only look
 * them up. The constructor cuts the list into pieces of PassGrain polygons, and the workers fill
 * one vector per piece. Item then hands out spans into those vectors, valid only while this object
 * lives.
 */
#include "DevicePolygons.h"

#include "Workers.h"

namespace graph3d::platform
{

TDevicePolygons::TDevicePolygons(const TPolygonList& List, double Ratio, const TWorkers& Workers)
    : FCount(List.Count()), FOwnFills(List.OwnFills()), FOffsets(FCount), FColors(FCount),
      FDrawn(FCount), FPieces((FCount + PassGrain - 1) / PassGrain)
{
    // A cell a few steps ahead is fetched early, as the banded drawing itself does.
    constexpr size_t Ahead = 16;
    // Tasks need no lock: each piece writes its own vector and its own range of indices.
    Workers.For(FPieces.size(), 1, [&](size_t firstPiece, size_t endPiece) {
        std::span<const TPoint> points;
        TPolygonRoom room;
        for (size_t piece = firstPiece; piece < endPiece; ++piece) {
            std::vector<TPoint>& devicePoints = FPieces[piece];
            devicePoints.clear();
            const size_t end = std::min(FCount, (piece + 1) * PassGrain);
            for (size_t i = piece * PassGrain; i < end; ++i) {
                List.Prefetch(i + Ahead);
                List.PrefetchNear(i + Ahead / 2);
                // Set even for a polygon that isn't drawn, as the one before it ends here.
                FOffsets[i] = devicePoints.size();
                FDrawn[i] = List.Item(i, points, FColors[i], room);
                if (FDrawn[i])
                    for (const TPoint& p : points)
                        devicePoints.push_back(
                            TPoint{ToDevicePixel(p.x, Ratio), ToDevicePixel(p.y, Ratio)});
            }
        }
    });
}

bool TDevicePolygons::Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
                           TPolygonRoom& /*Room*/) const
{
    if (!FDrawn[I])
        return false;
    const std::vector<TPoint>& piece = FPieces[I / PassGrain];
    // At a piece's last polygon the next offset restarts at 0 in another vector: with a PassGrain
    // of 4, polygon 3 must end at piece.size(), not FOffsets[4].
    const size_t end = (I + 1) % PassGrain == 0 || I + 1 == FCount ? piece.size() : FOffsets[I + 1];
    Points = std::span<const TPoint>(piece).subspan(FOffsets[I], end - FOffsets[I]);
    Colors = FColors[I];
    return true;
}

void TDevicePolygons::Prefetch(size_t I) const
{
    // Callers look ahead past the list's end.
    if (I < FCount)
        __builtin_prefetch(FPieces[I / PassGrain].data() + FOffsets[I]);
}

}  // namespace graph3d::platform
