// The control core: construction with every default, the store of data lines, and
// message dispatch.

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Application.h>

#include "Memory.h"
#include "State.h"
#include "Workers.h"

#include <algorithm>

namespace graph3d
{

TGraph3D::TState::TState(TGraph3D& AControl)
    : Control(AControl), FWorkers(std::make_unique<TWorkers>(DefaultThreadCount()))
{
    FOrigin = Point(Control.Width() / 2, Control.Height() / 2);
    for (size_t k = 0; k < FIsodoses.size(); ++k) {
        const auto band = static_cast<uint32_t>(k);
        FIsodoses[k].Percentage = ToSingle(static_cast<Extended>(band) * 30 / 10 + 70);
        FIsodoses[k].Color = RGB(25 * (band + 1), 0, 0);
    }
    FIsodoses[9].Color = clYellow;
}

TGraph3D::TGraph3D(TComponent* AOwner)
    : TCustomControl(AOwner, 100, 100), d(std::make_unique<TState>(*this))
{
    SetTheta(60);
    SetPhi(330);
    SetPan(Point(0, -Height() / 10));
    d->FEye = Point3D(1, 1, 1);
    SetMouseControl(mcNone);
}

TGraph3D::~TGraph3D()
{
    *d->FAlive = false;
    if (d->FScrolling) {
        try {
            StopScrolling();
        } catch (...) {
            // No exception leaves a destructor: a failing stop handler is reported as the
            // application reports one, after the host has let go of the control, so that no
            // event of the error box's reaches it half destroyed.
            SetParent(nullptr);
            ShowCurrentException();
        }
    }
    ClearAll();
}

void TGraph3D::AddLine(std::unique_ptr<TGraphLine>&& Line)
{
    auto& Lines = d->FLines;
    if (!Line)
        throw Exception("Given line does not exist");
    if (Line->GetCount() != d->FLineLength && !Lines.empty())
        throw Exception("Given line does not match: wrong length");
    const int32_t length = Line->GetCount();
    // The room is made first, so that the line stays with the caller when there is none.
    if (Lines.size() == Lines.capacity())
        graph3d::OrNotEnoughMemory(
            [&Lines] { Lines.reserve(std::max<size_t>(2 * Lines.size(), 4)); },
            [&Lines] {
                return "Graph3D.AddLine: Not enough memory for " +
                       IntToStr(static_cast<int64_t>(Lines.size()) + 1) + " lines";
            });
    Lines.push_back(std::move(Line));
    d->FLineLength = length;
    d->FMeshBuilt = false;
}

int32_t TGraph3D::LineCount() const
{
    return static_cast<int32_t>(d->FLines.size());
}

int32_t TGraph3D::GetLineLength() const
{
    return d->FLineLength;
}

int32_t TGraph3D::GetThreadCount() const
{
    return d->FWorkers->Count();
}

void TGraph3D::SetThreadCount(int32_t Value)
{
    Value = std::max(Value, 1);
    if (Value != d->FWorkers->Count())
        d->FWorkers = std::make_unique<TWorkers>(Value);
}

const TGraphLine& TGraph3D::GetLine(int32_t Index) const
{
    if (Index < 0 || Index >= LineCount())
        throw Exception("Index out of bounds: " + IntToStr(Index));
    return *d->FLines[static_cast<size_t>(Index)];
}

void TGraph3D::FreeLines()
{
    graph3d::Release(d->FLines);
}

void TGraph3D::ClearAll()
{
    FreeLines();
    d->FreeTrapezes();
}

void TGraph3D::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        d->WMSize(Message);
        break;
    case WM_LBUTTONDOWN:
        d->WMLButtonDown(Message);
        break;
    case WM_MOUSEMOVE:
        d->WMMouseMove(Message);
        break;
    case WM_LBUTTONUP:
    case CM_MOUSELEAVE:
        d->WMLButtonUp(Message);
        break;
    default:
        TCustomControl::WndProc(Message);
    }
}

bool TGraph3D::TState::Fire(const TNotifyEvent& Event, TControlNotification Notification)
{
    const std::shared_ptr<const bool> Alive = FAlive;
    if (Event) {
        Event(&Control);
        if (!*Alive)
            return false;
    }
    Control.NotifyHost(Notification);
    return *Alive;
}

}  // namespace graph3d
