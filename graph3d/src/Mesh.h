#pragma once
// The mesh build: the data lines normalised into the cube 0..100, the data centre, the
// height range in the z label, and one cell per pair of neighbouring samples and lines. It
// returns what it makes; the control commits it (BuildTrapezes).

#include <graph3d/Graph3D.h>

#include "DepthSort.h"
#include "Memory.h"
#include "PlatformNames.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph3d::platform
{
class TWorkers;
}  // namespace graph3d::platform

namespace graph3d
{

using TLines = std::vector<std::unique_ptr<TGraphLine>>;

// What a mesh keeps of a cell beside its samples and ground centroid, which the colouring
// and the drawing read: its first sample (line k, sample i), its colour and its centroid's
// height. The cell's record is made from these and the samples when it is read.
struct TDrawnCell {
    uint32_t First;
    TColor Color;
    float CentroidZ;
};

// A mesh as the cell store holds it.
struct TMesh {
    // Cells given as they are, without samples (the tests' meshes); a built mesh has none
    // and makes them from what follows when they are read.
    TUnfilledVector<TTrapeze> Cells;
    TUnfilledVector<TDepthKey> Order;  // the key {0, c} of each cell c
    // Each cell's centroid on the ground, x and y: all the depth sort reads.
    TUnfilledVector<float> Ground;
    // The normalised samples, line by line, which the cells' corners repeat, and room for
    // their screen points.
    TUnfilledVector<TPoint3D> Vertices;
    size_t RowLength = 0;
    TUnfilledVector<TPoint> VertexScreen;
    // Each cell's first sample, and room for its colour.
    TUnfilledVector<TDrawnCell> Drawn;
    // The mean of all samples, normalised.
    TPoint3D Centre;
};

// The heights are scaled into the cube by their own range, or by a fixed one.
struct TMeshScale {
    bool Fixed = false;
    float ZMin = 0, ZMax = 0;
};

// The ranges a mesh is normalised by: data units at 0 and at 100 on each axis (the heights'
// fixed range, reversed when it is, in place of their own).
struct TMeshBox {
    float XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 0;
};

// What the measure of the data finds: the heights' own range, the z label, which shows the
// range the heights are scaled by, and the ranges the mesh is normalised by.
struct TMeshRange {
    float DataZMin = 0, DataZMax = 0;
    std::string LabelZ;
    TMeshBox Box;
};

// The build in two steps, as the control commits it: the range and the label first, then the
// cells, which a fixed range may still fail to make.
class TMeshBuild
{
  public:
    // For two or more lines of one length. Makes all the room the mesh and its drawing need
    // before anything is computed, so that running out of memory changes nothing: raises
    // "Graph3D.BuildTrapezes: Not enough memory for N cells". With Holes, a sample whose
    // height is NaN is missing: the measure leaves it out, and a cell with a missing corner
    // is not made.
    TMeshBuild(const TLines& Lines, const platform::TWorkers& Workers, bool Holes = false);
    ~TMeshBuild();
    TMeshBuild(const TMeshBuild&) = delete;
    TMeshBuild& operator=(const TMeshBuild&) = delete;

    // The data's range and sums, in the order of the lines and samples; raises the error a
    // sample gives, "Graph3D.BuildTrapezes: Bad values: no range" for data flat on an axis
    // (or, with holes, with fewer than two different samples present), or the error of the
    // label.
    TMeshRange Measure(const TMeshScale& Scale, const std::string& LabelZBase);
    // After Measure: every sample normalised into the measured range and the cells made of
    // them; raises the error a value that leaves single precision gives. Hands over the room.
    TMesh Make();

  private:
    struct TRoom;
    const TLines& FLines;
    const platform::TWorkers& FWorkers;
    bool FHoles;
    std::unique_ptr<TRoom> FRoom;
};

}  // namespace graph3d
