// Tick values: 4 to 8 values at 1-2-5 steps inside a range, their compact labels, tick marks
// pointing away from the box with their labels beyond them, and labels left out in turn
// until none touches another.

#include "support/MessageOf.h"

#include "Ticks.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

std::vector<double> Values(const TTicks& Ticks)
{
    std::vector<double> v;
    for (size_t i = 0; i < Ticks.size(); ++i)
        v.push_back(Ticks.Value(i));
    return v;
}

std::vector<std::string> Labels(const TTicks& Ticks)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < Ticks.size(); ++i)
        v.push_back(TickLabel(Ticks, i));
    return v;
}

// The labels are written with a point, whatever the machine's locale.
class Ticks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Saved = DecimalSeparator();
        SetDecimalSeparator(".");
    }
    void TearDown() override { SetDecimalSeparator(Saved); }
    std::string Saved;
};

}  // namespace

TEST_F(Ticks, RangesGetRoundStepsWithTheirLabels)
{
    const struct {
        float Low, High;
        double Step;
        std::vector<std::string> Labels;
    } cases[] = {
        {0, 10, 2, {"0", "2", "4", "6", "8", "10"}},
        {10, 0, 2, {"0", "2", "4", "6", "8", "10"}},  // either end may come first
        {-1437, 2205, 500, {"-1000", "-500", "0", "500", "1000", "1500", "2000"}},
        {0, 88, 20, {"0", "20", "40", "60", "80"}},
        {0, 87, 20, {"0", "20", "40", "60", "80"}},
        {387.2f, 8000, 1000, {"1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000"}},
        {0, 1, 0.2, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {0.001f,
         0.0045f,
         0.0005,
         {"0.001", "0.0015", "0.002", "0.0025", "0.003", "0.0035", "0.004", "0.0045"}},
        {-3, 3, 1, {"-3", "-2", "-1", "0", "1", "2", "3"}},
        {0, 100000, 20000, {"0", "2E4", "4E4", "6E4", "8E4", "1E5"}},
        {1e-6f, 5e-6f, 1e-6, {"1E-6", "2E-6", "3E-6", "4E-6", "5E-6"}},
        // Just below four steps of 5 and above eight of 2: steps of 2.5.
        {0.1f, 18.1f, 2.5, {"2.5", "5", "7.5", "10", "12.5", "15", "17.5"}},
        {-9.5f, 9.5f, 2.5, {"-7.5", "-5", "-2.5", "0", "2.5", "5", "7.5"}},
        // Far from zero for their width: more than four digits where the ticks have them.
        {1000, 1001.1f, 0.2, {"1000", "1000.2", "1000.4", "1000.6", "1000.8", "1001"}},
        {123400,
         123700,
         50,
         {"1.234E5", "1.2345E5", "1.235E5", "1.2355E5", "1.236E5", "1.2365E5", "1.237E5"}},
    };
    for (const auto& c : cases) {
        const TTicks t = NiceTicks(c.Low, c.High);
        EXPECT_DOUBLE_EQ(t.Step, c.Step) << c.Low << ".." << c.High;
        EXPECT_EQ(Labels(t), c.Labels) << c.Low << ".." << c.High;
    }
    EXPECT_EQ(Values(NiceTicks(0, 10)), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(Values(NiceTicks(-1437, 2205)),
              (std::vector<double>{-1000, -500, 0, 500, 1000, 1500, 2000}));
}

// An end rounded in single precision a hair inside the round value keeps its tick.
TEST_F(Ticks, AnEndJustInsideARoundValueKeepsItsTick)
{
    const float JustBelowTen = std::nextafter(10.0f, 0.0f);
    EXPECT_EQ(Labels(NiceTicks(0, JustBelowTen)),
              (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
    const float JustAboveZero = std::nextafter(0.0f, 1.0f);
    EXPECT_EQ(Labels(NiceTicks(JustAboveZero, 10)).front(), "0");
    // A value clearly outside stays out.
    EXPECT_EQ(Labels(NiceTicks(0, 9.99f)).back(), "8");
}

// Every range, however placed and scaled, gets 4 to 8 ticks inside it (within a millionth of
// its width), evenly spaced at 1, 2, 2.5 or 5 times a power of ten.
TEST_F(Ticks, EveryRangeGetsFourToEightTicksInsideIt)
{
    for (int e = -30; e <= 30; e += 3)
        for (const double Width : {1.0, 1.13, 1.5, 1.99, 2.0, 2.4, 3.3, 3.99, 4.0, 5.3, 7.7, 9.9})
            for (const double Offset : {0.0, 0.07, -0.5, 0.33, 12.0, -3.7}) {
                const double Scale = std::pow(10.0, e);
                const auto Low = static_cast<float>(Offset * Scale);
                const auto High = static_cast<float>((Offset + Width) * Scale);
                const TTicks t = NiceTicks(Low, High);
                ASSERT_GE(t.size(), 4u) << Low << ".." << High;
                ASSERT_LE(t.size(), 8u) << Low << ".." << High;
                const double Slack = (static_cast<double>(High) - Low) * 1e-6;
                EXPECT_GE(t.Value(0), Low - Slack) << Low << ".." << High;
                EXPECT_LE(t.Value(t.size() - 1), High + Slack) << Low << ".." << High;
                for (size_t i = 1; i < t.size(); ++i)
                    EXPECT_EQ(t.Multiples[i] - t.Multiples[i - 1], t.Multiples[1] - t.Multiples[0]);
                const double Mantissa = t.Step / std::pow(10.0, std::floor(std::log10(t.Step)));
                EXPECT_TRUE(std::fabs(Mantissa - 1) < 1e-9 || std::fabs(Mantissa - 2) < 1e-9 ||
                            std::fabs(Mantissa - 2.5) < 1e-9 || std::fabs(Mantissa - 5) < 1e-9)
                    << t.Step;
            }
}

TEST_F(Ticks, ARangeOfOneValueHasNoTicksAndNoNumberFails)
{
    EXPECT_EQ(NiceTicks(5, 5).size(), 0u);
    EXPECT_EQ(NiceTicks(0, 0).size(), 0u);
    EXPECT_EQ(MessageOf([] { NiceTicks(NAN, 1); }), "Invalid floating point operation");
    EXPECT_EQ(MessageOf([] { NiceTicks(0, INFINITY); }), "Invalid floating point operation");
    // The whole single range still has its ticks.
    const TTicks Widest = NiceTicks(-3.4e38f, 3.4e38f);
    EXPECT_GE(Widest.size(), 4u);
    EXPECT_EQ(TickLabel(Widest, 0), "-3E38");
}

TEST_F(Ticks, LabelsUseTheLocalesDecimalSeparator)
{
    SetDecimalSeparator(",");
    EXPECT_EQ(Labels(NiceTicks(0, 1)),
              (std::vector<std::string>{"0", "0,2", "0,4", "0,6", "0,8", "1"}));
}

TEST(TickDirection, PointsAwayFromTheBoxAcrossTheAxis)
{
    const struct {
        TScreenVector Axis, Outward, ToCentre;
        TScreenVector Expected;
    } cases[] = {
        // Outward straight across a horizontal axis: kept.
        {{10, 0}, {0, 3}, {0, -5}, {0, 1}},
        // Outward partly along the axis: only its part across is kept.
        {{10, 0}, {4, 3}, {0, -5}, {0, 1}},
        {{0, -10}, {-2, -7}, {9, 0}, {-1, 0}},
        // Outward (nearly) along the axis: the side away from the box's centre.
        {{10, 0}, {5, 0}, {0, -5}, {0, 1}},
        {{10, 0}, {5, 0.1L}, {0, 5}, {0, -1}},
        {{10, 0}, {0, 0}, {0, 5}, {0, -1}},
        // No axis to speak of: outward itself, or the left.
        {{0, 0}, {3, 4}, {1, 1}, {0.6L, 0.8L}},
        {{0, 0}, {0, 0}, {1, 1}, {-1, 0}},
    };
    for (const auto& c : cases) {
        const TScreenVector d = TickDirection(c.Axis, c.Outward, c.ToCentre);
        EXPECT_NEAR(d.x, c.Expected.x, 1e-12) << c.Outward.x << ", " << c.Outward.y;
        EXPECT_NEAR(d.y, c.Expected.y, 1e-12) << c.Outward.x << ", " << c.Outward.y;
    }
}

// The label lies wholly beyond the gap along the direction's larger part, centred where the
// tick points straight across: right of a tick to the right, above one pointing up.
TEST(TickDirection, LabelsGoBeyondTheTickOnItsSide)
{
    const TPoint Size{30, 12};
    const struct {
        TScreenVector Direction;
        TPoint To;
        TRect Label;
    } cases[] = {
        {{1, 0}, {104, 50}, Rect(107, 44, 137, 56)},
        {{-1, 0}, {96, 50}, Rect(63, 44, 93, 56)},
        {{0, 1}, {100, 54}, Rect(85, 57, 115, 69)},
        {{0, -1}, {100, 46}, Rect(85, 31, 115, 43)},
        // Diagonal down and right: the label's top-left corner at the point beyond the gap.
        {{std::sqrt(0.5L), std::sqrt(0.5L)}, {103, 53}, Rect(105, 55, 135, 67)},
    };
    for (const auto& c : cases) {
        const TTickPlacement p = PlaceTick(Point(100, 50), c.Direction, 4, 3, Size);
        EXPECT_EQ(p.From, Point(100, 50));
        EXPECT_EQ(p.To, c.To) << c.Direction.x << ", " << c.Direction.y;
        EXPECT_EQ(p.Label, c.Label) << c.Direction.x << ", " << c.Direction.y;
    }
    // Turning the direction all the way round never lets the label reach the tick's end.
    for (int a = 0; a < 360; ++a) {
        const long double r = a * 3.141592653589793238L / 180;
        const TTickPlacement p = PlaceTick(Point(0, 0), {std::cos(r), std::sin(r)}, 4, 3, Size);
        EXPECT_FALSE(p.Label.left <= p.To.x && p.To.x < p.Label.right && p.Label.top <= p.To.y &&
                     p.To.y < p.Label.bottom)
            << a;
    }
}

TEST(LabelStride, EveryOtherLabelIsDroppedUntilNoneTouch)
{
    auto Row = [](int Count, int Pitch, int Width) {
        std::vector<TRect> r;
        for (int i = 0; i < Count; ++i)
            r.push_back(Rect(i * Pitch, 0, i * Pitch + Width, 12));
        return r;
    };
    const struct {
        std::vector<TRect> Labels;
        size_t Stride;
    } cases[] = {
        {{}, 1},
        {Row(1, 0, 30), 1},
        {Row(6, 40, 30), 1},  // ten pixels apart
        {Row(6, 31, 30), 1},  // one pixel apart
        {Row(6, 30, 30), 2},  // side by side: touching
        {Row(6, 20, 30), 2},  // overlapping, clear at every other
        {Row(6, 10, 30), 4},  // every other still overlaps
        {Row(8, 4, 30), 8},
        {Row(3, 1, 30), 4},  // only the first is left
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelStride(c.Labels), c.Stride) << c.Labels.size();
    // Labels apart across but overlapping down (one above the other) touch too.
    const std::vector<TRect> Column{Rect(0, 0, 30, 12), Rect(0, 10, 30, 22), Rect(0, 20, 30, 32)};
    EXPECT_EQ(LabelStride(Column), 2u);
    // Not only neighbours: a label folded back onto the first counts.
    const std::vector<TRect> Folded{Rect(0, 0, 30, 12), Rect(100, 0, 130, 12), Rect(10, 0, 40, 12)};
    EXPECT_EQ(LabelStride(Folded), 4u);
}
