// Fitting the view: on the control's projection (y first, halves rounded to even), the
// largest zoom keeps the box, its axes and labels inside the area less 4 % on each side,
// touches that margin, keeps the pixel scales equal, centres the picture and stays within the
// zoom's range.

#include "Fit.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace graph3d;

namespace
{

// The control's projection with the origin at (0, 0), from whole-degree angles stored as the
// control stores them (degrees × 0.017453 in single, sine and cosine of the single).
class TViewProjection final : public TScaledProjection
{
  public:
    TViewProjection(int Theta, int Phi)
    {
        const float t = static_cast<float>(Theta * 0.017453L);
        const float p = static_cast<float>(Phi * 0.017453L);
        ct = static_cast<float>(std::cos(static_cast<long double>(t)));
        st = static_cast<float>(std::sin(static_cast<long double>(t)));
        cp = static_cast<float>(std::cos(static_cast<long double>(p)));
        sp = static_cast<float>(std::sin(static_cast<long double>(p)));
    }

    TPoint Project(const TPoint3D& P, float ScaleX, float ScaleY) const override
    {
        const long double x = P.x, y = P.y, z = P.z;
        const long double Up = std::nearbyint((x * ct * sp + y * st * sp + z * cp) * ScaleY);
        const long double Right = std::nearbyint((x * st - y * ct) * ScaleX);
        return Point(static_cast<int32_t>(Right), static_cast<int32_t>(-Up));
    }

  private:
    float ct, st, cp, sp;
};

// What the control draws around its cube: the box's corners, the axes to 110 with the x and y
// labels at their ends and the z label 5 pixels right of its end.
std::vector<TFitElement> BoxWithLabels(int32_t ZLabelWidth = 90)
{
    std::vector<TFitElement> e;
    for (const float x : {0.0f, 100.0f})
        for (const float y : {0.0f, 100.0f})
            for (const float z : {0.0f, 100.0f})
                e.push_back({Point3D(x, y, z)});
    e.push_back({Point3D(110, 0, 0), Rect(0, 0, 8, 13)});
    e.push_back({Point3D(0, 110, 0), Rect(0, 0, 8, 13)});
    e.push_back({Point3D(0, 0, 110), Rect(5, 0, 5 + ZLabelWidth, 13)});
    return e;
}

TRect BoundsAt(const TScaledProjection& View, const std::vector<TFitElement>& Elements,
               const TFit& Fit)
{
    TRect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TFitElement& e : Elements) {
        const TPoint p = View.Project(e.Anchor, Fit.ScaleX, Fit.ScaleY);
        b.left = std::min(b.left, p.x + Fit.Origin.x + e.Extent.left);
        b.top = std::min(b.top, p.y + Fit.Origin.y + e.Extent.top);
        b.right = std::max(b.right, p.x + Fit.Origin.x + e.Extent.right);
        b.bottom = std::max(b.bottom, p.y + Fit.Origin.y + e.Extent.bottom);
    }
    return b;
}

}  // namespace

