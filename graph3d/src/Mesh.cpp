// The trapeze mesh: the data lines normalised into the cube 0..100, the data centre, the
// height range in the z label, and one cell per pair of neighbouring samples and lines.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "Memory.h"

#include <cstdint>
#include <string>

namespace graph3d {

namespace {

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
void Accumulate(float& Sum, float Value) { Sum = ToSingle(static_cast<Extended>(Sum) + Value); }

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
            Cells.reserve(CellCount);
            Order.resize(CellCount);
            Ground.resize(2 * CellCount);
            Vertices.reserve(Lines * Length);
            VertexScreen.reserve(Lines * Length);
        },
        NoRoom);

    // Everything is built in locals and committed at the end, so a failure leaves the
    // centre, the range and the labels as they were.
    const TGraphLine& First = *FLines.front();
    TRange X{First.GetX(0), First.GetX(0)};
    TRange Y{First.GetY(0), First.GetY(0)};
    TRange Z{First.GetValue(0), First.GetValue(0)};
    float SumX = 0, SumY = 0, SumZ = 0;

    for (const std::unique_ptr<TGraphLine>& Line : FLines)
        for (int32_t i = 0; i < FLineLength; ++i) {
            const float x = Line->GetX(i);
            const float y = Line->GetY(i);
            const float v = Line->GetValue(i);
            Accumulate(SumX, x);
            Accumulate(SumY, y);
            Accumulate(SumZ, v);
            X.Take(x);
            Y.Take(y);
            Z.Take(v);
        }

    // Checked on the data, before a fixed range takes the place of the heights' range.
    if (X.Empty() || Y.Empty() || Z.Empty())
        throw Exception("Graph3D.BuildTrapezes: Bad values: no range");

    const TRange Data = Z;
    if (FFixedScale) {
        Z.Min = FFixedZMin;
        Z.Max = FFixedZMax;
    }
    std::string LabelZ = graph3d::OrNotEnoughMemory(
        [this, &Z] {
            return FLabelZBase + " (" +
                   FormatGeneral(Divide(static_cast<Extended>(Z.Max) - Z.Min, Pi), 0) + " Pi)";
        },
        NoRoom);
    if (!FFixedScale) {
        FFixedZMin = Data.Min;
        FFixedZMax = Data.Max;
    }
    FLabelZ = std::move(LabelZ);

    const TNormalisation Normalise{X.Min,           Y.Min,           Z.Min,
                                   ScaleFactor(X), ScaleFactor(Y), ScaleFactor(Z)};

    const Extended N = static_cast<Extended>(LineCount()) * FLineLength;
    const TPoint3D Centre =
        Normalise(ToSingle(SumX / N), ToSingle(SumY / N), ToSingle(SumZ / N));

    // Every sample is normalised once, line by line, and shared by the cells on both sides.
    auto NormaliseLine = [this, &Vertices, &Normalise](size_t k) {
        const TGraphLine& Line = *FLines[k];
        for (int32_t i = 0; i < FLineLength; ++i)
            Vertices.push_back(Normalise(Line.GetX(i), Line.GetY(i), Line.GetValue(i)));
    };
    NormaliseLine(0);
    for (size_t k = 0; k + 1 < Lines; ++k) {
        NormaliseLine(k + 1);
        const TPoint3D* Row = &Vertices[k * Length];
        const TPoint3D* Next = Row + Length;
        for (size_t i = 0; i + 1 < Length; ++i) {
            TTrapeze Cell{};  // screen points, distance and colour are set by the recalculation
            Cell.Line = static_cast<int32_t>(k);
            Cell.Sample = static_cast<int32_t>(i);
            Cell.Corners[0] = Row[i];
            Cell.Corners[1] = Row[i + 1];
            Cell.Corners[2] = Next[i + 1];
            Cell.Corners[3] = Next[i];
            Cell.Centroid = CentroidOf(Cell.Corners);
            Cells.push_back(Cell);
        }
    }

    FTrapezes->Assign(std::move(Cells), std::move(Order), std::move(Ground));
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
    Assign(std::move(Cells), std::move(Order), std::move(Ground));
}

void TCellStore::Assign(std::vector<TTrapeze>&& Cells, std::vector<TDepthKey>&& Order,
                          std::vector<float>&& Ground)
{
    for (size_t c = 0; c < Cells.size(); ++c) {
        Order[c] = TDepthKey{0, static_cast<uint32_t>(c)};  // distances are found by each sort
        Ground[2 * c] = Cells[c].Centroid.x;
        Ground[2 * c + 1] = Cells[c].Centroid.y;
    }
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
