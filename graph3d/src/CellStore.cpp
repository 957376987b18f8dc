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

void TCellStore::Assign(TMesh&& Mesh)
{
    FCells = std::move(Mesh.Cells);
    FOrder = std::move(Mesh.Order);
    FGround = std::move(Mesh.Ground);
    FVertices = std::move(Mesh.Vertices);
    FVertexScreen = std::move(Mesh.VertexScreen);
    FVertexRowLength = Mesh.RowLength;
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
    graph3d::OrNotEnoughMemory([this] { FShading.resize(FCells.size()); },
                               [this] {
                                   return "Graph3D: Not enough memory to shade " +
                                          IntToStr(static_cast<int64_t>(FCells.size())) + " cells";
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
    ForgetShading();
    graph3d::Release(FDepthView);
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
void TCellStore::SetDistances(const TPoint3D& Eye, const TWorkers& Workers)
{
    if (size() < 2)
        return;
    Workers.For(FCells.size(), PassGrain, [this, &Eye](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c)
            FCells[c].Distance = GroundDistance(FGround, c, Eye);
    });
}

void TCellStore::Colour(const TColouring& Colouring, const TWorkers& Workers)
{
    const TShadingNeeds Needs = StartShading(Colouring);
    const TLightD Fast(Colouring.Light);
    Workers.For(FCells.size(), PassGrain, [&](size_t Begin, size_t End) {
        if (Colouring.Shaded)
            CleanVectorRegisters();
        for (size_t c = Begin; c < End; ++c)
            FCells[c].Color = ColourOf(Colouring, Fast, Needs, c);
    });
    ShadingKept(Colouring, Needs);
}

void TCellStore::WriteAlone(const TAlso& Also, const TWorkers& Workers)
{
    if (Also.Colours)
        Colour(*Also.Colours, Workers);
    if (Also.Eye)
        SetDistances(*Also.Eye, Workers);
}

void TCellStore::Place(const TView& View, const TWater& Water, const TAlso& Also,
                       const TWorkers& Workers)
{
    if (Water.Mode != wmNone && Water.Mode != wmAbove && Water.Mode != wmBelow) {
        WriteAlone(Also, Workers);
        return;
    }
    // The build made room for the screen points, so this allocates nothing but the room for
    // the normals of a first shaded colouring, made before any outline changes. They are
    // found in the pass that places and colours the cells, which reads each cell anyway.
    const TShadingNeeds Needs = Also.Colours ? StartShading(*Also.Colours) : TShadingNeeds{};
    FVertexScreen.resize(FVertices.size());
    try {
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
    } catch (...) {
        WriteAlone(Also, Workers);
        throw;
    }
    // A cell's corners are the samples (k, i), (k, i + 1), (k + 1, i + 1) and (k + 1, i).
    const size_t Length = FVertexRowLength;
    const TColouring* Colours = Also.Colours;
    const TLightD Fast = Colours ? TLightD(Colours->Light) : TLightD();
    const TPoint3D* Eye = size() >= 2 ? Also.Eye : nullptr;
    Workers.For(FCells.size(), PassGrain, [&](size_t Begin, size_t End) {
        if (Colours && Colours->Shaded)
            CleanVectorRegisters();
        for (size_t c = Begin; c < End; ++c) {
            TTrapeze& Cell = FCells[c];
            const size_t First =
                static_cast<size_t>(Cell.Line) * Length + static_cast<size_t>(Cell.Sample);
            Cell.Screen[0] = FVertexScreen[First];
            Cell.Screen[1] = FVertexScreen[First + 1];
            Cell.Screen[2] = FVertexScreen[First + Length + 1];
            Cell.Screen[3] = FVertexScreen[First + Length];
            if (Colours)
                Cell.Color = ColourOf(*Colours, Fast, Needs, c);
            if (Eye)
                Cell.Distance = GroundDistance(FGround, c, *Eye);
        }
    });
    if (Colours)
        ShadingKept(*Colours, Needs);
}

TTrapezeRange TCellStore::DepthView() const
{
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
