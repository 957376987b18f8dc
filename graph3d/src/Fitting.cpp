// Fitting the view: everything drawn around the cube, as the settings show it, handed to the
// fit with the control's own projection.

#include "AxisTicks.h"
#include "Fit.h"
#include "State.h"

#include <algorithm>
#include <vector>

namespace graph3d
{

namespace
{

// The view's angles at any scale, with the normalised origin at (0, 0).
class TViewAtScale final : public TScaledProjection
{
  public:
    explicit TViewAtScale(const TView& View) : FView(View) { FView.Origin = Point(0, 0); }

    TPoint Project(const TPoint3D& P, float ScaleX, float ScaleY) const override
    {
        TView v = FView;
        v.ScaleX = ScaleX;
        v.ScaleY = ScaleY;
        return ScreenPoint(v, P);
    }

  private:
    TView FView;
};

// The pixels from (0, 0) to P, both included.
TRect Span(TPoint P)
{
    return Rect(std::min(0, P.x), std::min(0, P.y), std::max(0, P.x) + 1, std::max(0, P.y) + 1);
}

}  // namespace

void TGraph3D::Fit()
{
    d->Fit();
}

void TGraph3D::TState::Fit()
{
    if (Control.Designing())
        return;
    Recalculate();

    std::vector<TFitElement> Elements;
    for (const float x : {0.0f, 100.0f})
        for (const float y : {0.0f, 100.0f})
            for (const float z : {0.0f, 100.0f})
                Elements.push_back({Point3D(x, y, z)});
    TCanvas& Canvas = Control.Canvas();
    if (FDrawAxes)
        for (const TAxisLine& Line : AxisLines) {
            Elements.push_back({Line.To});
            const std::string* Label = LabelOf(Line.Label);
            if (Label && !Label->empty()) {
                const TPoint Size = Canvas.TextExtent(*Label);
                Elements.push_back({Line.To, Rect(Line.LabelDx, 0, Line.LabelDx + Size.x, Size.y)});
            }
        }
    if (FShowTicks && FMeshBuilt) {
        // The scales come out equal, so the ticks point as they do at equal unit scales.
        TView Unit = View();
        Unit.ScaleX = 1;
        Unit.ScaleY = 1;
        const TAxisTicks Ticks = AxisTicksFor(Unit, FEye, FMeshBox, TCanvasMeasure(Canvas));
        for (const TAxisTick& Tick : Ticks.Ticks) {
            const TTickPlacement Place =
                PlaceTick(Point(0, 0), Tick.Direction, AxisTickLength, AxisTickGap, Tick.LabelSize);
            Elements.push_back({Tick.Anchor, Span(Place.To)});
            Elements.push_back({Tick.Anchor, Place.Label});
        }
    }
    const std::optional<TColorBarLayout> Bar = ColorBar(Canvas);
    const TRect Area = Bar ? Bar->PlotArea : Control.ClientRect();

    const std::optional<TFit> Fitted =
        FitView(TViewAtScale(View()), Elements, Control.Width(), Control.Height(), Area);
    if (!Fitted)
        return;
    FZoomX = Fitted->ZoomX;
    FZoomY = Fitted->ZoomY;
    FScaleX = Fitted->ScaleX;
    FScaleY = Fitted->ScaleY;
    FSizeChanged = true;
    FPan = Point(0, 0);
    FOrigin = Fitted->Origin;
    FPanChanged = true;
}

}  // namespace graph3d
