// The mesh build; see Mesh.h.

#include "Mesh.h"

#include "FiniteMeasure.h"
#include "Workers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace graph3d
{

// The samples of a line as they are stored, without a check per sample.
struct TLineSamples {
    static const float* Of(const TGraphLine& Line) { return Line.FValues.get(); }
};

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

// Per axis, whether the sum of any four of the given samples' coordinates is exact in double
// precision. Singles whose largest magnitude is below 2^27 times their smallest nonzero one
// are all whole multiples of 2^-23 times the smallest one's power of two, and four of them
// sum to fewer than 2^53 of those steps: every partial sum is exact, in double as in
// extended precision, so both give the same centroid.
struct TExactSums {
    bool X = true, Y = true, Z = true;
};

TExactSums ExactSums(const TPoint3D* Begin, const TPoint3D* End)
{
    float MaxX = 0, MaxY = 0, MaxZ = 0;
    float MinX = INFINITY, MinY = INFINITY, MinZ = INFINITY;  // smallest nonzero magnitudes
    for (const TPoint3D* p = Begin; p != End; ++p) {
        const float x = std::fabs(p->x), y = std::fabs(p->y), z = std::fabs(p->z);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
        MaxZ = std::max(MaxZ, z);
        MinX = x > 0 ? std::min(MinX, x) : MinX;
        MinY = y > 0 ? std::min(MinY, y) : MinY;
        MinZ = z > 0 ? std::min(MinZ, z) : MinZ;
    }
    constexpr double Span = 134217728.0;  // 2^27
    auto exact = [](float Max, float Min) { return Max < Span * Min; };
    return TExactSums{exact(MaxX, MinX), exact(MaxY, MinY), exact(MaxZ, MinZ)};
}

// (corner 1 + corner 2 + corner 3 + corner 0) ÷ 4, summed in that order; in double where
// the sums are exact in it (see above), which is several times faster than in extended.
TPoint3D CentroidOf(const TPoint3D (&c)[4], const TExactSums& Exact)
{
    auto mean = [](bool InDouble, float c0, float c1, float c2, float c3) {
        if (InDouble)
            return static_cast<float>((static_cast<double>(c1) + c2 + c3 + c0) / 4);
        return ToSingle((static_cast<Extended>(c1) + c2 + c3 + c0) / 4);
    };
    return Point3D(mean(Exact.X, c[0].x, c[1].x, c[2].x, c[3].x),
                   mean(Exact.Y, c[0].y, c[1].y, c[2].y, c[3].y),
                   mean(Exact.Z, c[0].z, c[1].z, c[2].z, c[3].z));
}

// The data's range on each axis and the single-precision running sums of the samples, in
// the order of the lines and samples: the sums' rounding depends on that order.
struct TDataMeasure {
    TRange X, Y, Z;
    float SumX = 0, SumY = 0, SumZ = 0;
    int64_t Count = 0;  // the samples summed
};

// The measure sample by sample through the lines' own accessors: its errors are the ones the
// build reports.
TDataMeasure MeasureDataChecked(const std::vector<std::unique_ptr<TGraphLine>>& Lines,
                                int32_t Length)
{
    const TGraphLine& First = *Lines.front();
    TDataMeasure m{{First.GetX(0), First.GetX(0)},
                   {First.GetY(0), First.GetY(0)},
                   {First.GetValue(0), First.GetValue(0)}};
    m.Count = static_cast<int64_t>(Lines.size()) * Length;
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

// The ground positions of one line along one axis, each exactly as TGraphLine::GetX or GetY
// gives it (the same expression in the same precision), without their check: a position
// that is not finite makes the running sum it goes into not finite too. Lines whose ends
// match the first line's share its positions, and a line with both ends equal has the same
// position throughout (a zero span times any index is the same zero).
struct TAxisSpacing {
    const float* Shared;  // the first line's positions, or null
    Extended Start, Span;
    int32_t Count;

    TAxisSpacing(float Start, float End, int32_t Count, const float* FirstLine, float FirstStart,
                 float FirstEnd)
        : Shared(std::bit_cast<uint32_t>(Start) == std::bit_cast<uint32_t>(FirstStart) &&
                         std::bit_cast<uint32_t>(End) == std::bit_cast<uint32_t>(FirstEnd)
                     ? FirstLine
                     : nullptr),
          Start(Start), Span(static_cast<Extended>(End) - Start), Count(Count)
    {
    }

    bool Constant() const { return Span == 0; }
    float At(int32_t Index) const
    {
        if (Shared)
            return Shared[Index];
        return static_cast<float>((Constant() ? Span : Span * Index / (Count - 1)) + Start);
    }
    // The positions, in Scratch unless they are shared.
    const float* Row(float* Scratch) const
    {
        if (Shared)
            return Shared;
        if (Constant())
            std::fill(Scratch, Scratch + Count, At(0));
        else
            for (int32_t i = 0; i < Count; ++i)
                Scratch[i] = At(i);
        return Scratch;
    }
};

// Room for the first line's positions and one other line's, on each axis.
struct TPositionRows {
    std::vector<float> Room;
    size_t Length;

    explicit TPositionRows(size_t Length) : Room(4 * Length), Length(Length) {}
    float* FirstX() { return Room.data(); }
    float* FirstY() { return Room.data() + Length; }
    float* ScratchX() { return Room.data() + 2 * Length; }
    float* ScratchY() { return Room.data() + 3 * Length; }
};

TAxisSpacing SpacingX(const TGraphLine& Line, const TGraphLine& First, const float* FirstX)
{
    return TAxisSpacing(Line.StartPoint.x, Line.EndPoint.x, Line.GetCount(), FirstX,
                        First.StartPoint.x, First.EndPoint.x);
}

TAxisSpacing SpacingY(const TGraphLine& Line, const TGraphLine& First, const float* FirstY)
{
    return TAxisSpacing(Line.StartPoint.y, Line.EndPoint.y, Line.GetCount(), FirstY,
                        First.StartPoint.y, First.EndPoint.y);
}

// The measure in one pass over plain arrays, with sums added in single precision: rounding
// the extended sum of two singles to single gives the single sum, so the sums are the same
// as the checked measure's. A sum that is not finite at the end was not finite from the step
// that overflowed or met a NaN on, and the checked measure then raises the error it raises.
TDataMeasure MeasureData(const std::vector<std::unique_ptr<TGraphLine>>& Lines,
                         std::span<const float* const> Samples, TPositionRows& Rows)
{
    const TGraphLine& First = *Lines.front();
    const int32_t Length = First.GetCount();
    {
        const TAxisSpacing X(First.StartPoint.x, First.EndPoint.x, Length, nullptr, 0, 0);
        const TAxisSpacing Y(First.StartPoint.y, First.EndPoint.y, Length, nullptr, 0, 0);
        X.Row(Rows.FirstX());
        Y.Row(Rows.FirstY());
    }
    float SumX = 0, SumY = 0, SumZ = 0;
    float MinX = Rows.FirstX()[0], MaxX = MinX, MinY = Rows.FirstY()[0], MaxY = MinY;
    float MinZ = Samples[0][0], MaxZ = MinZ;
    for (size_t k = 0; k < Lines.size(); ++k) {
        const TGraphLine& Line = *Lines[k];
        const float* Xs = SpacingX(Line, First, Rows.FirstX()).Row(Rows.ScratchX());
        const float* Ys = SpacingY(Line, First, Rows.FirstY()).Row(Rows.ScratchY());
        const float* Vs = Samples[k];
        for (int32_t i = 0; i < Length; ++i) {
            const float x = Xs[i], y = Ys[i], v = Vs[i];
            SumX += x;
            SumY += y;
            SumZ += v;
            // As TRange::Take: the first of equal extremes stays.
            MaxX = x > MaxX ? x : MaxX;
            MinX = x < MinX ? x : MinX;
            MaxY = y > MaxY ? y : MaxY;
            MinY = y < MinY ? y : MinY;
            MaxZ = v > MaxZ ? v : MaxZ;
            MinZ = v < MinZ ? v : MinZ;
        }
    }
    if (!std::isfinite(SumX) || !std::isfinite(SumY) || !std::isfinite(SumZ))
        return MeasureDataChecked(Lines, Length);
    return TDataMeasure{{MinX, MaxX},
                        {MinY, MaxY},
                        {MinZ, MaxZ},
                        SumX,
                        SumY,
                        SumZ,
                        static_cast<int64_t>(Lines.size()) * Length};
}

// The measure of the samples present, when a NaN height is a missing sample: the same
// ranges and sums as the measure above where none is missing.
TDataMeasure MeasurePresent(const std::vector<std::unique_ptr<TGraphLine>>& Lines,
                            std::span<const float* const> Samples, TPositionRows& Rows)
{
    const TGraphLine& First = *Lines.front();
    const auto Length = static_cast<size_t>(First.GetCount());
    {
        const TAxisSpacing X(First.StartPoint.x, First.EndPoint.x, First.GetCount(), nullptr, 0, 0);
        const TAxisSpacing Y(First.StartPoint.y, First.EndPoint.y, First.GetCount(), nullptr, 0, 0);
        X.Row(Rows.FirstX());
        Y.Row(Rows.FirstY());
    }
    TFiniteMeasure m;
    for (size_t k = 0; k < Lines.size(); ++k) {
        const TGraphLine& Line = *Lines[k];
        m.TakeLine(SpacingX(Line, First, Rows.FirstX()).Row(Rows.ScratchX()),
                   SpacingY(Line, First, Rows.FirstY()).Row(Rows.ScratchY()), Samples[k], Length);
    }
    m.CheckRange();
    return TDataMeasure{{m.X.Min, m.X.Max},
                        {m.Y.Min, m.Y.Max},
                        {m.Z.Min, m.Z.Max},
                        m.SumX,
                        m.SumY,
                        m.SumZ,
                        m.Count};
}

std::string NoRoomFor(size_t CellCount)
{
    return "Graph3D.BuildTrapezes: Not enough memory for " +
           IntToStr(static_cast<int64_t>(CellCount)) + " cells";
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
// With holes, a missing sample keeps its NaN height.
void NormaliseSamples(const std::vector<std::unique_ptr<TGraphLine>>& Lines,
                      std::span<const float* const> Samples, size_t Length,
                      const TNormalisation& Normalise, bool Holes, TPositionRows& Rows,
                      const TWorkers& Workers, TUnfilledVector<TPoint3D>& Vertices)
{
    const TGraphLine& First = *Lines.front();
    const float* FirstX = Rows.FirstX();
    const float* FirstY = Rows.FirstY();
    Workers.For(Lines.size(), LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k) {
            const TGraphLine& Line = *Lines[k];
            const TAxisSpacing X = SpacingX(Line, First, FirstX);
            const TAxisSpacing Y = SpacingY(Line, First, FirstY);
            const float* Values = Samples[k];
            TPoint3D* Row = &Vertices[k * Length];
            for (size_t i = 0; i < Length; ++i) {
                const auto s = static_cast<int32_t>(i);
                if (Holes && Missing(Values[i])) {
                    Row[i] = Normalise(X.At(s), Y.At(s), Normalise.Zmin);
                    Row[i].z = Values[i];
                } else {
                    Row[i] = Normalise(X.At(s), Y.At(s), Values[i]);
                }
            }
        }
    });
}

// Where the cells of each pair of lines begin when only whole cells are made (Offsets[k] for
// lines k and k + 1, and the count of all at the end).
std::vector<size_t> WholeCellOffsets(const TUnfilledVector<TPoint3D>& Vertices, size_t Lines,
                                     size_t Length, const TWorkers& Workers)
{
    std::vector<size_t> Offsets(Lines);
    Workers.For(Lines - 1, LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        for (size_t k = FirstLine; k < EndLine; ++k)
            Offsets[k + 1] =
                WholeCellsBetween(&Vertices[k * Length], &Vertices[(k + 1) * Length], Length);
    });
    for (size_t k = 1; k < Lines; ++k)
        Offsets[k] += Offsets[k - 1];
    return Offsets;
}

