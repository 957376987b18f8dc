// The view: angles, zoom and pan, the parallel projection onto pixels, the eye point and
// the depth order of the cells, and the cells' screen outlines with the water level.

#include "DepthSort.h"
#include "Projection.h"
#include "State.h"
#include "Workers.h"

#include <cmath>

namespace graph3d
{

namespace
{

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

int32_t Degrees(float Angle)
{
    return static_cast<int32_t>(Round(Angle * RadToDeg));
}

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

}  // namespace

int32_t TGraph3D::GetTheta() const
{
    return Degrees(d->FTheta);
}

void TGraph3D::SetTheta(int32_t Value)
{
    Value = NormaliseDegrees(Value);
    if (Value == GetTheta())
        return;
    StoreAngle(Value, d->FTheta, d->FSinTheta, d->FCosTheta);
    d->FAngleChanged = true;
}

int32_t TGraph3D::GetPhi() const
{
    return Degrees(d->FPhi);
}

void TGraph3D::SetPhi(int32_t Value)
{
    Value = NormaliseDegrees(Value);
    if (Value == GetPhi())
        return;
    StoreAngle(Value, d->FPhi, d->FSinPhi, d->FCosPhi);
    d->FAngleChanged = true;
}

float TGraph3D::GetZoomX() const
{
    return d->FZoomX;
}

float TGraph3D::GetZoomY() const
{
    return d->FZoomY;
}

// The comparison is made before the limit, so asking again for a value beyond a limit
// stores the limit again and marks the size as changed.
void TGraph3D::SetZoomX(float Value)
{
    if (Value == d->FZoomX)
        return;
    d->FZoomX = LimitZoom(Value);
    d->FSizeChanged = true;
}

void TGraph3D::SetZoomY(float Value)
{
    if (Value == d->FZoomY)
        return;
    d->FZoomY = LimitZoom(Value);
    d->FSizeChanged = true;
}

TPoint TGraph3D::GetPan() const
{
    return d->FPan;
}

void TGraph3D::SetPan(TPoint P)
{
    TPoint& Pan = d->FPan;
    if (P == Pan)
        return;
    const TPoint Origin = Point(CheckedInt32(static_cast<int64_t>(d->FOrigin.x) + P.x - Pan.x),
                                CheckedInt32(static_cast<int64_t>(d->FOrigin.y) + P.y - Pan.y));
    d->FOrigin = Origin;
    Pan = P;
    d->FPanChanged = true;
}

TPoint TGraph3D::GetOrigin() const
{
    return d->FOrigin;
}

TPoint3D TGraph3D::GetEye() const
{
    return d->FEye;
}

float TGraph3D::GetScaleX() const
{
    return d->FScaleX;
}

float TGraph3D::GetScaleY() const
{
    return d->FScaleY;
}

void TGraph3D::TState::CalcScale()
{
    FScaleX = ToSingle(static_cast<Extended>(Control.Width()) * FZoomX / 100);
    FScaleY = ToSingle(static_cast<Extended>(Control.Height()) * FZoomY / 100);
}

void TGraph3D::Centre()
{
    if (Designing())
        return;
    // The centre is projected against a zero origin first, so that a failure changes nothing.
    TPoint& FOrigin = d->FOrigin;
    const TPoint Origin = FOrigin;
    FOrigin = Point(0, 0);
    TPoint C;
    try {
        C = d->Project(d->FCentre);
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
        d->FPanChanged = true;
}

TView TGraph3D::TState::View() const
{
    return TView{FCosTheta, FSinTheta, FCosPhi, FSinPhi, FScaleX, FScaleY, FOrigin};
}

TPoint TGraph3D::TState::Project(const TPoint3D& P) const
{
    return ScreenPoint(View(), P);
}

void TGraph3D::TState::CalcEyePoint()
{
    FEye = EyePoint(View(), FCentre);
}

float TGraph3D::TState::Distance2D(const TPoint3D& A, const TPoint3D& B)
{
    const Extended dx = static_cast<Extended>(A.x) - B.x;
    const Extended dy = static_cast<Extended>(A.y) - B.y;
    return ToSingle(dx * dx + dy * dy);
}

void TGraph3D::TState::SortTrapezes()
{
    SortKeys();
    SetCellDistances();
}

void TGraph3D::TState::SortKeys()
{
    auto& Order = FTrapezes.FOrder;
    if (Order.size() < 2)
        return;
    const auto& Ground = FTrapezes.FGround;
    const TPoint3D Eye = FEye;
    // The keys take the distances first and the cells only once every one is known, so an
    // overflow leaves the cells as they were; the keys need none of them until the sort.
    // Finding each distance twice takes no longer than keeping them all in a scratch array.
    FWorkers->For(Order.size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t k = Begin; k < End; ++k) {
            const size_t c = Order[k].Cell;
            Order[k].Distance =
                OrderedBits(Distance2D(Point3D(Ground[2 * c], Ground[2 * c + 1], 0), Eye));
        }
    });
    // Only the 8-byte keys move, compared as integers: on large meshes, swapping the cells
    // themselves made the sort as slow as memory, several times slower than the drawing.
    SortByDistance(Order, *FWorkers);
    FTrapezes.OrderChanged();
}

