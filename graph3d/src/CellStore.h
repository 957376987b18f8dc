#pragma once
// The cell store: the cells in the order the mesh built them, their depth order as compact
// (distance, cell) keys, and the normalised samples the cells' corners repeat, with their
// screen points. The depth sort reorders only the keys, as a list of references would be
// reordered, and never moves the cells themselves.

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
    // What the pass that places the cells also writes, when given: their colours in the
    // colouring, their distances from the eye (in place of Colour and SetDistances, each a
    // pass of its own over a large mesh).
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
    // Each cell's own distance from the eye, as the sort finds it from the ground centroids.
    void SetDistances(const TPoint3D& Eye, const platform::TWorkers& Workers);
    // Each cell's colour. A shaded colouring first finds the cells' normals and base colours,
    // unless the store holds them for the same water and colours: raises "Graph3D: Not
    // enough memory to shade N cells" when there is no room for them, with every cell as it
    // was.
    void Colour(const TColouring& Colouring, const platform::TWorkers& Workers);
    // Each cell's screen outline in the view, with the heights clamped to the water, and what
    // Also asks for. Each sample is projected once, all before any cell changes, so a failing
    // projection leaves every outline as it was; an unknown water mode leaves them too.
    void Place(const TView& View, const TWater& Water, const TAlso& Also,
               const platform::TWorkers& Workers);
    // What Also asks for, written on its own: when Place does not get to write it.
    void WriteAlone(const TAlso& Also, const platform::TWorkers& Workers);

    // The cells in depth order for hosts, made only when a host asks for them, valid until
    // the order changes. Raises "Graph3D.GetTrapezes: Not enough memory for N cells" when
    // there is no room for the view, with the store as it was.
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
        const TTrapeze& Cell = FCells[c];
        if (!Colouring.Shaded)
            return BaseColor(Colouring, Cell);
        if (Needs.Direct)
            return CellColor(Colouring, Fast, Cell);
        TShadingCell& Shading = FShading[c];
        if (Needs.Normals)
            Shading.Normal = ShadingNormal(Colouring.Water, Cell);
        if (Needs.Bases)
            Shading.Base = BaseColor(Colouring, Cell);
        return ShadedColor(Colouring.Light, Fast, Shading);
    }
    void ForgetShading();

    TUnfilledVector<TTrapeze> FCells;  // in the order the mesh built them
    TUnfilledVector<TDepthKey> FOrder;
    // The cells' centroids on the ground, x and y, in the store's order: all the sort reads,
    // an eighth of a pass over the cells.
    TUnfilledVector<float> FGround;
    // The normalised samples, line by line: the projection maps each once and hands the
    // screen points to the up to four cells that share it.
    TUnfilledVector<TPoint3D> FVertices;
    size_t FVertexRowLength = 0;  // samples per line when the mesh was built
    TUnfilledVector<TPoint> FVertexScreen;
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
    TFarthestFirst(const TTrapeze* Cells, const TDepthKey* Farthest, size_t Count,
                   int32_t FirstLine, int32_t LastLine, TCellStyle Style, TColor DataColor)
        : FCells(Cells), FFarthest(Farthest), FCount(Count), FFirstLine(FirstLine),
          FLastLine(LastLine), FStyle(Style), FDataColor(DataColor)
    {
    }

    size_t Count() const override { return FCount; }
    bool Item(size_t I, std::span<const TPoint>& Points, TPolygonColors& Colors) const override
    {
        const TTrapeze& Cell = At(I);
        if (Cell.Line < FFirstLine || Cell.Line > FLastLine)
            return false;
        Points = Cell.Screen;
        Colors = ColorsOf(Cell);
        return true;
    }
    bool OwnFills() const override { return FStyle != csOutline; }
    // Depth order jumps across the store: a cell is fetched early so that its memory has
    // arrived when it is drawn.
    void Prefetch(size_t I) const override
    {
        if (I < FCount) {
            const TTrapeze& Cell = At(I);
            __builtin_prefetch(&Cell.Screen);
            __builtin_prefetch(&Cell.Color);
        }
    }
    // The cells of the next batch are fetched while this one is drawn.
    size_t Items(size_t First, std::span<TEntry> Out) const override
    {
        const size_t Ahead = Out.size();
        const size_t N = First < FCount ? std::min(Out.size(), FCount - First) : 0;
        for (size_t k = 0; k < N; ++k) {
            const size_t I = First + k;
            if (I + Ahead < FCount) {
                const TTrapeze& Next = At(I + Ahead);
                __builtin_prefetch(&Next.Screen);
                __builtin_prefetch(&Next.Color);
            }
            const TTrapeze& Cell = At(I);
            TEntry& Entry = Out[k];
            Entry.Drawn = Cell.Line >= FFirstLine && Cell.Line <= FLastLine;
            Entry.Points = Cell.Screen;
            Entry.Colors = ColorsOf(Cell);
        }
        return N;
    }

  private:
    const TTrapeze& At(size_t I) const { return FCells[(FFarthest - I)->Cell]; }
    TPolygonColors ColorsOf(const TTrapeze& Cell) const
    {
        return TPolygonColors{FStyle == csFilledOutlined ? FDataColor : Cell.Color, Cell.Color};
    }

    const TTrapeze* FCells;
    const TDepthKey* FFarthest;  // the key of the farthest cell; the nearer ones precede it
    size_t FCount;
    int32_t FFirstLine, FLastLine;
    TCellStyle FStyle;
    TColor FDataColor;
};

inline TCellStore::TFarthestFirst TCellStore::FarthestFirst(size_t Skip, int32_t FirstLine,
                                                            int32_t LastLine, TCellStyle Style,
                                                            TColor DataColor) const
{
    if (Skip >= size())
        return TFarthestFirst(nullptr, nullptr, 0, FirstLine, LastLine, Style, DataColor);
    return TFarthestFirst(FCells.data(), FOrder.data() + size() - 1, size() - Skip, FirstLine,
                          LastLine, Style, DataColor);
}

}  // namespace graph3d
