// The control core: construction with every default, the store of data lines, and
// message dispatch.

#include <graph3d/Graph3D.h>
#include <graph3d/platform/Application.h>

#include "CellStore.h"
#include "Memory.h"
#include "Workers.h"

#include <algorithm>

namespace graph3d
{

TGraph3D::TGraph3D(TComponent* AOwner)
    : TCustomControl(AOwner, 100, 100), FTrapezes(std::make_unique<TCellStore>()),
      FWorkers(std::make_unique<TWorkers>(DefaultThreadCount())),
      // The labels are constructed here rather than assigned in the body: g++ 12 reports a
      // false -Wrestrict for assigning short literals to strings in optimised builds.
      FLabelX("X"), FLabelY("Y"), FLabelZ("Val"), FLabelZBase("Val")
{
    FMeshBuilt = false;
    FShowFrame = true;

    FOrigin = Point(Width() / 2, Height() / 2);
    FCentre = Point3D(0, 0, 0);
    FLineLength = 50;
    FScaleX = 0.5f;
    FScaleY = 0.5f;
    FUseColors = false;
    FDrawHiddenLines = true;
    FDrawAxes = true;
    FDataColor = clBlack;
    FAxesColor = clBlue;

    SetTheta(60);
    SetPhi(330);
    SetPan(Point(0, -Height() / 10));
    FEye = Point3D(1, 1, 1);

    FCaption.clear();

    FZoomX = 0.55f;
    FZoomY = 0.55f;
    FViewPercentage = 100;
    FFirstLine = -10;
    FLastLine = -9;

    FScrolling = false;
    FScrollInterrupted = false;
    FScrollIndex = 0;
    FScrollSpeed = 0;
    FIncrementalScroll = true;

    SetMouseControl(mcNone);
    FLastMouse = Point(0, 0);
    FMouseDown = false;

    for (size_t k = 0; k < FIsodoses.size(); ++k) {
        const auto band = static_cast<uint32_t>(k);
        FIsodoses[k].Percentage = ToSingle(static_cast<Extended>(band) * 30 / 10 + 70);
        FIsodoses[k].Color = RGB(25 * (band + 1), 0, 0);
    }
    FIsodoses[9].Color = clYellow;

    FWaterLevel = 95.0f;
    FWaterMode = wmNone;
}

TGraph3D::~TGraph3D()
{
    *FAlive = false;
    if (FScrolling) {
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
    if (!Line)
        throw Exception("Given line does not exist");
    if (Line->GetCount() != FLineLength && !FLines.empty())
        throw Exception("Given line does not match: wrong length");
    const int32_t length = Line->GetCount();
    // The room is made first, so that the line stays with the caller when there is none.
    if (FLines.size() == FLines.capacity())
        graph3d::OrNotEnoughMemory(
            [this] { FLines.reserve(std::max<size_t>(2 * FLines.size(), 4)); },
            [this] {
                return "Graph3D.AddLine: Not enough memory for " +
                       IntToStr(static_cast<int64_t>(FLines.size()) + 1) + " lines";
            });
    FLines.push_back(std::move(Line));
    FLineLength = length;
    FMeshBuilt = false;
}

int32_t TGraph3D::GetThreadCount() const
{
    return FWorkers->Count();
}

void TGraph3D::SetThreadCount(int32_t Value)
{
    Value = std::max(Value, 1);
    if (Value != FWorkers->Count())
        FWorkers = std::make_unique<TWorkers>(Value);
}

const TGraphLine& TGraph3D::GetLine(int32_t Index) const
{
    if (Index < 0 || Index >= LineCount())
        throw Exception("Index out of bounds: " + IntToStr(Index));
    return *FLines[static_cast<size_t>(Index)];
}

void TGraph3D::FreeLines()
{
    graph3d::Release(FLines);
}

void TGraph3D::FreeTrapezes()
{
    FTrapezes->Clear();
}

TTrapezeRange TGraph3D::GetTrapezes() const
{
    return FTrapezes->DepthView();
}

void TGraph3D::ClearAll()
{
    FreeLines();
    FreeTrapezes();
}

void TGraph3D::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        WMSize(Message);
        break;
    case WM_LBUTTONDOWN:
        WMLButtonDown(Message);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        break;
    case WM_LBUTTONUP:
    case CM_MOUSELEAVE:
        WMLButtonUp(Message);
        break;
    default:
        TCustomControl::WndProc(Message);
    }
}

bool TGraph3D::Fire(const TNotifyEvent& Event, TControlNotification Notification)
{
    const std::shared_ptr<const bool> Alive = FAlive;
    if (Event) {
        Event(this);
        if (!*Alive)
            return false;
    }
    NotifyHost(Notification);
    return *Alive;
}

}  // namespace graph3d