// One cell per pair of neighbouring samples on each pair of neighbouring lines, line by line
// and sample by sample: its depth key {0, c}, its centroid on the ground, its first sample
// and its centroid's height (its colour is zero until the recalculation gives it one, as
// every field of a new cell is). Given the offsets of whole cells, a cell with a missing
// corner is left out.
void MakeCells(const TUnfilledVector<TPoint3D>& Vertices, size_t Lines, size_t Length,
               const std::vector<size_t>* WholeOffsets, const TWorkers& Workers, TMesh& Mesh)
{
    TUnfilledVector<TDepthKey>& Order = Mesh.Order;
    TUnfilledVector<float>& Ground = Mesh.Ground;
    TUnfilledVector<TDrawnCell>& Drawn = Mesh.Drawn;
    Workers.For(Lines - 1, LineGrain(Length), [&](size_t FirstLine, size_t EndLine) {
        // The samples these lines' cells are made of.
        const TExactSums Exact =
            ExactSums(&Vertices[FirstLine * Length], &Vertices[0] + (EndLine + 1) * Length);
        for (size_t k = FirstLine; k < EndLine; ++k) {
            const TPoint3D* Row = &Vertices[k * Length];
            const TPoint3D* Next = Row + Length;
            size_t c = WholeOffsets ? (*WholeOffsets)[k] : k * (Length - 1);
            for (size_t i = 0; i + 1 < Length; ++i) {
                if (WholeOffsets && !WholeCell(Row[i], Row[i + 1], Next[i + 1], Next[i]))
                    continue;
                const TPoint3D Corners[4] = {Row[i], Row[i + 1], Next[i + 1], Next[i]};
                const TPoint3D Centroid = CentroidOf(Corners, Exact);
                Order[c] = TDepthKey{0, static_cast<uint32_t>(c)};  // distances come with each sort
                Ground[2 * c] = Centroid.x;
                Ground[2 * c + 1] = Centroid.y;
                Drawn[c] = TDrawnCell{static_cast<uint32_t>(k * Length + i), 0, Centroid.z};
                ++c;
            }
        }
    });
}

}  // namespace

