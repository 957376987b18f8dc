#pragma once
// The cell store: the cells in the order the mesh built them, their depth order as compact
// (distance, cell) keys, and the normalised samples the cells' corners repeat, with their
// screen points. The depth sort reorders only the keys, as a list of references would be
// reordered, and never moves the cells themselves.
//
// A built mesh keeps no cell records: the colouring reads each cell's corners from the
// samples and its height from a compact entry, the drawing its outline from the samples'
// screen points and its colour from the same entry. The records are made when they are read
// (DepthView, the tests' way in), exactly as a redraw that wrote them would have left them,
// and kept up to date from then on when read.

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

// A cell's corners from a line of samples (or of their screen points) at its first sample:
// the samples (k, i), (k, i + 1), (k + 1, i + 1) and (k + 1, i).
template <typename T> void CornersAt(const T* Row, size_t Length, T* Corners)
{
    Corners[0] = Row[0];
    Corners[1] = Row[1];
    Corners[2] = Row[Length + 1];
    Corners[3] = Row[Length];
}

// A cell as the drawing reads it, in the depth order: its screen outline, its colour and its
// line, gathered once per redraw so that the passes over the cells that share the drawing
// between threads read them one after the other.
struct TDepthCell {
    TPoint Screen[4];
    TColor Color;
    int32_t Line;
};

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

    // Takes the mesh's keys (which give the depth order until the next sort), ground
    // centroids, samples and cell entries, or its cells as given. Allocates nothing.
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
    // The cells gathered in the depth order for a drawing shared between threads, which then
    // reads them in that order (FarthestFirst does, until the store changes). Without room
    // for them, the drawing reads the cells where they are.
    void GatherForDrawing(const platform::TWorkers& Workers) const;

  private:
    friend class TGraph3DInspector;  // the tests' way to the cells and their memory

    void OrderChanged()
    {
        FDepthViewStale = true;
        FGathered = false;
    }
    // The samples' screen points in the view, with the heights clamped to the water.
    void Project(const TView& View, const TWater& Water, const platform::TWorkers& Workers);
    // The records, made when there are none, with their screen points, colours and
    // distances brought up to date. Raises "Graph3D.GetTrapezes: Not enough memory for N
    // cells" when there is no room for them, with the store as it was.
    void Settle() const;
    bool HasRecords() const { return FCells.size() == size(); }
    // A cell's corners and centroid height as the colouring reads them.
    const TPoint3D (&CornersOf(size_t c, TPoint3D (&Room)[4]) const)[4];
    float CentroidZOf(size_t c) const
    {
        return FDrawn.empty() ? FCells[c].Centroid.z : FDrawn[c].CentroidZ;
    }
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
    // A cell's colour in the colouring, with what Needs says is missing found first; Fast is
    // the colouring's light in double, converted once for the pass.
    TColor ColourOf(const TColouring& Colouring, const TLightD& Fast, const TShadingNeeds& Needs,
                    size_t c)
    {
        if (!Colouring.Shaded)
            return BaseColor(Colouring, CentroidZOf(c));
        TPoint3D Room[4];
        if (Needs.Direct)
            return CellColor(Colouring, Fast, CornersOf(c, Room), CentroidZOf(c));
        TShadingCell& Shading = FShading[c];
        if (Needs.Normals)
            Shading.Normal = ShadingNormal(Colouring.Water, CornersOf(c, Room));
        if (Needs.Bases)
            Shading.Base = BaseColor(Colouring, CentroidZOf(c));
        return ShadedColor(Colouring.Light, Fast, Shading);
    }
    // Cells c and c + 1 of a shaded colouring, as ColourOf colours them.
    TColorPair ShadedColoursOf(const TColouring& Colouring, const TLightD& Fast,
                               const TShadingNeeds& Needs, size_t c)
    {
        TPoint3D RoomA[4], RoomB[4];
        if (Needs.Direct)
            return ShadedCellColors(Colouring, Fast, CornersOf(c, RoomA), CentroidZOf(c),
                                    CornersOf(c + 1, RoomB), CentroidZOf(c + 1));
        TShadingCell &A = FShading[c], &B = FShading[c + 1];
        if (Needs.Normals) {
            A.Normal = ShadingNormal(Colouring.Water, CornersOf(c, RoomA));
            B.Normal = ShadingNormal(Colouring.Water, CornersOf(c + 1, RoomB));
        }
        if (Needs.Bases) {
            A.Base = BaseColor(Colouring, CentroidZOf(c));
            B.Base = BaseColor(Colouring, CentroidZOf(c + 1));
        }
        return ShadedColors(Colouring.Light, Fast, A, B);
    }
    void ForgetShading();

    // The cells' records in the order the mesh built them: as given, or made when read.
    mutable TUnfilledVector<TTrapeze> FCells;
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
    // Each cell's first sample, colour and centroid height; empty for cells given as they
    // are.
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
    mutable TUnfilledVector<TDepthCell> FDepthCells;
    mutable bool FGathered = false;  // FDepthCells holds every cell as it is now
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
        // On a mesh without holes, cell c of line k is c - k cells past the line's first
        // sample: k is c ÷ (RowLength - 1), the high half of c × Divider (0 for one cell
        // per line), found without reading the cell's entry.
        bool Whole = false;
        uint64_t Divider = 0;
        // The cells gathered in the depth order, at the farthest: in place of all the above.
        const TDepthCell* Gathered = nullptr;
    };
    // ⌊2^64 ÷ d⌋ + 1, which gives every 32-bit c ÷ d exactly as the high half of the
    // product: its excess over 2^64 ÷ d adds less than c ÷ 2^64 < 1 ÷ d to the quotient.
    static uint64_t DividerFor(uint64_t d)
    {
        return d <= 1 ? 0 : UINT64_MAX / d + (UINT64_MAX % d + 1 == d ? 2 : 1);
    }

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
        if (FSources.Gathered) {
            const TDepthCell& Cell = *(FSources.Gathered - I);
            if (Cell.Line < FFirstLine || Cell.Line > FLastLine)
                return false;
            Points = Cell.Screen;
            Colors = ColorsOf(Cell.Color);
            return true;
        }
        const uint32_t c = (FFarthest - I)->Cell;
        if (FSources.Screens) {
            const uint64_t First = FirstOf(c);
            if (First < FFrom || First >= FTo)
                return false;
            CornersAt(FSources.Screens + First, FSources.RowLength, Room.data());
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
    // The I-th cell whole, drawn or not, from where the sources keep it (none gathered).
    TDepthCell Gather(size_t I) const
    {
        const uint32_t c = (FFarthest - I)->Cell;
        TDepthCell Cell;
        if (FSources.Screens) {
            const uint64_t First = FirstOf(c);
            CornersAt(FSources.Screens + First, FSources.RowLength, Cell.Screen);
            Cell.Line =
                static_cast<int32_t>(FSources.Whole ? First - c : First / FSources.RowLength);
        } else {
            const TTrapeze& Record = FCells[c];
            std::copy(std::begin(Record.Screen), std::end(Record.Screen), Cell.Screen);
            Cell.Line = Record.Line;
        }
        Cell.Color = FSources.Colors ? FSources.Drawn[c].Color : FCells[c].Color;
        return Cell;
    }
    // Depth order jumps across the store: a cell is fetched early so that its memory has
    // arrived when it is drawn.
    void Prefetch(size_t I) const override
    {
        if (I >= FCount)
            return;
        if (FSources.Gathered) {
            // A gathered cell may lie across two lines of memory.
            const TDepthCell* Cell = FSources.Gathered - I;
            __builtin_prefetch(Cell);
            __builtin_prefetch(reinterpret_cast<const char*>(Cell) + sizeof(TDepthCell) - 1);
            return;
        }
        FetchFar((FFarthest - I)->Cell);
    }
    void PrefetchNear(size_t I) const override
    {
        if (I < FCount && !FSources.Gathered)
            FetchNear((FFarthest - I)->Cell);
    }
    // The cells of the next batch are fetched while this one is drawn.
    size_t Items(size_t First, std::span<TEntry> Out) const override
    {
        const size_t Ahead = Out.size();
        const size_t N = First < FCount ? std::min(Out.size(), FCount - First) : 0;
        for (size_t k = 0; k < N; ++k) {
            const size_t I = First + k;
            Prefetch(I + Ahead);
            PrefetchNear(I + Ahead / 2);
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
        if (FSources.Gathered)
            return;
        if (FSources.Screens || FSources.Colors)
            __builtin_prefetch(&FSources.Drawn[c]);
        if (!FSources.Screens)
            __builtin_prefetch(&FCells[c].Screen);
        else if (FSources.Whole)
            FetchRows(c);
        if (!FSources.Colors)
            __builtin_prefetch(&FCells[c].Color);
    }
    void FetchNear(uint32_t c) const
    {
        if (FSources.Screens && !FSources.Whole)
            FetchRows(c);
    }
    void FetchRows(uint32_t c) const
    {
        const TPoint* Row = FSources.Screens + FirstOf(c);
        __builtin_prefetch(Row);
        __builtin_prefetch(Row + FSources.RowLength);
    }
    uint64_t FirstOf(uint32_t c) const
    {
        if (!FSources.Whole)
            return FSources.Drawn[c].First;
        __extension__ typedef unsigned __int128 TWide;
        const uint64_t Line =
            FSources.Divider == 0
                ? c
                : static_cast<uint64_t>((static_cast<TWide>(c) * FSources.Divider) >> 64);
        return c + Line;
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
    // Cells never placed are drawn as their records are: made now.
    if (!FScreensInSamples && !HasRecords())
        Settle();
    TFarthestFirst::TSources Sources{FDrawn.data()};
    if (FScreensInSamples) {
        Sources.Screens = FVertexScreen.data();
        Sources.RowLength = FVertexRowLength;
        const size_t Lines = FVertices.size() / FVertexRowLength;
        Sources.Whole = size() == (Lines - 1) * (FVertexRowLength - 1);
        Sources.Divider = TFarthestFirst::DividerFor(FVertexRowLength - 1);
    }
    Sources.Colors = FColorsInArray || (!HasRecords() && !FDrawn.empty());
    if (Skip >= size())
        return TFarthestFirst(nullptr, nullptr, 0, FirstLine, LastLine, Style, DataColor, Sources);
    if (FGathered)
        Sources.Gathered = FDepthCells.data() + size() - 1;
    return TFarthestFirst(FCells.data(), FOrder.data() + size() - 1, size() - Skip, FirstLine,
                          LastLine, Style, DataColor, Sources);
}

}  // namespace graph3d