TEST(Fit, MarginIsFourPercentRoundedUp)
{
    const struct {
        int32_t Length, Margin;
    } cases[] = {{0, 0}, {1, 1}, {25, 1}, {26, 2}, {300, 12}, {333, 14}, {400, 16}, {800, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(FitMargin(c.Length), c.Margin) << c.Length;
}

TEST(Fit, BoxFillsTheAreaLessItsMarginWithEqualScales)
{
    const struct {
        int Theta, Phi;
        int32_t Width, Height;
        TRect Area;
    } cases[] = {
        {60, 330, 400, 300, Rect(0, 0, 400, 300)},
        {40, 330, 400, 300, Rect(0, 0, 400, 300)},
        {60, 330, 800, 300, Rect(0, 0, 800, 300)},  // wide: the height decides
        {40, 330, 800, 300, Rect(0, 0, 800, 300)},
        {60, 330, 300, 800, Rect(0, 0, 300, 800)},  // tall: the width decides
        {125, 20, 640, 480, Rect(0, 0, 640, 480)},
        {60, 330, 333, 251, Rect(0, 0, 333, 251)},
        {60, 330, 2000, 1500, Rect(0, 0, 2000, 1500)},
        // Left of a colour bar: the zoom still counts from the control's size.
        {60, 330, 800, 300, Rect(0, 0, 690, 300)},
        {60, 330, 800, 300, Rect(20, 10, 620, 290)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "theta " << c.Theta << ", phi " << c.Phi << ", "
                                          << c.Width << " x " << c.Height);
        const TViewProjection View(c.Theta, c.Phi);
        const std::vector<TFitElement> Elements = BoxWithLabels();
        const std::optional<TFit> Fit = FitView(View, Elements, c.Width, c.Height, c.Area);
        ASSERT_TRUE(Fit);
        EXPECT_TRUE(Fit->Fits);
        EXPECT_EQ(Fit->ScaleX, Fit->ScaleY);
        EXPECT_EQ(Fit->ScaleX, ScaleFor(c.Width, Fit->ZoomX));
        EXPECT_EQ(Fit->ScaleY, ScaleFor(c.Height, Fit->ZoomY));
        EXPECT_GE(Fit->ZoomX, SmallestZoom());
        EXPECT_LE(Fit->ZoomX, LargestZoom());
        EXPECT_GE(Fit->ZoomY, SmallestZoom());
        EXPECT_LE(Fit->ZoomY, LargestZoom());

        const TRect b = BoundsAt(View, Elements, *Fit);
        EXPECT_EQ(b, Fit->Bounds);
        const int32_t mx = FitMargin(c.Area.Width()), my = FitMargin(c.Area.Height());
        const int32_t Left = b.left - (c.Area.left + mx), Right = (c.Area.right - mx) - b.right;
        const int32_t Top = b.top - (c.Area.top + my), Bottom = (c.Area.bottom - my) - b.bottom;
        EXPECT_GE(Left, 0);
        EXPECT_GE(Right, 0);
        EXPECT_GE(Top, 0);
        EXPECT_GE(Bottom, 0);
        // As large as it goes: it touches the margin within 2 pixels on one side, and it is
        // centred, so on the opposite side too.
        EXPECT_TRUE(std::max(Left, Right) <= 2 || std::max(Top, Bottom) <= 2)
            << Left << " " << Right << " " << Top << " " << Bottom;
        EXPECT_LE(std::abs(Left - Right), 1);
        EXPECT_LE(std::abs(Top - Bottom), 1);
    }
}

// A picture the largest zoom leaves small takes that zoom; one the smallest zoom leaves too
// large takes that one, still centred and with equal scales, and says that it does not fit.
TEST(Fit, ZoomStaysWithinItsRange)
{
    const TViewProjection View(60, 330);
    const std::vector<TFitElement> Dot{{Point3D(50, 50, 50), Rect(-2, -2, 3, 3)}};
    const std::optional<TFit> Small = FitView(View, Dot, 400, 300, Rect(0, 0, 400, 300));
    ASSERT_TRUE(Small);
    EXPECT_TRUE(Small->Fits);
    // The height's limit is the lower one: 300 × 3 ÷ 100 = 9 pixels per unit on both sides.
    EXPECT_EQ(Small->ZoomY, LargestZoom());
    EXPECT_EQ(Small->ScaleX, 9.0f);
    EXPECT_EQ(Small->ScaleY, 9.0f);
    const TRect& b = Small->Bounds;
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 5);
    EXPECT_LE(std::abs((b.left - 16) - (384 - b.right)), 1);
    EXPECT_LE(std::abs((b.top - 12) - (288 - b.bottom)), 1);

    const std::vector<TFitElement> Huge = BoxWithLabels(2000);
    const std::optional<TFit> Large = FitView(View, Huge, 400, 300, Rect(0, 0, 400, 300));
    ASSERT_TRUE(Large);
    EXPECT_FALSE(Large->Fits);
    // The width's limit is the higher one: 400 × 0.1 ÷ 100 = 0.4 pixels per unit, or the
    // nearest scale above it that both sides reach exactly.
    EXPECT_NEAR(Large->ZoomX, SmallestZoom(), 1e-6f);
    EXPECT_GE(Large->ZoomX, SmallestZoom());
    EXPECT_EQ(Large->ScaleX, Large->ScaleY);
    EXPECT_NEAR(Large->ScaleX, 0.4f, 1e-6f);
    EXPECT_LE(std::abs((Large->Bounds.left - 16) - (384 - Large->Bounds.right)), 1);
}

// More than 30 times wider than high, no zoom pair gives equal scales: each zoom takes the
// limit nearest to equal.
TEST(Fit, AStripTooWideForEqualScalesTakesTheNearestLimits)
{
    const TViewProjection View(60, 330);
    const std::vector<TFitElement> Dot{{Point3D(50, 50, 50)}};
    const std::optional<TFit> Fit = FitView(View, Dot, 4000, 100, Rect(0, 0, 4000, 100));
    ASSERT_TRUE(Fit);
    EXPECT_EQ(Fit->ZoomX, SmallestZoom());
    EXPECT_EQ(Fit->ZoomY, LargestZoom());
}

TEST(Fit, NothingToFitGivesNoFit)
{
    const TViewProjection View(60, 330);
    const std::vector<TFitElement> Elements = BoxWithLabels();
    EXPECT_FALSE(FitView(View, {}, 400, 300, Rect(0, 0, 400, 300)));
    EXPECT_FALSE(FitView(View, Elements, 0, 300, Rect(0, 0, 400, 300)));
    EXPECT_FALSE(FitView(View, Elements, 400, 300, Rect(0, 0, 1, 1)));
    EXPECT_FALSE(FitView(View, Elements, 400, 300, Rect(10, 10, 10, 300)));
}
