#pragma once
// The cell store: the cells in the order the mesh built them, their depth order as compact
// (distance, cell) keys, and the normalised samples the cells' corners repeat, with their
// screen points. The depth sort reorders only the keys, as a list of references would be
// reordered, and never moves the cells themselves.
//
// A redraw writes nothing into the cell records: the drawing reads each cell's corners from
// the samples' screen points and its colour from a compact array, and the records take their
// screen points, colours and distances only when they are read (DepthView, the tests' way
// in), exactly as a redraw that wrote them would have left them.

#include <graph3d/Graph3D.h>

#include "Colouring.h"
#include "DepthSort.h"
#include "Memory.h"
#include "Mesh.h"
#include "PlatformNames.h"
#include "View.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace graph3d::platform
{
class TWorkers;
}  // namespace graph3d::platform

namespace graph3d
{

class TGraph3DInspector;

class TCellStore
{
  public:
    // What placing the cells also gives them, when asked: their colours in the colouring,
    // their distances from the eye.
    struct TAlso {
        const TColouring* Colours = nullptr;
        const TPoint3D* Eye = nullptr;
    };

    size_t size() const { return FOrder.size(); }

    // Takes the mesh's cells, keys (which give the depth order until the next sort), ground
    // centroids and samples. Allocates nothing.
    void Assign(TMesh&& Mesh);
    // Empties the store and gives its memory back.
    void Clear();

    // The depth order as seen from the eye, nearest first: the keys take the cells' ground
    // distances and are sorted; the cells are left as they are. A store of fewer than two
    // cells has no order to find.
    void SortFrom(const TPoint3D& Eye, const platform::TWorkers& Workers);
    // Each cell's own distance from the eye, as the sort finds it from the ground centroids:
    // for a sort from the same eye, which has found every one of them without an error.
    void SetDistances(const TPoint3D& Eye);
    // Each cell's colour. A shaded colouring first finds the cells' normals and base colours,
    // unless the store holds them for the same water and colours: raises "Graph3D: Not
    // enough memory to shade N cells" when there is no room for them, with every cell as it
    // was.
    void Colour(const TColouring& Colouring, const platform::TWorkers& Workers);
    // Each cell's screen outline in the view, with the heights clamped to the water, and what
    // Also asks for. Each sample is projected once for the up to four cells that share it; a
    // failing projection leaves every outline as it was, and an unknown water mode too.
    void Place(const TView& View, const TWater& Water, const TAlso& Also,
               const platform::TWorkers& Workers);
    // What Also asks for, on its own: when Place does not get to it.
    void WriteAlone(const TAlso& Also, const platform::TWorkers& Workers);

    // The cells in depth order for hosts, made only when a host asks for them, valid until
    // the order changes, their fields as the last redraw left them. Raises
    // "Graph3D.GetTrapezes: Not enough memory for N cells" when there is no room for the
    // view, with the store as it was.
    TTrapezeRange DepthView() const;

    // The cells still to draw as a polygon list, farthest first (from the end of the depth
    // order down to the Skip nearest), with those outside FirstLine..LastLine left out. The
    // filled styles fill each cell in its colour, and csFilledOutlined outlines it in the data
    // colour. Valid until the store changes.
    class TFarthestFirst;
    TFarthestFirst FarthestFirst(size_t Skip, int32_t FirstLine, int32_t LastLine,
                                 TCellStyle Style = csOutline, TColor DataColor = clBlack) const;

  private:
    friend class TGraph3DInspector;  // the tests' way to the cells and their memory

