// The cell store's passes over the cells: the depth sort, the distances, the colours and the
// placing on the screen; see CellStore.h.

#include "CellStore.h"

#include "FiniteMeasure.h"
#include "Workers.h"

namespace graph3d
{

namespace
{
// A cell's own distance from the eye, from its ground centroid.
float GroundDistance(const TUnfilledVector<float>& Ground, size_t c, const TPoint3D& Eye)
{
    return Distance2D(Point3D(Ground[2 * c], Ground[2 * c + 1], 0), Eye);
}
}  // namespace

const TPoint3D (&TCellStore::CornersOf(size_t c, TPoint3D (&Room)[4]) const)[4]
{
    if (FDrawn.empty())
        return FCells[c].Corners;
    CornersAt(&FVertices[FDrawn[c].First], FVertexRowLength, Room);
    return Room;
}

void TCellStore::Assign(TMesh&& Mesh)
{
    FCells = std::move(Mesh.Cells);
    FOrder = std::move(Mesh.Order);
    FGround = std::move(Mesh.Ground);
    FVertices = std::move(Mesh.Vertices);
    FVertexScreen = std::move(Mesh.VertexScreen);
    FVertexRowLength = Mesh.RowLength;
    FDrawn = std::move(Mesh.Drawn);
    FPlaced.reset();
    FScreensInSamples = FColorsInArray = false;
    FScreensBehind = FColorsBehind = false;
    FDistancesFrom.reset();
    graph3d::Release(FDepthCells);
    ForgetShading();
    OrderChanged();
}

void TCellStore::ForgetShading()
{
    graph3d::Release(FShading);
    FNormalsFor.reset();
    FBasesFor.reset();
    FShadedBefore = false;
}

TCellStore::TShadingNeeds TCellStore::StartShading(const TColouring& Colouring)
{
    if (!Colouring.Shaded)
        return {};
    const TWater& Water = Colouring.Water;
    TShadingNeeds Needs;
    Needs.Normals =
        !FNormalsFor || FNormalsFor->Mode != Water.Mode || FNormalsFor->Level != Water.Level;
    Needs.Bases = !FBasesFor || !SameBase(*FBasesFor, Colouring);
    if (!Needs.Any())
        return Needs;
    FNormalsFor.reset();
    FBasesFor.reset();
    if (!FShadedBefore) {
        FShadedBefore = true;
        Needs.Direct = true;
        return Needs;
    }
    graph3d::OrNotEnoughMemory([this] { FShading.resize(size()); },
                               [this] {
                                   return "Graph3D: Not enough memory to shade " +
                                          IntToStr(static_cast<int64_t>(size())) + " cells";
                               });
    return Needs;
}

void TCellStore::ShadingKept(const TColouring& Colouring, const TShadingNeeds& Needs)
{
    if (!Needs.Kept())
        return;
    FNormalsFor = Colouring.Water;
    FBasesFor = Colouring;
}

void TCellStore::Clear()
{
    graph3d::Release(FCells);
    graph3d::Release(FOrder);
    graph3d::Release(FGround);
    graph3d::Release(FVertices);
    graph3d::Release(FVertexScreen);
    FVertexRowLength = 0;
    graph3d::Release(FDrawn);
    FPlaced.reset();
    FScreensInSamples = FColorsInArray = false;
    FScreensBehind = FColorsBehind = false;
    FDistancesFrom.reset();
    ForgetShading();
    graph3d::Release(FDepthView);
    graph3d::Release(FDepthCells);
    OrderChanged();
}

void TCellStore::SortFrom(const TPoint3D& Eye, const TWorkers& Workers)
{
    if (FOrder.size() < 2)
        return;
    // The keys take the distances first and the cells only once every one is known, so an
    // overflow leaves the cells as they were; the keys need none of them until the sort.
    // Finding each distance twice takes no longer than keeping them all in a scratch array.
    Workers.For(FOrder.size(), PassGrain, [this, &Eye](size_t Begin, size_t End) {
        for (size_t k = Begin; k < End; ++k)
            FOrder[k].Distance = OrderedBits(GroundDistance(FGround, FOrder[k].Cell, Eye));
    });
    // Only the 8-byte keys move, compared as integers: on large meshes, swapping the cells
    // themselves made the sort as slow as memory, several times slower than the drawing.
    SortByDistance(FOrder, Workers);
    OrderChanged();
}

// A mesh of one cell is never sorted, and its cell keeps the distance it has.
void TCellStore::SetDistances(const TPoint3D& Eye)
{
    if (size() >= 2)
        FDistancesFrom = Eye;
}

void TCellStore::Colour(const TColouring& Colouring, const TWorkers& Workers)
{
    const TShadingNeeds Needs = StartShading(Colouring);
    const bool ToArray = !FDrawn.empty();
    const TLightD Fast(Colouring.Light);
    Workers.For(size(), PassGrain, [&](size_t Begin, size_t End) {
        if (Colouring.Shaded)
            CleanVectorRegisters();
        auto Put = [&](size_t c, TColor Color) {
            if (ToArray)
                FDrawn[c].Color = Color;
            else
                FCells[c].Color = Color;
        };
        size_t c = Begin;
        if (Colouring.Shaded)
            for (; c + 1 < End; c += 2) {
                const TColorPair Colors = ShadedColoursOf(Colouring, Fast, Needs, c);
                Put(c, Colors[0]);
                Put(c + 1, Colors[1]);
            }
        for (; c < End; ++c)
            Put(c, ColourOf(Colouring, Fast, Needs, c));
    });
    if (ToArray)
        FColorsInArray = FColorsBehind = true;
    FGathered = false;
    ShadingKept(Colouring, Needs);
}

void TCellStore::WriteAlone(const TAlso& Also, const TWorkers& Workers)
{
    if (Also.Colours)
        Colour(*Also.Colours, Workers);
    if (Also.Eye)
        SetDistances(*Also.Eye);
}

void TCellStore::Project(const TView& View, const TWater& Water, const TWorkers& Workers)
{
    Workers.For(FVertices.size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t v = Begin; v < End; ++v) {
            TPoint3D Corner = FVertices[v];
            // A missing sample is the corner of no cell.
            if (Missing(Corner.z)) [[unlikely]] {
                FVertexScreen[v] = TPoint{};
                continue;
            }
            Corner.z = ClampToWater(Water, Corner.z);
            FVertexScreen[v] = ScreenPoint(View, Corner);
        }
    });
}