// The room, made up front, and what the measure found for the cells to be made in.
struct TMeshBuild::TRoom {
    TMesh Mesh;
    std::vector<const float*> Samples;
    std::optional<TPositionRows> Rows;
    std::optional<TDataMeasure> Measure;
};

TMeshBuild::TMeshBuild(const TLines& Lines, const TWorkers& Workers, bool Holes)
    : FLines(Lines), FWorkers(Workers), FHoles(Holes)
{
    const size_t LineCount = Lines.size();
    const auto Length = static_cast<size_t>(Lines.front()->GetCount());
    const size_t CellCount = (LineCount - 1) * (Length - 1);
    const auto NoRoom = [CellCount] { return NoRoomFor(CellCount); };
    // The depth order numbers cells, and the drawing samples, in 32 bits.
    if (CellCount > UINT32_MAX || LineCount * Length > UINT32_MAX)
        throw Exception(NoRoom());

    // The large arrays are left unfilled here: the steps below write every element, each
    // piece on the thread that fills it.
    graph3d::OrNotEnoughMemory(
        [&] {
            FRoom = std::make_unique<TRoom>();
            TMesh& Mesh = FRoom->Mesh;
            Mesh.Order.resize(CellCount);
            Mesh.Ground.resize(2 * CellCount);
            Mesh.Vertices.resize(LineCount * Length);
            Mesh.VertexScreen.reserve(LineCount * Length);
            Mesh.Drawn.resize(CellCount);
            FRoom->Samples.reserve(LineCount);
            FRoom->Rows.emplace(Length);
        },
        NoRoom);
    FRoom->Mesh.RowLength = Length;
    for (const std::unique_ptr<TGraphLine>& Line : Lines)
        FRoom->Samples.push_back(TLineSamples::Of(*Line));
}

