// The view: angles, zoom and pan, the parallel projection onto pixels, the eye point and
// the depth order of the cells, and the cells' screen outlines with the water level.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "FastRound.h"
#include "ListSort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace graph3d {

namespace {

// Degrees to radians and back with the control's own constants, not π ÷ 180.
constexpr Extended DegToRad = 0.017453L;
constexpr Extended RadToDeg = 57.296L;

// The result of "while above 360 subtract 360, then while below 0 add 360", in closed form:
// 0..360 is kept, so 360 stays 360 and 720 becomes 360.
int32_t NormaliseDegrees(int32_t Value)
{
    if (Value > 360)
        return (Value - 1) % 360 + 1;
    if (Value < 0)
        return (Value % 360 + 360) % 360;
    return Value;
}

int32_t Degrees(float Angle) { return static_cast<int32_t>(Round(Angle * RadToDeg)); }

// Stores an angle and its cached sine and cosine, both taken from the stored single.
void StoreAngle(int32_t Value, float& Angle, float& Sin, float& Cos)
{
    Angle = ToSingle(Value * DegToRad);
    Sin = ToSingle(std::sin(static_cast<Extended>(Angle)));
    Cos = ToSingle(std::cos(static_cast<Extended>(Angle)));
}

float LimitZoom(float Value)
{
    if (std::isnan(Value))
        throw EInvalidOp();
    if (Value < 0.1L)
        return ToSingle(0.1L);
    if (Value > 3.0L)
        return ToSingle(3.0L);
    return Value;
}

// Round(A - B) as the sign of a comparison of two distances: distances a half or less apart
// compare as equal. Written on the difference itself, it also answers for distances too far
// apart for a 64-bit Round.
int CompareDistance(float A, float B)
{
    const Extended Difference = static_cast<Extended>(A) - B;
    if (Difference > 0.5L)
        return 1;
    if (Difference < -0.5L)
        return -1;
    return 0;
}

// A float as an integer with the same order (-0 just below +0), and back.
constexpr int32_t OrderedBits(float f)
{
    const auto Bits = std::bit_cast<int32_t>(f);
    return Bits >= 0 ? Bits : Bits ^ 0x7FFFFFFF;
}

constexpr float FromOrderedBits(int32_t Key)
{
    return std::bit_cast<float>(OrderedBits(std::bit_cast<float>(Key)));
}

// The smallest key from which Holds is true, for a Holds that is false below some key and true
// from there up to +∞. Found by galloping out from a guess near it, then halving: a guess
// that is right costs two tests, one far off (floats are dense near zero) a few dozen.
template <class Test> int32_t FirstHolding(int32_t Guess, Test Holds)
{
    constexpr int64_t Lowest = OrderedBits(-std::numeric_limits<float>::infinity());
    constexpr int64_t Highest = OrderedBits(std::numeric_limits<float>::infinity());
    auto holds = [&Holds](int64_t k) { return Holds(static_cast<int32_t>(k)); };
    int64_t Lo;  // Holds is false here, or it is below -∞
    int64_t Hi;  // Holds is true here
    int64_t Step = 1;
    if (holds(Guess)) {
        Hi = Guess;
        while (Hi - Step >= Lowest && holds(Hi - Step)) {
            Hi -= Step;
            Step *= 2;
        }
        Lo = std::max(Hi - Step, Lowest - 1);
    } else {
        Lo = Guess;
        while (Lo + Step < Highest && !holds(Lo + Step)) {
            Lo += Step;
            Step *= 2;
        }
        Hi = std::min(Lo + Step, Highest);
    }
    while (Hi - Lo > 1) {
        const int64_t Mid = Lo + (Hi - Lo) / 2;
        (holds(Mid) ? Hi : Lo) = Mid;
    }
    return static_cast<int32_t>(Hi);
}

// CompareDistance(x, P) against a fixed pivot P, as two integer bounds. As the difference only
// grows with x, even rounded, "x before P" holds exactly for the keys below the smallest key
// not before P, and "x after P" for the keys above the largest key not after it. The bounds are
// searched for with CompareDistance itself, so they agree with it everywhere, including where
// a half decides.
struct TDistanceBounds {
    int32_t Low;   // the smallest key that is not before P
    int32_t High;  // the largest key that is not after P
    bool Before(const TCellStore::TDepthKey& x) const { return x.Distance < Low; }
    bool After(const TCellStore::TDepthKey& x) const { return x.Distance > High; }
};

struct TDistanceOrdering {
    // P is a finite distance: nothing is before -∞ and +∞ is after P.
    TDistanceBounds Pivot(const TCellStore::TDepthKey& Key) const
    {
        const float P = FromOrderedBits(Key.Distance);
        const int32_t Low = FirstHolding(
            OrderedBits(static_cast<float>(static_cast<Extended>(P) - 0.5L)),
            [P](int32_t k) { return CompareDistance(FromOrderedBits(k), P) >= 0; });
        const int32_t FirstAfter = FirstHolding(
            OrderedBits(static_cast<float>(static_cast<Extended>(P) + 0.5L)),
            [P](int32_t k) { return CompareDistance(FromOrderedBits(k), P) > 0; });
        return TDistanceBounds{Low, FirstAfter - 1};
    }
};

}  // namespace

