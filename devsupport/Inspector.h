#pragma once
// The tests' and the fuzz target's access to a control's internals: the steps of its
// pipeline, one at a time, and its private state, so that the change flags can be checked
// and a view or a mesh set up directly.

#include <graph3d/Graph3D.h>

#include "State.h"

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
        return TGraph3D::TState::Distance2D(A, B);
    }
    void SortTrapezes() { G.SortTrapezes(); }
    // The screen points alone, as a recalculation places the cells after a pan.
    void ProjectTrapezes() { G.ProjectTrapezes(false, false); }
    void AssignColors() { G.AssignColors(); }
    void Recalculate() { G.Recalculate(); }
    void DrawGraph(TCanvas& ACanvas, bool FireAfterDraw) { G.DrawGraph(ACanvas, FireAfterDraw); }
    void ClearCanvas(TCanvas& ACanvas) { G.ClearCanvas(ACanvas); }
    void DrawFrame(TCanvas& ACanvas) { G.DrawFrame(ACanvas); }
    void EraseFrame(TCanvas& ACanvas) { G.EraseFrame(ACanvas); }
    void DrawCaption(TCanvas& ACanvas) { G.DrawCaption(ACanvas); }
    void DrawAxisX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawAxisX(InAxesColor, PenStyle, ACanvas);
    }
    void DrawAxisY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawAxisY(InAxesColor, PenStyle, ACanvas);
    }
    void DrawAxisZ(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawAxisZ(InAxesColor, PenStyle, ACanvas);
    }
    void DrawEdgeX(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawEdgeX(InAxesColor, PenStyle, ACanvas);
    }
    void DrawEdgeY(bool InAxesColor, TPenStyle PenStyle, TCanvas& ACanvas)
    {
        G.DrawEdgeY(InAxesColor, PenStyle, ACanvas);
    }
    void DrawAllAxes(bool InAxesColor) { G.DrawAllAxes(InAxesColor); }
    void DrawTrapezes(TCanvas& ACanvas) { G.DrawTrapezes(ACanvas); }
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

    // The mesh and its colours.
    // Cells given here are in depth order as given; Cells() is the store, in that order
    // until the next sort (the sort reads the centroids as they were given).
    void SetTrapezes(const std::vector<TTrapeze>& Cells)
    {
        TUnfilledVector<TTrapeze> Store(Cells.begin(), Cells.end());
        TUnfilledVector<TDepthKey> Order(Cells.size());
        TUnfilledVector<float> Ground(2 * Cells.size());
        for (size_t c = 0; c < Cells.size(); ++c) {
            Order[c] = TDepthKey{0, static_cast<uint32_t>(c)};
            Ground[2 * c] = Cells[c].Centroid.x;
            Ground[2 * c + 1] = Cells[c].Centroid.y;
        }
        G.FTrapezes.Assign(std::move(Store), std::move(Order), std::move(Ground));
    }
    auto& Cells() { return G.FTrapezes.FCells; }
    TPoint3D& Centre() { return G.FCentre; }
    std::string& LabelZBase() { return G.FLabelZBase; }
    bool& UseColors() { return G.FUseColors; }
    TWaterMode& WaterMode() { return G.FWaterMode; }
    float& WaterLevel() { return G.FWaterLevel; }
    float ClampToWater(float z) const { return G.ClampToWater(z); }

    // Bytes the mesh holds on to (cells, depth keys, ground centroids, samples and their
    // screen points), counted by capacity, not by use.
    size_t MeshStorageBytes() const
    {
        const TCellStore& T = G.FTrapezes;
        return T.FCells.capacity() * sizeof(TTrapeze) +
               T.FOrder.capacity() * sizeof(TCellStore::TDepthKey) +
               T.FGround.capacity() * sizeof(float) + T.FVertices.capacity() * sizeof(TPoint3D) +
               T.FVertexScreen.capacity() * sizeof(TPoint);
    }
    size_t LineStoreCapacity() const { return G.FLines.capacity(); }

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