    void OrderChanged() { FDepthViewStale = true; }
    // The samples' screen points in the view, with the heights clamped to the water.
    void Project(const TView& View, const TWater& Water, const platform::TWorkers& Workers);
    // The records' screen points, colours and distances brought up to date.
    void Settle() const;
    // The records as the tests change them: brought up to date, and from then on what the
    // drawing reads, until a redraw writes the compact arrays again.
    TUnfilledVector<TTrapeze>& Records();
    // What a shaded colouring needs, in steps for the pass over the cells that colours them:
    // what is missing, with the room for it made and the record of what is held cleared;
    // each cell's part (ColourOf); and the record, once every cell has its part.
    // Direct: the first shaded colouring of a mesh finds each cell's normal and base colour
    // and uses them at once, without keeping them: a single picture never turns, and a mesh
    // that does pays for the store from its second colouring on.
    struct TShadingNeeds {
        bool Normals = false, Bases = false, Direct = false;
        bool Any() const { return Normals || Bases; }
        bool Kept() const { return Any() && !Direct; }
    };
    TShadingNeeds StartShading(const TColouring& Colouring);
    void ShadingKept(const TColouring& Colouring, const TShadingNeeds& Needs);
    // A cell's colour in the colouring, with what Needs says is missing found first.
    TColor ColourOf(const TColouring& Colouring, const TShadingNeeds& Needs, size_t c)
    {
        const TTrapeze& Cell = FCells[c];
        if (!Colouring.Shaded)
            return BaseColor(Colouring, Cell);
        if (Needs.Direct)
            return CellColor(Colouring, Cell);
        TShadingCell& Shading = FShading[c];
        if (Needs.Normals)
            Shading.Normal = ShadingNormal(Colouring.Water, Cell);
        if (Needs.Bases)
            Shading.Base = BaseColor(Colouring, Cell);
        return ShadedColor(Colouring.Light, Shading);
    }
    void ForgetShading();

    mutable TUnfilledVector<TTrapeze> FCells;  // in the order the mesh built them
    TUnfilledVector<TDepthKey> FOrder;
    // The cells' centroids on the ground, x and y, in the store's order: all the sort reads,
    // an eighth of a pass over the cells.
    TUnfilledVector<float> FGround;
    // The normalised samples, line by line: the projection maps each once and hands the
    // screen points to the up to four cells that share it.
    TUnfilledVector<TPoint3D> FVertices;
    size_t FVertexRowLength = 0;  // samples per line when the mesh was built
    TUnfilledVector<TPoint> FVertexScreen;
    // The view and water of the last placing, to put the screen points back with when a
    // projection fails part of the way.
    struct TPlacing {
        TView View;
        TWater Water;
    };
    std::optional<TPlacing> FPlaced;
    // Each cell's first sample and colour; empty for meshes without samples.
    TUnfilledVector<TDrawnCell> FDrawn;
    // Where the cells' outlines and colours are: in the samples' screen points and FDrawn
    // (the drawing reads those), or in the records. The records are behind while a redraw's
    // outlines, colours or distances (from FDistancesFrom) have not yet been written in them.
    bool FScreensInSamples = false, FColorsInArray = false;
    mutable bool FScreensBehind = false, FColorsBehind = false;
    mutable std::optional<TPoint3D> FDistancesFrom;
    // Each cell's normal and base colour in the store's order, for the water and the colours
    // they were found with (the normals need only the water): found on the first shaded
    // colouring, so that a turn costs no more than the light on each cell.
    TUnfilledVector<TShadingCell> FShading;
    std::optional<TWater> FNormalsFor;
    std::optional<TColouring> FBasesFor;
    bool FShadedBefore = false;  // since the mesh was assigned

    mutable TUnfilledVector<std::reference_wrapper<const TTrapeze>> FDepthView;
    mutable bool FDepthViewStale = true;
};

class TCellStore::TFarthestFirst final : public TPolygonList
{
  public:
    // Where the cells' outlines and colours are read from: the samples' screen points, with
    // each cell's first sample, and a colour array, or, where those are null, the records.
    struct TSources {
        const TDrawnCell* Drawn = nullptr;
        const TPoint* Screens = nullptr;  // with Drawn's first samples
        size_t RowLength = 0;
        bool Colors = false;  // Drawn's colours
    };

    TFarthestFirst(const TTrapeze* Cells, const TDepthKey* Farthest, size_t Count,
                   int32_t FirstLine, int32_t LastLine, TCellStyle Style, TColor DataColor,
                   const TSources& Sources)
        : FCells(Cells), FFarthest(Farthest), FCount(Count), FFirstLine(FirstLine),
          FLastLine(LastLine), FStyle(Style), FDataColor(DataColor), FSources(Sources),
          // Lines FirstLine..LastLine hold the cells whose first sample lies in [FFrom, FTo).
          FFrom(FirstLine <= 0 ? 0 : static_cast<uint64_t>(FirstLine) * Sources.RowLength),
          FTo(LastLine < 0 ? 0 : (static_cast<uint64_t>(LastLine) + 1) * Sources.RowLength)
    {
    }