// Each cell's own distance, as the last sort found it from the ground centroids; a mesh of
// one cell is never sorted.
void TGraph3D::TState::SetCellDistances()
{
    auto& Cells = FTrapezes.FCells;
    const auto& Ground = FTrapezes.FGround;
    if (FTrapezes.size() < 2)
        return;
    const TPoint3D Eye = FEye;
    FWorkers->For(Cells.size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c)
            Cells[c].Distance = Distance2D(Point3D(Ground[2 * c], Ground[2 * c + 1], 0), Eye);
    });
}

void TGraph3D::TState::ProjectTrapezes(bool WithColors, bool WithDistances)
{
    WithDistances = WithDistances && FTrapezes.size() >= 2;
    // The fields the cell pass was to write, written on their own when it does not run.
    auto WriteAlone = [this, WithColors, WithDistances] {
        if (WithColors)
            AssignColors();
        if (WithDistances)
            SetCellDistances();
    };
    if (FWaterMode != wmNone && FWaterMode != wmAbove && FWaterMode != wmBelow) {
        WriteAlone();
        return;  // an unknown mode leaves the screen points as they were
    }
    // Each sample is projected once, all before any cell changes, so a failing projection
    // leaves every cell as it was; a cell's corners are the samples (k, i), (k, i + 1),
    // (k + 1, i + 1) and (k + 1, i). The build made room for the screen points, so this
    // allocates nothing.
    const auto& Vertices = FTrapezes.FVertices;
    auto& Screen = FTrapezes.FVertexScreen;
    Screen.resize(Vertices.size());
    const TView Seen = View();
    try {
        FWorkers->For(Vertices.size(), PassGrain, [&](size_t Begin, size_t End) {
            for (size_t v = Begin; v < End; ++v) {
                TPoint3D Corner = Vertices[v];
                Corner.z = ClampToWater(Corner.z);
                Screen[v] = ScreenPoint(Seen, Corner);
            }
        });
    } catch (...) {
        WriteAlone();
        throw;
    }
    const size_t Length = FTrapezes.FVertexRowLength;
    const TPoint3D Eye = FEye;
    const auto& Ground = FTrapezes.FGround;
    auto& Cells = FTrapezes.FCells;
    FWorkers->For(Cells.size(), PassGrain, [&](size_t Begin, size_t End) {
        for (size_t c = Begin; c < End; ++c) {
            TTrapeze& Cell = Cells[c];
            const size_t First =
                static_cast<size_t>(Cell.Line) * Length + static_cast<size_t>(Cell.Sample);
            Cell.Screen[0] = Screen[First];
            Cell.Screen[1] = Screen[First + 1];
            Cell.Screen[2] = Screen[First + Length + 1];
            Cell.Screen[3] = Screen[First + Length];
            if (WithColors)
                Cell.Color = CellColor(Cell);
            if (WithDistances)
                Cell.Distance = Distance2D(Point3D(Ground[2 * c], Ground[2 * c + 1], 0), Eye);
        }
    });
}

float TGraph3D::TState::ClampToWater(float z) const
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