int32_t TGraph3D::GetTheta() const { return Degrees(FTheta); }

void TGraph3D::SetTheta(int32_t Value)
{
    Value = NormaliseDegrees(Value);
    if (Value == GetTheta())
        return;
    StoreAngle(Value, FTheta, FSinTheta, FCosTheta);
    FAngleChanged = true;
}

int32_t TGraph3D::GetPhi() const { return Degrees(FPhi); }

void TGraph3D::SetPhi(int32_t Value)
{
    Value = NormaliseDegrees(Value);
    if (Value == GetPhi())
        return;
    StoreAngle(Value, FPhi, FSinPhi, FCosPhi);
    FAngleChanged = true;
}

// The comparison is made before the limit, so asking again for a value beyond a limit
// stores the limit again and marks the size as changed.
void TGraph3D::SetZoomX(float Value)
{
    if (Value == FZoomX)
        return;
    FZoomX = LimitZoom(Value);
    FSizeChanged = true;
}

void TGraph3D::SetZoomY(float Value)
{
    if (Value == FZoomY)
        return;
    FZoomY = LimitZoom(Value);
    FSizeChanged = true;
}

void TGraph3D::SetPan(TPoint P)
{
    if (P == FPan)
        return;
    const TPoint Origin =
        Point(CheckedInt32(static_cast<int64_t>(FOrigin.x) + P.x - FPan.x),
              CheckedInt32(static_cast<int64_t>(FOrigin.y) + P.y - FPan.y));
    FOrigin = Origin;
    FPan = P;
    FPanChanged = true;
}

void TGraph3D::CalcScale()
{
    FScaleX = ToSingle(static_cast<Extended>(Width()) * FZoomX / 100);
    FScaleY = ToSingle(static_cast<Extended>(Height()) * FZoomY / 100);
}

void TGraph3D::Centre()
{
    if (Designing())
        return;
    // The centre is projected against a zero origin first, so that a failure changes nothing.
    const TPoint Origin = FOrigin;
    FOrigin = Point(0, 0);
    TPoint C;
    try {
        C = Project(FCentre);
    } catch (...) {
        FOrigin = Origin;
        throw;
    }
    FOrigin = Origin;
    const TPoint Middle = Point(CheckedInt32(static_cast<int64_t>(Width() / 2) - C.x),
                                CheckedInt32(static_cast<int64_t>(Height() / 2) - C.y));
    SetPan(Point(0, 0));
    FOrigin = Middle;
    // With the pan already at zero, the origin can still move (after a zoom, for instance):
    // the cells must then be projected again, as for a pan.
    if (FOrigin != Origin)
        FPanChanged = true;
}