void TCellStore::Place(const TView& View, const TWater& Water, const TAlso& Also,
                       const TWorkers& Workers)
{
    if (Water.Mode != wmNone && Water.Mode != wmAbove && Water.Mode != wmBelow) {
        WriteAlone(Also, Workers);
        return;
    }
    // The build made room for the screen points, so this allocates nothing but the room for
    // the normals of a shaded colouring, made before any outline changes. The colours come
    // first, so that the drawing finds the screen points still in the caches.
    FVertexScreen.resize(FVertices.size());
    if (Also.Colours)
        Colour(*Also.Colours, Workers);
    if (Also.Eye)
        SetDistances(*Also.Eye);
    if (FVertices.empty())
        return;
    try {
        Project(View, Water, Workers);
    } catch (...) {
        // The last placing succeeded with the same samples, so it projects again without an
        // error, to the very points the outlines had.
        if (FScreensInSamples && FPlaced)
            Project(FPlaced->View, FPlaced->Water, Workers);
        throw;
    }
    FPlaced = TPlacing{View, Water};
    FScreensInSamples = FScreensBehind = true;
    FGathered = false;
}

void TCellStore::Settle() const
{
    if (!HasRecords()) {
        graph3d::OrNotEnoughMemory([this] { FCells.resize(size()); },
                                   [this] {
                                       return "Graph3D.GetTrapezes: Not enough memory for " +
                                              IntToStr(static_cast<int64_t>(size())) + " cells";
                                   });
        const size_t Length = FVertexRowLength;
        for (size_t c = 0; c < FCells.size(); ++c) {
            // Screen points, distance and colour are the recalculation's; until it gives
            // them, they are zero, as every field of a new cell is.
            TTrapeze Cell{};
            const uint32_t First = FDrawn[c].First;
            Cell.Line = static_cast<int32_t>(First / Length);
            Cell.Sample = static_cast<int32_t>(First % Length);
            CornersAt(&FVertices[First], Length, Cell.Corners);
            Cell.Centroid = Point3D(FGround[2 * c], FGround[2 * c + 1], FDrawn[c].CentroidZ);
            Cell.Color = FDrawn[c].Color;
            FCells[c] = Cell;
        }
        FScreensBehind = FScreensInSamples;
        FColorsBehind = false;
    }
    if (FScreensBehind) {
        for (size_t c = 0; c < FCells.size(); ++c)
            CornersAt(&FVertexScreen[FDrawn[c].First], FVertexRowLength, FCells[c].Screen);
        FScreensBehind = false;
    }
    if (FColorsBehind) {
        for (size_t c = 0; c < FCells.size(); ++c)
            FCells[c].Color = FDrawn[c].Color;
        FColorsBehind = false;
    }
    if (FDistancesFrom) {
        for (size_t c = 0; c < FCells.size(); ++c)
            FCells[c].Distance = GroundDistance(FGround, c, *FDistancesFrom);
        FDistancesFrom.reset();
    }
}

TUnfilledVector<TTrapeze>& TCellStore::Records()
{
    Settle();
    FScreensInSamples = FColorsInArray = false;
    FGathered = false;
    return FCells;
}

void TCellStore::GatherForDrawing(const TWorkers& Workers) const
{
    if (FGathered || size() == 0)
        return;
    try {
        FDepthCells.resize(size());
    } catch (const std::bad_alloc&) {
        graph3d::Release(FDepthCells);
        return;
    }
    const TFarthestFirst Cells = FarthestFirst(0, INT32_MIN, INT32_MAX);
    const size_t Farthest = size() - 1;
    Workers.For(size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t k = Begin; k < End; ++k) {
            Cells.Prefetch(Farthest - k - 16);
            Cells.PrefetchNear(Farthest - k - 8);
            FDepthCells[k] = Cells.Gather(Farthest - k);
        }
    });
    FGathered = true;
}

TTrapezeRange TCellStore::DepthView() const
{
    Settle();
    if (FDepthViewStale) {
        // Without room for the view, the next call tries again: it stays stale.
        FDepthView.clear();
        graph3d::OrNotEnoughMemory([this] { FDepthView.reserve(FOrder.size()); },
                                   [this] {
                                       return "Graph3D.GetTrapezes: Not enough memory for " +
                                              IntToStr(static_cast<int64_t>(FOrder.size())) +
                                              " cells";
                                   });
        for (const TDepthKey& Key : FOrder)
            FDepthView.emplace_back(FCells[Key.Cell]);
        FDepthViewStale = false;
    }
    return FDepthView;
}

}  // namespace graph3d
