// Tick values at 1-2-5 steps, their labels, their marks beside an axis, and the labels left
// out where they would touch.

#include "Ticks.h"

#include "FastRound.h"

#include <algorithm>
#include <cmath>

namespace graph3d
{

namespace
{

constexpr int64_t MostTicks = 8;
constexpr int64_t FewestTicks = 4;

// Multiple × 10^Exponent, with a single rounding: powers of ten up to 10^27 are exact.
Extended Scaled(int64_t Multiple, int32_t Exponent)
{
    const Extended Power = std::pow(10.0L, static_cast<Extended>(std::abs(Exponent)));
    return Exponent >= 0 ? Multiple * Power : Multiple / Power;
}

int32_t DecimalDigits(int64_t Multiple)
{
    uint64_t m =
        Multiple < 0 ? 0 - static_cast<uint64_t>(Multiple) : static_cast<uint64_t>(Multiple);
    int32_t Digits = 1;
    while (m >= 10) {
        m /= 10;
        ++Digits;
    }
    return Digits;
}

// The ticks of the step Mantissa × 10^Exponent within a..b: the first and last multiple.
struct TSpan {
    int64_t First, Last;
    int64_t Count() const { return Last - First + 1; }
};

TSpan SpanOf(Extended a, Extended b, int64_t Mantissa, int32_t Exponent)
{
    const Extended Step = Scaled(Mantissa, Exponent);
    return TSpan{FastRound(std::ceil(a / Step)), FastRound(std::floor(b / Step))};
}

TTicks TicksOf(const TSpan& Span, int64_t Mantissa, int32_t Exponent)
{
    TTicks Ticks;
    Ticks.Exponent = Exponent;
    Ticks.Step = static_cast<double>(Scaled(Mantissa, Exponent));
    for (int64_t j = Span.First; j <= Span.Last; ++j)
        Ticks.Multiples.push_back(j * Mantissa);
    return Ticks;
}

}  // namespace

double TTicks::Value(size_t I) const
{
    return static_cast<double>(Scaled(Multiples[I], Exponent));
}

TTicks NiceTicks(float Low, float High)
{
    if (!std::isfinite(Low) || !std::isfinite(High))
        throw EInvalidOp();
    const Extended lo = std::min(Low, High), hi = std::max(Low, High);
    if (lo == hi)
        return TTicks{};
    const Extended Range = hi - lo;
    const Extended Slack = Range / 1000000;
    const Extended a = lo - Slack, b = hi + Slack;
    // A step a tenth of Range ÷ 8 or finer leaves far more than eight ticks: the search
    // starts there and goes up in steps of 2, 2.5 and 2, so the first step that leaves at
    // most eight leaves at least four, except after the step from 2 to 5.
    const auto Start = static_cast<int32_t>(std::floor(std::log10(Range / MostTicks))) - 1;
    for (int32_t e = Start;; ++e)
        for (const int64_t m : {1, 2, 5}) {
            const TSpan Span = SpanOf(a, b, m, e);
            if (Span.Count() > MostTicks)
                continue;
            if (Span.Count() >= FewestTicks || m != 5)
                return TicksOf(Span, m, e);
            return TicksOf(SpanOf(a, b, 25, e - 1), 25, e - 1);
        }
}

std::string TickLabel(const TTicks& Ticks, size_t I)
{
    const int64_t Multiple = Ticks.Multiples[I];
    return FormatGeneral(Scaled(Multiple, Ticks.Exponent), std::max(4, DecimalDigits(Multiple)));
}

TScreenVector TickDirection(TScreenVector Axis, TScreenVector Outward, TScreenVector ToCentre)
{
    auto Length = [](TScreenVector v) { return std::hypot(v.x, v.y); };
    auto Unit = [&Length](TScreenVector v) {
        const Extended l = Length(v);
        return TScreenVector{v.x / l, v.y / l};
    };
    constexpr Extended Tiny = 1e-9L;
    const Extended AxisLength = Length(Axis), OutwardLength = Length(Outward);
    if (AxisLength < Tiny)
        return OutwardLength < Tiny ? TScreenVector{-1, 0} : Unit(Outward);
    const TScreenVector a = Unit(Axis);
    const Extended Along = Outward.x * a.x + Outward.y * a.y;
    const TScreenVector Across{Outward.x - Along * a.x, Outward.y - Along * a.y};
    // Less than about 3 degrees off the axis: the view looks along the outward direction.
    if (OutwardLength >= Tiny && Length(Across) >= OutwardLength / 20)
        return Unit(Across);
    TScreenVector Side{-a.y, a.x};
    if (Side.x * ToCentre.x + Side.y * ToCentre.y > 0)
        Side = TScreenVector{-Side.x, -Side.y};
    return Side;
}

TTickPlacement PlaceTick(TPoint At, TScreenVector Direction, int32_t Length, int32_t Gap,
                         TPoint LabelSize)
{
    TTickPlacement Tick;
    Tick.From = At;
    Tick.To = Point(FastRoundToInt32(At.x + Length * Direction.x),
                    FastRoundToInt32(At.y + Length * Direction.y));
    const Extended qx = At.x + (Length + Gap) * Direction.x;
    const Extended qy = At.y + (Length + Gap) * Direction.y;
    // The direction stretched until its larger part is 1: the label then lies wholly beyond
    // the point along that part, and slides along the other one as the direction turns.
    const Extended Larger = std::max(std::fabs(Direction.x), std::fabs(Direction.y));
    const Extended dx = Larger > 0 ? Direction.x / Larger : 0;
    const Extended dy = Larger > 0 ? Direction.y / Larger : 0;
    const int32_t Left = FastRoundToInt32(qx - LabelSize.x * (1 - dx) / 2);
    const int32_t Top = FastRoundToInt32(qy - LabelSize.y * (1 - dy) / 2);
    Tick.Label = Rect(Left, Top, Left + LabelSize.x, Top + LabelSize.y);
    return Tick;
}

bool RectsTouch(const TRect& A, const TRect& B)
{
    return A.left <= B.right && B.left <= A.right && A.top <= B.bottom && B.top <= A.bottom;
}

size_t LabelStride(std::span<const TRect> Labels)
{
    size_t Stride = 1;
    for (; Stride < Labels.size(); Stride *= 2) {
        bool Touching = false;
        for (size_t i = 0; i < Labels.size() && !Touching; i += Stride)
            for (size_t j = i + Stride; j < Labels.size() && !Touching; j += Stride)
                Touching = RectsTouch(Labels[i], Labels[j]);
        if (!Touching)
            break;
    }
    return Stride;
}

}  // namespace graph3d
