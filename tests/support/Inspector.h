#pragma once
// Read and write access to a control's private state, so that tests can check the change
// flags and set up a view or a mesh directly.

#include "graph3d/Graph3D.h"

class TGraph3DInspector {
public:
    explicit TGraph3DInspector(TGraph3D& graph) : G(graph) {}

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
    void SetTrapezes(std::vector<TTrapeze> Cells) { G.FTrapezes.Assign(std::move(Cells)); }
    std::vector<TTrapeze>& Cells() { return G.FTrapezes.FCells; }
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
        const TTrapezeList& T = G.FTrapezes;
        return T.FCells.capacity() * sizeof(TTrapeze) +
               T.FOrder.capacity() * sizeof(TTrapezeList::TDepthKey) +
               T.FGround.capacity() * sizeof(float) + G.FVertices.capacity() * sizeof(TPoint3D) +
               G.FVertexScreen.capacity() * sizeof(TPoint);
    }
    size_t LineStoreCapacity() const { return G.FLines.capacity(); }

private:
    TGraph3D& G;
};