TMeshBuild::~TMeshBuild() = default;

TMeshRange TMeshBuild::Measure(const TMeshScale& Scale, const std::string& LabelZBase)
{
    TDataMeasure Measure = FHoles ? MeasurePresent(FLines, FRoom->Samples, *FRoom->Rows)
                                  : MeasureData(FLines, FRoom->Samples, *FRoom->Rows);
    // Checked on the data, before a fixed range takes the place of the heights' range.
    if (Measure.X.Empty() || Measure.Y.Empty() || Measure.Z.Empty())
        throw Exception("Graph3D.BuildTrapezes: Bad values: no range");

    TMeshRange Range;
    Range.DataZMin = Measure.Z.Min;
    Range.DataZMax = Measure.Z.Max;
    if (Scale.Fixed) {
        Measure.Z.Min = Scale.ZMin;
        Measure.Z.Max = Scale.ZMax;
    }
    Range.LabelZ =
        graph3d::OrNotEnoughMemory([&] { return ZLabel(LabelZBase, Measure.Z); },
                                   [this] { return NoRoomFor(FRoom->Mesh.Drawn.size()); });
    Range.Box = TMeshBox{Measure.X.Min, Measure.X.Max, Measure.Y.Min,
                         Measure.Y.Max, Measure.Z.Min, Measure.Z.Max};
    FRoom->Measure = Measure;
    return Range;
}

TMesh TMeshBuild::Make()
{
    const TDataMeasure& Measure = *FRoom->Measure;
    const TRange &X = Measure.X, &Y = Measure.Y, &Z = Measure.Z;
    const TNormalisation Normalise{X.Min,          Y.Min,          Z.Min,
                                   ScaleFactor(X), ScaleFactor(Y), ScaleFactor(Z)};

    TMesh& Mesh = FRoom->Mesh;
    const size_t Length = Mesh.RowLength;
    const auto N = static_cast<Extended>(Measure.Count);
    Mesh.Centre = Normalise(ToSingle(Measure.SumX / N), ToSingle(Measure.SumY / N),
                            ToSingle(Measure.SumZ / N));

    NormaliseSamples(FLines, FRoom->Samples, Length, Normalise, FHoles, *FRoom->Rows, FWorkers,
                     Mesh.Vertices);
    std::vector<size_t> WholeOffsets;
    if (FHoles) {
        WholeOffsets = graph3d::OrNotEnoughMemory(
            [&] { return WholeCellOffsets(Mesh.Vertices, FLines.size(), Length, FWorkers); },
            [this] { return NoRoomFor(FRoom->Mesh.Drawn.size()); });
        // Fewer cells than room was made for: the room stays, the count shrinks.
        const size_t Whole = WholeOffsets.back();
        Mesh.Order.resize(Whole);
        Mesh.Ground.resize(2 * Whole);
        Mesh.Drawn.resize(Whole);
    }
    MakeCells(Mesh.Vertices, FLines.size(), Length, FHoles ? &WholeOffsets : nullptr, FWorkers,
              Mesh);
    return std::move(Mesh);
}

}  // namespace graph3d
