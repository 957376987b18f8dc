// The data line: construction limits, sample positions and the index checks.

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <functional>

using namespace graph3d;

TEST(GraphLine, RejectsFewerThanTwoSamples)
{
    // One sample is the nearest rejected count: positions are spaced by the distance between the
    // ends over n - 1, which would be zero for it. The message must quote the count as passed,
    // sign included.
    for (int32_t n : {1, 0, -5}) {
        try {
            TGraphLine line(n);
            FAIL() << "no exception for " << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      "Cannot create a TGraphLine with " + std::to_string(n) + " value(s)");
        }
    }
}

TEST(GraphLine, FreshLineRunsAlongXFromZeroToCountMinusOne)
{
    for (int32_t n : {2, 5, 88}) {
        TGraphLine line(n);
        EXPECT_EQ(line.GetCount(), n);
        EXPECT_EQ(line.StartPoint, Point3D(0, 0, 0));
        EXPECT_EQ(line.EndPoint, Point3D(static_cast<float>(n - 1), 0, 0));
        EXPECT_EQ(line.GetX(0), 0.0f);
        EXPECT_EQ(line.GetX(n - 1), static_cast<float>(n - 1));
        // Whole numbers this small are exact in float, so the positions can be compared without a
        // tolerance.
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(line.GetX(i), static_cast<float>(i)) << "sample " << i << " of " << n;
            EXPECT_EQ(line.GetY(i), 0.0f) << "sample " << i << " of " << n;
        }
    }
}

TEST(GraphLine, SamplesAreEvenlySpacedBetweenMovedEnds)
{
    TGraphLine line(88);
    line.StartPoint = Point3D(0, 7, 0);
    line.EndPoint = Point3D(88, 7, 0);
    EXPECT_EQ(line.GetX(0), 0.0f);
    // 88 samples leave 87 gaps, so the step is 88/87, not 1. The quotient is taken in long double
    // and rounded once to float, and the exact comparison lets no further rounding error through.
    EXPECT_EQ(line.GetX(1), static_cast<float>(88.0L / 87));
    EXPECT_EQ(line.GetX(87), 88.0f);
    for (int32_t i = 0; i < 88; ++i)
        EXPECT_EQ(line.GetY(i), 7.0f) << i;
}

TEST(GraphLine, PositionsFollowBothEndsInEveryDirection)
{
    TGraphLine line(5);
    line.StartPoint = Point3D(10, 20, 99);
    line.EndPoint = Point3D(-10, 28, -99);  // z is carried, never used
    // Four gaps divide each distance: x steps by (-10 - 10) / 4 = -5 and y by (28 - 20) / 4 = 2.
    const float xs[] = {10, 5, 0, -5, -10};
    const float ys[] = {20, 22, 24, 26, 28};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(line.GetX(i), xs[i]) << i;
        EXPECT_EQ(line.GetY(i), ys[i]) << i;
    }
}

TEST(GraphLine, ValuesAreStoredPerSample)
{
    TGraphLine line(3);
    line.SetValue(0, 1.5f);
    line.SetValue(1, -2.25f);
    line.SetValue(2, 1e30f);
    EXPECT_EQ(line.GetValue(0), 1.5f);
    EXPECT_EQ(line.GetValue(1), -2.25f);
    EXPECT_EQ(line.GetValue(2), 1e30f);
}

TEST(GraphLine, EveryIndexedOperationChecksBothBoundsAndChangesNothing)
{
    struct Operation {
        const char* Name;
        std::function<void(TGraphLine&, int32_t)> Call;
    };
    const Operation operations[] = {
        {"GetValue", [](TGraphLine& l, int32_t i) { (void)l.GetValue(i); }},
        {"SetValue", [](TGraphLine& l, int32_t i) { l.SetValue(i, 99); }},
        {"GetX", [](TGraphLine& l, int32_t i) { (void)l.GetX(i); }},
        {"GetY", [](TGraphLine& l, int32_t i) { (void)l.GetY(i); }},
    };
    // Index 88 equals the count, so it is the first one past the end; -1 is the nearest below the
    // start.
    for (const Operation& op : operations)
        for (int32_t index : {-1, 88, 1000, INT32_MIN}) {
            TGraphLine line(88);
            // Each sample holds its own index, 0 to 87, so a stray write of SetValue's 99 would
            // show wherever it landed.
            for (int32_t i = 0; i < 88; ++i)
                line.SetValue(i, static_cast<float>(i));
            try {
                op.Call(line, index);
                // Unlike FAIL, this does not leave the test, so the samples are still compared
                // below and the remaining cases run.
                ADD_FAILURE() << op.Name << " accepted " << index;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Index out of bounds: " + std::to_string(index)) << op.Name;
            }
            for (int32_t i = 0; i < 88; ++i)
                EXPECT_EQ(line.GetValue(i), static_cast<float>(i)) << op.Name << " " << index;
        }
}
