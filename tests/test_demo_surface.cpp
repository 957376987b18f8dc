// The demonstration surface: a dome of 88 × 88 samples with a raised round bump, built
// into the main window's plot at start-up.

#include "DemoSurface.h"
#include "support/DemoWindows.h"

#include <gtest/gtest.h>

using namespace graph3d;
using namespace graph3d::platform;

namespace
{

float Base(int i, int j)
{
    return ToSingle(4259.2L - static_cast<Extended>((j - 44) * (j - 44)) -
                    static_cast<Extended>((i - 44) * (i - 44)));
}

TEST(DemoSurface, NamedHeights)
{
    // The dome's peak lies exactly on the bump's rim (d = 968) and gets nothing from it.
    EXPECT_EQ(DemoHeight(44, 44), ToSingle(4259.2L));
    EXPECT_EQ(DemoHeight(0, 0), ToSingle(387.2L));
    EXPECT_EQ(DemoHeight(62, 26), ToSingle(Base(62, 26) + (968.0L - 32) * 5));
}

TEST(DemoSurface, HighestSampleAndLowestSample)
{
    const float highest = DemoHeight(62, 26);
    const float lowest = DemoHeight(0, 0);
    for (int i = 0; i < DemoLineCount; ++i) {
        for (int j = 0; j < DemoSampleCount; ++j) {
            ASSERT_LE(DemoHeight(i, j), highest) << "line " << i << " sample " << j;
            ASSERT_GE(DemoHeight(i, j), lowest) << "line " << i << " sample " << j;
        }
    }
}

TEST(DemoSurface, BumpAddsOnlyInsideItsRim)
{
    struct Case {
        int i, j;
        Extended raise;  // (968 - d) × 5 inside the rim, nothing on or beyond it
    };
    const Case cases[] = {
        {44, 44, 0},        // d = 968: on the rim
        {66, 53, 7 * 5},    // d = 961
        {66, 52, 68 * 5},   // d = 900
        {66, 54, 0},        // d = 1024: outside
        {66, 22, 968 * 5},  // the bump's centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoHeight(c.i, c.j), ToSingle(Base(c.i, c.j) + c.raise))
            << "line " << c.i << " sample " << c.j;
}

TEST(DemoSurface, LineGeometry)
{
    const std::unique_ptr<TGraphLine> line = MakeDemoLine(7);
    EXPECT_EQ(line->GetCount(), 88);
    EXPECT_EQ(line->StartPoint, Point3D(0, 7, 0));
    EXPECT_EQ(line->EndPoint, Point3D(88, 7, 0));
    EXPECT_EQ(line->GetX(87), 88.0f);
    EXPECT_EQ(line->GetY(40), 7.0f);
    for (int j = 0; j < 88; ++j)
        ASSERT_EQ(line->GetValue(j), DemoHeight(7, j));
}

using DemoSurfaceInWindow = DemoWindowsTest;

TEST_F(DemoSurfaceInWindow, StartUpHandsAllLinesToThePlot)
{
    ASSERT_EQ(Graph().LineCount(), 88);
    EXPECT_EQ(Graph().GetLineLength(), 88);
    for (int i : {0, 44, 66, 87}) {
        const TGraphLine& line = Graph().GetLine(i);
        EXPECT_EQ(line.StartPoint, Point3D(0, static_cast<float>(i), 0));
        for (int j = 0; j < 88; ++j)
            ASSERT_EQ(line.GetValue(j), DemoHeight(i, j)) << "line " << i << " sample " << j;
    }
}

}  // namespace
