#pragma once
// The tests', benchmarks' and fuzz target's access to a control's internals: the steps of its
// pipeline, one at a time, and its private state, so that the change flags can be checked
// and a view or a mesh set up directly; and a cell store made of cells given, for tests of
// the store alone.

#include <graph3d/Graph3D.h>

#include "Axes.h"
#include "CellStore.h"
#include "Colouring.h"
#include "Mesh.h"
#include "State.h"
#include "View.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace graph3d
{

class TGraph3DInspector
{
  public:
    explicit TGraph3DInspector(TGraph3D& graph) : G(*graph.d) {}
    // For the const steps (Project, MouseInside) on a control seen as const.
    explicit TGraph3DInspector(const TGraph3D& graph) : G(*graph.d) {}

    // The pipeline steps.
    void BuildTrapezes() { G.BuildTrapezes(); }
    void CalcScale() { G.CalcScale(); }
    TPoint Project(const TPoint3D& P) const { return G.Project(P); }
    void CalcEyePoint() { G.CalcEyePoint(); }
    static float Distance2D(const TPoint3D& A, const TPoint3D& B)
    {
        return graph3d::Distance2D(A, B);
    }
    // The depth order and the cells' own distances, as a recalculation after a turn writes
    // them.
    void SortTrapezes()
    {
        G.SortTrapezes();
        G.SetCellDistances();
    }
    // The screen points alone, as a recalculation places the cells after a pan.
    void ProjectTrapezes() { G.ProjectTrapezes({}); }
    void AssignColors() { G.AssignColors(); }
    void Recalculate() { G.Recalculate(); }
    void DrawGraph(TCanvas& ACanvas, bool FireAfterDraw) { G.DrawGraph(ACanvas, FireAfterDraw); }
    void ClearCanvas(TCanvas& ACanvas) { G.ClearCanvas(ACanvas); }
    void DrawFrame(TCanvas& ACanvas) { G.DrawFrame(ACanvas); }
    void EraseFrame(TCanvas& ACanvas) { G.EraseFrame(ACanvas); }
    void DrawCaption(TCanvas& ACanvas) { G.DrawCaption(ACanvas); }
    // The axis line of AxisLines at Index: the x, y and z axes, then the edges along x and y.
    void DrawAxis(size_t Index, bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawAxisLine(AxisLines.at(Index), InAxesColor, PenStyle, ACanvas);
    }
    void DrawAllAxes(bool InAxesColor) { G.DrawAllAxes(InAxesColor); }
    void DrawTrapezes(TCanvas& ACanvas) { G.DrawTrapezes(ACanvas); }
    void DrawTicks(TCanvas& ACanvas) { G.DrawTicks(ACanvas); }
    void DrawColorBar(TCanvas& ACanvas) { G.DrawColorBar(ACanvas); }
    // The width the plot is centred in, and the colour bar as the control's canvas shows it.
    int32_t PlotWidth() { return G.PlotWidth(); }
    std::optional<TColorBarLayout> ColorBar() { return G.ColorBar(G.Control.Canvas()); }
    TMeshBox MeshBox() const { return G.FMeshBox; }
    bool MouseInside() const { return G.MouseInside(); }
    void FreeTrapezes() { G.FreeTrapezes(); }

    // Change flags.
    bool& MeshBuilt() { return G.FMeshBuilt; }
    bool& SizeChanged() { return G.FSizeChanged; }
    bool& PanChanged() { return G.FPanChanged; }
    bool& AngleChanged() { return G.FAngleChanged; }
    bool& WaterChanged() { return G.FWaterChanged; }
    bool& ColorsChanged() { return G.FColorsChanged; }

    // The view.
    float& Theta() { return G.FTheta; }
    float& Phi() { return G.FPhi; }
    float& SinTheta() { return G.FSinTheta; }
    float& CosTheta() { return G.FCosTheta; }
    float& SinPhi() { return G.FSinPhi; }
    float& CosPhi() { return G.FCosPhi; }
    float& ScaleX() { return G.FScaleX; }
    float& ScaleY() { return G.FScaleY; }
    TPoint& Origin() { return G.FOrigin; }
    TPoint& Pan() { return G.FPan; }
    TPoint3D& Eye() { return G.FEye; }
    TView View() const { return G.View(); }

    // The mesh and its colours.
    // Cells given here are in depth order as given; Cells() is the store, in that order
    // until the next sort (the sort reads the centroids as they were given). They have no
    // samples: they are for sorting and colouring, not for placing.
    void SetTrapezes(const std::vector<TTrapeze>& Cells) { G.FTrapezes.Assign(MeshOf(Cells)); }
    auto& Cells() { return CellsOf(G.FTrapezes); }
    // The number of cells, without making their records as GetTrapezes does.
    size_t CellCount() const { return G.FTrapezes.size(); }
    TPoint3D& Centre() { return G.FCentre; }
    std::string& LabelZBase() { return G.FLabelZBase; }
    bool& UseColors() { return G.FUseColors; }
    TWaterMode& WaterMode() { return G.FWaterMode; }
    float& WaterLevel() { return G.FWaterLevel; }
    float ClampToWater(float z) const { return graph3d::ClampToWater(G.Water(), z); }
    TColouring Colouring() const { return G.Colouring(); }

    // Bytes the mesh holds on to (cells, depth keys, ground centroids, samples and their
    // screen points), counted by capacity, not by use.
    size_t MeshStorageBytes() const { return StorageBytesOf(G.FTrapezes); }
    size_t LineStoreCapacity() const { return G.FLines.capacity(); }

    // A mesh of the cells given, keyed in their order, without samples.
    static TMesh MeshOf(const std::vector<TTrapeze>& Cells)
    {
        TMesh Mesh;
        Mesh.Cells.assign(Cells.begin(), Cells.end());
        Mesh.Order.resize(Cells.size());
        Mesh.Ground.resize(2 * Cells.size());
        for (size_t c = 0; c < Cells.size(); ++c) {
            Mesh.Order[c] = TDepthKey{0, static_cast<uint32_t>(c)};
            Mesh.Ground[2 * c] = Cells[c].Centroid.x;
            Mesh.Ground[2 * c + 1] = Cells[c].Centroid.y;
        }
        return Mesh;
    }
    // A store's cells in the order the mesh built them.
    static TUnfilledVector<TTrapeze>& CellsOf(TCellStore& Store) { return Store.Records(); }
    // The room a store keeps for its cells' normals and base colours between colourings.
    static size_t ShadingCellsOf(const TCellStore& Store) { return Store.FShading.capacity(); }
    static size_t StorageBytesOf(const TCellStore& T)
    {
        return T.FCells.capacity() * sizeof(TTrapeze) + T.FOrder.capacity() * sizeof(TDepthKey) +
               T.FGround.capacity() * sizeof(float) + T.FVertices.capacity() * sizeof(TPoint3D) +
               T.FVertexScreen.capacity() * sizeof(TPoint) +
               T.FDrawn.capacity() * sizeof(TDrawnCell);
    }

  private:
    TGraph3D::TState& G;
};

// A snapshot of the cells in depth order.
inline std::vector<TTrapeze> ToVector(const TTrapezeRange& Cells)
{
    std::vector<TTrapeze> Snapshot;
    Snapshot.reserve(Cells.size());
    for (const TTrapeze& Cell : Cells)
        Snapshot.push_back(Cell);
    return Snapshot;
}

}  // namespace graph3d
