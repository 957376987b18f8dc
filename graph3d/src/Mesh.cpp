// The trapeze mesh: the data lines normalised into the cube 0..100, the data centre, the
// height range in the z label, and one cell per pair of neighbouring samples and lines.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "Workers.h"

#include <algorithm>

#include <cstdint>
#include <new>
#include <stdexcept>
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

// Runs Allocate, turning a failure to get memory for Count cells into the control's error.
template <class F> void WithCellMemory(size_t Count, F Allocate)
{
    bool Failed = Count > UINT32_MAX;  // the depth order numbers cells in 32 bits
    if (!Failed) {
        try {
            Allocate();
        } catch (const std::length_error&) {
            Failed = true;
        } catch (const std::bad_alloc&) {
            Failed = true;
        }
    }
    if (Failed)
        throw Exception("Graph3D.BuildTrapezes: Not enough memory for " +
                        IntToStr(static_cast<int64_t>(Count)) + " cells");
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
size_t LineGrain(int32_t Length)
{
    return std::max<size_t>(1, PassGrain / static_cast<size_t>(Length));
}

// Every sample, normalised once, line by line: the cells on both sides of a line share it.
void NormaliseSamples(const std::vector<std::unique_ptr<TGraphLine>>& Lines, int32_t Length,
                      const TNormalisation& Normalise, const TWorkers& Workers,
                      std::vector<TPoint3D>& Vertices)
{
    const auto Row = static_cast<size_t>(Length);
    Workers.For(Lines.size(), LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k) {
            const TGraphLine& Line = *Lines[k];
            for (int32_t i = 0; i < Length; ++i)
                Vertices[k * Row + static_cast<size_t>(i)] =
                    Normalise(Line.GetX(i), Line.GetY(i), Line.GetValue(i));
        }
    });
}

// One cell per pair of neighbouring samples on each pair of neighbouring lines, line by line
// and sample by sample.
void MakeCells(const std::vector<TPoint3D>& Vertices, size_t Lines, int32_t Length,
               const TWorkers& Workers, std::vector<TTrapeze>& Cells)
{
    const auto Row = static_cast<size_t>(Length);
    Workers.For(Lines - 1, LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k)
            for (size_t i = 0; i + 1 < Row; ++i) {
                // Screen points, distance and colour are set by the recalculation.
                TTrapeze& Cell = Cells[k * (Row - 1) + i];
                Cell.Line = static_cast<int32_t>(k);
                Cell.Sample = static_cast<int32_t>(i);
                Cell.Corners[0] = Vertices[k * Row + i];
                Cell.Corners[1] = Vertices[k * Row + i + 1];
                Cell.Corners[2] = Vertices[(k + 1) * Row + i + 1];
                Cell.Corners[3] = Vertices[(k + 1) * Row + i];
                Cell.Centroid = CentroidOf(Cell.Corners);
            }
    });
}

}  // namespace

void TGraph3D::BuildTrapezes()
{
    if (Designing())
        return;
    FreeTrapezes();
    if (LineCount() < 2)
        return;

    // Everything is built in locals and committed at the end, so a failure leaves the
    // mesh empty and unbuilt and the centre as it was.
    const size_t CellCount =
        static_cast<size_t>(LineCount() - 1) * static_cast<size_t>(FLineLength - 1);
    const size_t SampleCount = static_cast<size_t>(LineCount()) * static_cast<size_t>(FLineLength);
    std::vector<TTrapeze> Cells;
    std::vector<TPoint3D> Vertices;
    WithCellMemory(CellCount, [&] {
        Cells.resize(CellCount);
        Vertices.resize(SampleCount);
    });

    TDataMeasure Data = MeasureData(FLines, FLineLength);
    TRange& Z = Data.Z;
    // Checked on the data, before a fixed range takes the place of the heights' range.
    if (Data.X.Empty() || Data.Y.Empty() || Z.Empty())
        throw Exception("Graph3D.BuildTrapezes: Bad values: no range");
    if (FFixedScale) {
        Z.Min = FFixedZMin;
        Z.Max = FFixedZMax;
    } else {
        FFixedZMin = Z.Min;
        FFixedZMax = Z.Max;
    }

    FLabelZ = ZLabel(FLabelZBase, Z);

    const TNormalisation Normalise{Data.X.Min,          Data.Y.Min,          Z.Min,
                                   ScaleFactor(Data.X), ScaleFactor(Data.Y), ScaleFactor(Z)};
    const Extended N = static_cast<Extended>(LineCount()) * FLineLength;
    const TPoint3D Centre = Normalise(ToSingle(Data.SumX / N), ToSingle(Data.SumY / N),
                                      ToSingle(Data.SumZ / N));

    NormaliseSamples(FLines, FLineLength, Normalise, *FWorkers, Vertices);
    MakeCells(Vertices, FLines.size(), FLineLength, *FWorkers, Cells);

    // Committed first: the depth order is the last allocation that can fail.
    WithCellMemory(CellCount, [this, &Cells] { FTrapezes->Assign(std::move(Cells), *FWorkers); });
    FTrapezes->FVertices = std::move(Vertices);
    FTrapezes->FVertexRowLength = static_cast<size_t>(FLineLength);
    FCentre = Centre;
    SetLastLine(LineCount() - 1);
    FMeshBuilt = true;
}

void TCellStore::Assign(std::vector<TTrapeze>&& Cells, const TWorkers& Workers)
{
    std::vector<TDepthKey> Order(Cells.size());
    std::vector<float> Ground(2 * Cells.size());
    Workers.For(Order.size(), PassGrain, [&](size_t Begin, size_t End) {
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

void TCellStore::Assign(std::vector<TTrapeze>&& Cells)
{
    Assign(std::move(Cells), TWorkers(1));
}

void TCellStore::Clear()
{
    FCells.clear();
    FOrder.clear();
    FGround.clear();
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
