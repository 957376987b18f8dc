// The control core: construction with every default, the store of data lines, and
// message dispatch.

#include <graph3d/Graph3D.h>

#include "CellStore.h"
#include "Workers.h"

#include <algorithm>

namespace graph3d {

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
    if (FScrolling)
        StopScrolling();
    ClearAll();
}

void TGraph3D::AddLine(std::unique_ptr<TGraphLine>&& Line)
{
    if (!Line)
        throw Exception("Given line does not exist");
    if (Line->GetCount() != FLineLength && !FLines.empty())
        throw Exception("Given line does not match: wrong length");
    const int32_t length = Line->GetCount();
    FLines.push_back(std::move(Line));  // may throw; the line then stays with the caller
    FLineLength = length;
    FMeshBuilt = false;
}

int32_t TGraph3D::GetThreadCount() const { return FWorkers->Count(); }

void TGraph3D::SetThreadCount(int32_t Value)
{
    Value = std::max(Value, 1);
    if (Value != FWorkers->Count())
        FWorkers = std::make_unique<TWorkers>(Value);
}

void TGraph3D::FreeLines() { FLines.clear(); }

void TGraph3D::FreeTrapezes()
{
    FTrapezes->Clear();
    FTrapezes->FVertices.clear();
}

TTrapezeRange TGraph3D::GetTrapezes() const { return FTrapezes->DepthView(); }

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

}  // namespace graph3d
