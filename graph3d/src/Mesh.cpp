// The trapeze mesh: the data lines normalised into the cube 0..100, the data centre, the
// height range in the z label, and one cell per pair of neighbouring samples and lines.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "Memory.h"
#include "Workers.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace graph3d
{

namespace
{

constexpr Extended Pi = 3.141592653589793238462643383279502884L;

struct TRange {
    float Min;
    float Max;
    void Take(float v)
    {
        if (v > Max)
            Max = v;
        if (v < Min)
            Min = v;
    }
    bool Empty() const { return Max == Min; }
};

// A running total held in single precision, rounded after every addition; a NaN or an
// infinity among the samples stops here with the platform's error.
void Accumulate(float& Sum, float Value)
{
    Sum = ToSingle(static_cast<Extended>(Sum) + Value);
}

// Maps a raw point into the cube 0..100; the scale factors are held in double.
struct TNormalisation {
    float Xmin, Ymin, Zmin;
    double Sx, Sy, Sz;

    TPoint3D operator()(float X, float Y, float V) const
    {
        return Point3D(ToSingle((static_cast<Extended>(X) - Xmin) * Sx),
                       ToSingle((static_cast<Extended>(Y) - Ymin) * Sy),
                       ToSingle((static_cast<Extended>(V) - Zmin) * Sz));
    }
};

double ScaleFactor(const TRange& Range)
{
    return ToDouble(Divide(100, static_cast<Extended>(Range.Max) - Range.Min));
}

// (corner 1 + corner 2 + corner 3 + corner 0) ÷ 4, summed in that order.
TPoint3D CentroidOf(const TPoint3D (&c)[4])
{
    auto mean = [](float c0, float c1, float c2, float c3) {
        return ToSingle((static_cast<Extended>(c1) + c2 + c3 + c0) / 4);
    };
    return Point3D(mean(c[0].x, c[1].x, c[2].x, c[3].x), mean(c[0].y, c[1].y, c[2].y, c[3].y),
                   mean(c[0].z, c[1].z, c[2].z, c[3].z));
}

// The data's range on each axis and the single-precision running sums of the samples, in
// the order of the lines and samples: the sums' rounding depends on that order.
struct TDataMeasure {
    TRange X, Y, Z;
    float SumX = 0, SumY = 0, SumZ = 0;
};

TDataMeasure MeasureData(const std::vector<std::unique_ptr<TGraphLine>>& Lines, int32_t Length)
{
    const TGraphLine& First = *Lines.front();
    TDataMeasure m{{First.GetX(0), First.GetX(0)},
                   {First.GetY(0), First.GetY(0)},
                   {First.GetValue(0), First.GetValue(0)}};
    for (const std::unique_ptr<TGraphLine>& Line : Lines)
        for (int32_t i = 0; i < Length; ++i) {
            const float x = Line->GetX(i);
            const float y = Line->GetY(i);
            const float v = Line->GetValue(i);
            Accumulate(m.SumX, x);
            Accumulate(m.SumY, y);
            Accumulate(m.SumZ, v);
            m.X.Take(x);
            m.Y.Take(y);
            m.Z.Take(v);
        }
    return m;
}

std::string ZLabel(const std::string& Base, const TRange& Z)
{
    return Base + " (" + FormatGeneral(Divide(static_cast<Extended>(Z.Max) - Z.Min, Pi), 0) +
           " Pi)";
}

// The lines handed to one piece of a pass over lines: at least a pass grain of samples.
size_t LineGrain(size_t Length)
{
    return std::max<size_t>(1, PassGrain / Length);
}

// Every sample, normalised once, line by line: the cells on both sides of a line share it.
void NormaliseSamples(const std::vector<std::unique_ptr<TGraphLine>>& Lines, size_t Length,
                      const TNormalisation& Normalise, const TWorkers& Workers,
                      std::vector<TPoint3D>& Vertices)
{
    Workers.For(Lines.size(), LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k) {
            const TGraphLine& Line = *Lines[k];
            for (size_t i = 0; i < Length; ++i) {
                const auto s = static_cast<int32_t>(i);
                Vertices[k * Length + i] = Normalise(Line.GetX(s), Line.GetY(s), Line.GetValue(s));
            }
        }
    });
}

// One cell per pair of neighbouring samples on each pair of neighbouring lines, line by line
// and sample by sample.
void MakeCells(const std::vector<TPoint3D>& Vertices, size_t Lines, size_t Length,
               const TWorkers& Workers, std::vector<TTrapeze>& Cells)
{
    Workers.For(Lines - 1, LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k) {
            const TPoint3D* Row = &Vertices[k * Length];
            const TPoint3D* Next = Row + Length;
            for (size_t i = 0; i + 1 < Length; ++i) {
                // Screen points, distance and colour are set by the recalculation.
                TTrapeze& Cell = Cells[k * (Length - 1) + i];
                Cell.Line = static_cast<int32_t>(k);
                Cell.Sample = static_cast<int32_t>(i);
                Cell.Corners[0] = Row[i];
                Cell.Corners[1] = Row[i + 1];
                Cell.Corners[2] = Next[i + 1];
                Cell.Corners[3] = Next[i];
                Cell.Centroid = CentroidOf(Cell.Corners);
            }
        }
    });
}

}  // namespace