TPoint TGraph3D::Project(const TPoint3D& P) const
{
    const Extended x = P.x, y = P.y, z = P.z;
    TPoint Screen;
    const int64_t Up =
        FastRound((x * FCosTheta * FSinPhi + y * FSinTheta * FSinPhi + z * FCosPhi) * FScaleY);
    Screen.y = FastRoundToInt32(FOrigin.y - static_cast<Extended>(Up));
    const int64_t Right = FastRound((x * FSinTheta - y * FCosTheta) * FScaleX);
    Screen.x = FastRoundToInt32(static_cast<Extended>(Right) + FOrigin.x);
    return Screen;
}

void TGraph3D::CalcEyePoint()
{
    const Extended d = static_cast<Extended>(FCosPhi) * 10000;
    FEye = Point3D(ToSingle(d * FCosTheta + FCentre.x), ToSingle(d * FSinTheta + FCentre.y),
                   ToSingle(FCentre.z - static_cast<Extended>(FSinPhi) * 10000));
}

float TGraph3D::Distance2D(const TPoint3D& A, const TPoint3D& B)
{
    const Extended dx = static_cast<Extended>(A.x) - B.x;
    const Extended dy = static_cast<Extended>(A.y) - B.y;
    return ToSingle(dx * dx + dy * dy);
}

void TGraph3D::SortTrapezes()
{
    std::vector<TTrapeze>& Cells = FTrapezes->FCells;
    std::vector<TCellStore::TDepthKey>& Order = FTrapezes->FOrder;
    if (Order.size() < 2)
        return;
    const std::vector<float>& Ground = FTrapezes->FGround;
    auto DistanceOf = [&Ground, this](size_t c) {
        return Distance2D(Point3D(Ground[2 * c], Ground[2 * c + 1], 0), FEye);
    };
    // The keys take the distances first and the cells only once every one is known, so an
    // overflow leaves the cells as they were; the keys need none of them until the sort.
    // Finding each distance twice takes no longer than keeping them all in a scratch array.
    for (TCellStore::TDepthKey& Key : Order)
        Key.Distance = OrderedBits(DistanceOf(Key.Cell));
    for (size_t c = 0; c < Cells.size(); ++c)
        Cells[c].Distance = DistanceOf(c);
    // Only the 8-byte keys move, compared as integers: on large meshes, swapping the cells
    // themselves made the sort as slow as memory, several times slower than the drawing.
    graph3d::ListSortBy(std::span<TCellStore::TDepthKey>(Order), TDistanceOrdering{});
    FTrapezes->OrderChanged();
}

void TGraph3D::ProjectTrapezes()
{
    if (FWaterMode != wmNone && FWaterMode != wmAbove && FWaterMode != wmBelow)
        return;  // an unknown mode leaves the screen points as they were
    // Each sample is projected once, all before any cell changes, so a failing projection
    // leaves every cell as it was; a cell's corners are the samples (k, i), (k, i + 1),
    // (k + 1, i + 1) and (k + 1, i). The build made room for the screen points, so this
    // allocates nothing.
    FTrapezes->FVertexScreen.resize(FTrapezes->FVertices.size());
    for (size_t v = 0; v < FTrapezes->FVertices.size(); ++v) {
        TPoint3D Corner = FTrapezes->FVertices[v];
        Corner.z = ClampToWater(Corner.z);
        FTrapezes->FVertexScreen[v] = Project(Corner);
    }
    const size_t Length = FTrapezes->FVertexRowLength;
    for (TTrapeze& Cell : FTrapezes->FCells) {
        const size_t First = static_cast<size_t>(Cell.Line) * Length + static_cast<size_t>(Cell.Sample);
        Cell.Screen[0] = FTrapezes->FVertexScreen[First];
        Cell.Screen[1] = FTrapezes->FVertexScreen[First + 1];
        Cell.Screen[2] = FTrapezes->FVertexScreen[First + Length + 1];
        Cell.Screen[3] = FTrapezes->FVertexScreen[First + Length];
    }
}

float TGraph3D::ClampToWater(float z) const
{
    switch (FWaterMode) {
    case wmAbove:
        return z >= FWaterLevel ? z : FWaterLevel;
    case wmBelow:
        return z > FWaterLevel ? FWaterLevel : z;
    default:
        return z;
    }
}

}  // namespace graph3d