    size_t Count() const override { return FCount; }
    bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors,
              TPolygonRoom& Room) const override
    {
        const uint32_t c = (FFarthest - I)->Cell;
        if (FSources.Screens) {
            const uint64_t First = FSources.Drawn[c].First;
            if (First < FFrom || First >= FTo)
                return false;
            const TPoint* Row = FSources.Screens + First;
            const size_t Length = FSources.RowLength;
            Room = TPolygonRoom{Row[0], Row[1], Row[Length + 1], Row[Length]};
            Points = Room;
        } else {
            const TTrapeze& Cell = FCells[c];
            if (Cell.Line < FFirstLine || Cell.Line > FLastLine)
                return false;
            Points = Cell.Screen;
        }
        Colors = ColorsOf(FSources.Colors ? FSources.Drawn[c].Color : FCells[c].Color);
        return true;
    }
    bool OwnFills() const override { return FStyle != csOutline; }
    // Depth order jumps across the store: a cell is fetched early so that its memory has
    // arrived when it is drawn.
    void Prefetch(size_t I) const override
    {
        if (I < FCount)
            FetchFar((FFarthest - I)->Cell);
    }
    void PrefetchNear(size_t I) const override
    {
        if (I < FCount)
            FetchNear((FFarthest - I)->Cell);
    }
    // The cells of the next batch are fetched while this one is drawn.
    size_t Items(size_t First, std::span<TEntry> Out) const override
    {
        const size_t Ahead = Out.size();
        const size_t N = First < FCount ? std::min(Out.size(), FCount - First) : 0;
        for (size_t k = 0; k < N; ++k) {
            const size_t I = First + k;
            if (I + Ahead < FCount)
                FetchFar((FFarthest - (I + Ahead))->Cell);
            if (I + Ahead / 2 < FCount)
                FetchNear((FFarthest - (I + Ahead / 2))->Cell);
            TEntry& Entry = Out[k];
            Entry.Drawn = Item(I, Entry.Points, Entry.Colors, Entry.Room);
        }
        return N;
    }

  private:
    TPolygonColors ColorsOf(TColor Color) const
    {
        return TPolygonColors{FStyle == csFilledOutlined ? FDataColor : Color, Color};
    }
    // A cell's memory in two steps: what it is drawn from first, then (through its first
    // sample, fetched by then) the two rows of screen points it spans.
    void FetchFar(uint32_t c) const
    {
        if (FSources.Screens || FSources.Colors)
            __builtin_prefetch(&FSources.Drawn[c]);
        if (!FSources.Screens)
            __builtin_prefetch(&FCells[c].Screen);
        if (!FSources.Colors)
            __builtin_prefetch(&FCells[c].Color);
    }
    void FetchNear(uint32_t c) const
    {
        if (FSources.Screens) {
            const TPoint* Row = FSources.Screens + FSources.Drawn[c].First;
            __builtin_prefetch(Row);
            __builtin_prefetch(Row + FSources.RowLength);
        }
    }

    const TTrapeze* FCells;
    const TDepthKey* FFarthest;  // the key of the farthest cell; the nearer ones precede it
    size_t FCount;
    int32_t FFirstLine, FLastLine;
    TCellStyle FStyle;
    TColor FDataColor;
    TSources FSources;
    uint64_t FFrom, FTo;
};

inline TCellStore::TFarthestFirst TCellStore::FarthestFirst(size_t Skip, int32_t FirstLine,
                                                            int32_t LastLine, TCellStyle Style,
                                                            TColor DataColor) const
{
    TFarthestFirst::TSources Sources{FDrawn.data()};
    if (FScreensInSamples) {
        Sources.Screens = FVertexScreen.data();
        Sources.RowLength = FVertexRowLength;
    }
    Sources.Colors = FColorsInArray;
    if (Skip >= size())
        return TFarthestFirst(nullptr, nullptr, 0, FirstLine, LastLine, Style, DataColor, Sources);
    return TFarthestFirst(FCells.data(), FOrder.data() + size() - 1, size() - Skip, FirstLine,
                          LastLine, Style, DataColor, Sources);
}

}  // namespace graph3d