void TGraph3D::BuildTrapezes()
{
    if (Designing())
        return;
    // The stale mesh is let go first, so that the new one never shares the memory with it. A
    // build that fails therefore leaves the mesh empty and unbuilt (the next drawing builds
    // it again), with the lines, the view and everything else as they were.
    FreeTrapezes();
    if (LineCount() < 2)
        return;

    const auto Lines = static_cast<size_t>(LineCount());
    const auto Length = static_cast<size_t>(FLineLength);
    const size_t CellCount = (Lines - 1) * (Length - 1);
    const auto NoRoom = [CellCount] {
        return "Graph3D.BuildTrapezes: Not enough memory for " +
               IntToStr(static_cast<int64_t>(CellCount)) + " cells";
    };
    if (CellCount > UINT32_MAX)  // the depth order numbers cells in 32 bits
        throw Exception(NoRoom());

    // All the room the mesh and its drawing need is made before anything changes, so that
    // running out of memory changes nothing; the later steps allocate nothing.
    std::vector<TTrapeze> Cells;
    std::vector<TCellStore::TDepthKey> Order;
    std::vector<float> Ground;
    std::vector<TPoint3D> Vertices;
    std::vector<TPoint> VertexScreen;
    graph3d::OrNotEnoughMemory(
        [&] {
            Cells.resize(CellCount);
            Order.resize(CellCount);
            Ground.resize(2 * CellCount);
            Vertices.resize(Lines * Length);
            VertexScreen.reserve(Lines * Length);
        },
        NoRoom);

    // Everything is built in locals and committed at the end, so a failure leaves the
    // centre, the range and the labels as they were.
    TDataMeasure Measure = MeasureData(FLines, FLineLength);
    const TRange &X = Measure.X, &Y = Measure.Y;
    TRange& Z = Measure.Z;

    // Checked on the data, before a fixed range takes the place of the heights' range.
    if (X.Empty() || Y.Empty() || Z.Empty())
        throw Exception("Graph3D.BuildTrapezes: Bad values: no range");

    const TRange Data = Z;
    if (FFixedScale) {
        Z.Min = FFixedZMin;
        Z.Max = FFixedZMax;
    }
    std::string LabelZ =
        graph3d::OrNotEnoughMemory([this, &Z] { return ZLabel(FLabelZBase, Z); }, NoRoom);
    if (!FFixedScale) {
        FFixedZMin = Data.Min;
        FFixedZMax = Data.Max;
    }
    FLabelZ = std::move(LabelZ);

    const TNormalisation Normalise{X.Min,          Y.Min,          Z.Min,
                                   ScaleFactor(X), ScaleFactor(Y), ScaleFactor(Z)};

    const Extended N = static_cast<Extended>(LineCount()) * FLineLength;
    const TPoint3D Centre = Normalise(ToSingle(Measure.SumX / N), ToSingle(Measure.SumY / N),
                                      ToSingle(Measure.SumZ / N));

    NormaliseSamples(FLines, Length, Normalise, *FWorkers, Vertices);
    MakeCells(Vertices, Lines, Length, *FWorkers, Cells);

    FTrapezes->Assign(std::move(Cells), std::move(Order), std::move(Ground), *FWorkers);
    FTrapezes->FVertices = std::move(Vertices);
    FTrapezes->FVertexScreen = std::move(VertexScreen);
    FTrapezes->FVertexRowLength = Length;
    FCentre = Centre;
    SetLastLine(LineCount() - 1);
    FMeshBuilt = true;
}

void TCellStore::Assign(std::vector<TTrapeze>&& Cells)
{
    std::vector<TDepthKey> Order(Cells.size());
    std::vector<float> Ground(2 * Cells.size());
    Assign(std::move(Cells), std::move(Order), std::move(Ground), TWorkers(1));
}

void TCellStore::Assign(std::vector<TTrapeze>&& Cells, std::vector<TDepthKey>&& Order,
                        std::vector<float>&& Ground, const TWorkers& Workers)
{
    Workers.For(Cells.size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c) {
            Order[c] = TDepthKey{0, static_cast<uint32_t>(c)};  // distances come with each sort
            Ground[2 * c] = Cells[c].Centroid.x;
            Ground[2 * c + 1] = Cells[c].Centroid.y;
        }
    });
    FCells = std::move(Cells);
    FOrder = std::move(Order);
    FGround = std::move(Ground);
    OrderChanged();
}

void TCellStore::Clear()
{
    graph3d::Release(FCells);
    graph3d::Release(FOrder);
    graph3d::Release(FGround);
    graph3d::Release(FVertices);
    graph3d::Release(FVertexScreen);
    FVertexRowLength = 0;
    graph3d::Release(FDepthView);
    OrderChanged();
}

TTrapezeRange TCellStore::DepthView() const
{
    if (FDepthViewStale) {
        FDepthView.clear();
        FDepthView.reserve(FOrder.size());
        for (const TDepthKey& Key : FOrder)
            FDepthView.emplace_back(FCells[Key.Cell]);
        FDepthViewStale = false;
    }
    return FDepthView;
}

}  // namespace graph3d
