#pragma once
// The cell store: the cells in the order the mesh built them, their depth order as compact
// (distance, cell) keys, and the normalised samples the cells' corners repeat, with their
// screen points. The depth sort reorders only the keys, as a list of references would be
// reordered, and never moves the cells themselves.

#include <graph3d/Graph3D.h>

#include "DepthSort.h"
#include "Memory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graph3d::platform
{
class TWorkers;
}  // namespace graph3d::platform

namespace graph3d
{

class TCellStore
{
  public:
    using TDepthKey = graph3d::TDepthKey;

    size_t size() const { return FOrder.size(); }
    bool empty() const { return FOrder.empty(); }
    // The I-th cell in depth order, nearest first once sorted.
    const TTrapeze& operator[](size_t I) const { return FCells[FOrder[I].Cell]; }

    // Takes cells whose keys and ground centroids were filled by the caller: Order holds
    // the key {0, c} and Ground the centroid's x and y for each cell c. Allocates nothing.
    void Assign(TUnfilledVector<TTrapeze>&& Cells, TUnfilledVector<TDepthKey>&& Order,
                TUnfilledVector<float>&& Ground);
    // Empties the store and gives its memory back.
    void Clear();
    // The depth order changed: the view hosts see is made anew when next asked for.
    void OrderChanged() { FDepthViewStale = true; }
    // The cells in depth order for hosts, made only when a host asks for them.
    TTrapezeRange DepthView() const;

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

  private:
    mutable std::vector<std::reference_wrapper<const TTrapeze>> FDepthView;
    mutable bool FDepthViewStale = true;
};

}  // namespace graph3d
