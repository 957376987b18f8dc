// The measure of the samples present: without missing samples it is the mesh build's own
// (range, centre, errors); a missing sample (NaN) is left out of the range, the sums and the
// count; no sample or a single one present has no range; and the cells with a missing corner
// are the ones a mesh with holes leaves out.

#include "support/MessageOf.h"

#include "FiniteMeasure.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace graph3d;

namespace
{

// Lines k = 0..Lines-1 from (0, k) to (Length - 1 + k / 3, k × 1.1) with heights from f.
template <typename F>
std::vector<std::unique_ptr<TGraphLine>> MakeLines(int32_t Lines, int32_t Length, F Height)
{
    std::vector<std::unique_ptr<TGraphLine>> v;
    for (int32_t k = 0; k < Lines; ++k) {
        auto Line = std::make_unique<TGraphLine>(Length);
        Line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        Line->EndPoint = Point3D(static_cast<float>(Length - 1) + static_cast<float>(k) / 3,
                                 static_cast<float>(k) * 1.1f, 0);
        for (int32_t i = 0; i < Length; ++i)
            Line->SetValue(i, Height(k, i));
        v.push_back(std::move(Line));
    }
    return v;
}

TFiniteMeasure Measure(const std::vector<std::unique_ptr<TGraphLine>>& Lines)
{
    TFiniteMeasure m;
    for (const auto& Line : Lines) {
        std::vector<float> Xs, Ys, Vs;
        for (int32_t i = 0; i < Line->GetCount(); ++i) {
            Xs.push_back(Line->GetX(i));
            Ys.push_back(Line->GetY(i));
            Vs.push_back(Line->GetValue(i));
        }
        m.TakeLine(Xs.data(), Ys.data(), Vs.data(), Xs.size());
    }
    return m;
}

// The control holding the lines, its mesh built.
std::unique_ptr<TGraph3D> Built(std::vector<std::unique_ptr<TGraphLine>> Lines)
{
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    Graph->SetBounds(0, 0, 200, 150);
    for (auto& Line : Lines)
        Graph->AddLine(std::move(Line));
    Graph->CopyToBitmap(false);
    return Graph;
}

float Normalised(float v, const TFiniteRange& r)
{
    const double Scale = static_cast<double>(100 / (static_cast<long double>(r.Max) - r.Min));
    return static_cast<float>((static_cast<long double>(v) - r.Min) * Scale);
}

}  // namespace

// Heights whose single sums round at every step, on ground positions that do too.
TEST(FiniteMeasure, WithoutMissingSamplesItIsTheMeshBuildsOwn)
{
    auto Height = [](int32_t k, int32_t i) {
        return 387.2f + 0.37f * static_cast<float>(k * i) - 1.3f * static_cast<float>(i);
    };
    const TFiniteMeasure m = Measure(MakeLines(13, 17, Height));
    const auto Graph = Built(MakeLines(13, 17, Height));
    ASSERT_TRUE(Graph->GetMeshBuilt());
    EXPECT_EQ(m.Count, 13 * 17);
    EXPECT_NO_THROW(m.CheckRange());
    EXPECT_EQ(m.Z.Min, Graph->GetFixedZMin());
    EXPECT_EQ(m.Z.Max, Graph->GetFixedZMax());
    const TPoint3D Mean = m.Mean();
    const TPoint3D Centre = Graph->GetCentre();
    EXPECT_EQ(Normalised(Mean.x, m.X), Centre.x);
    EXPECT_EQ(Normalised(Mean.y, m.Y), Centre.y);
    EXPECT_EQ(Normalised(Mean.z, m.Z), Centre.z);
}

TEST(FiniteMeasure, MissingSamplesAreLeftOutOfRangeSumsAndCount)
{
    // 5 × 5 heights k + i, with the highest and the lowest sample missing and one inside.
    auto Height = [](int32_t k, int32_t i) {
        if ((k == 4 && i == 4) || (k == 0 && i == 0) || (k == 2 && i == 2))
            return NAN;
        return static_cast<float>(k + i);
    };
    const TFiniteMeasure m = Measure(MakeLines(5, 5, Height));
    EXPECT_EQ(m.Count, 22);
    EXPECT_EQ(m.Z.Min, 1);
    EXPECT_EQ(m.Z.Max, 7);
    // Sum of k + i over the grid (100) less the three missing (8, 0, 4).
    EXPECT_EQ(m.SumZ, 88);
    // The ground positions of the missing samples are left out too: the last line's last
    // sample lies farthest in x and y; without it, line 3's last is farthest in x and
    // line 4's next to last in y.
    const auto Lines = MakeLines(5, 5, Height);
    const TFiniteMeasure Full = Measure(MakeLines(5, 5, [](int32_t, int32_t) { return 1.0f; }));
    EXPECT_EQ(Full.X.Max, Lines[4]->GetX(4));
    EXPECT_EQ(Full.Y.Max, Lines[4]->GetY(4));
    EXPECT_EQ(m.X.Max, Lines[3]->GetX(4));
    EXPECT_EQ(m.Y.Max, Lines[4]->GetY(3));
    EXPECT_LT(m.X.Max, Full.X.Max);
    EXPECT_LT(m.Y.Max, Full.Y.Max);
    EXPECT_FLOAT_EQ(m.Mean().z, 88.0f / 22);
}

TEST(FiniteMeasure, NoRangeWithoutTwoDifferentSamplesPresent)
{
    const std::string NoRange = "Graph3D.BuildTrapezes: Bad values: no range";
    const TFiniteMeasure None = Measure(MakeLines(3, 4, [](int32_t, int32_t) { return NAN; }));
    EXPECT_EQ(None.Count, 0);
    EXPECT_EQ(MessageOf([&None] { None.CheckRange(); }), NoRange);
    const TFiniteMeasure One = Measure(
        MakeLines(3, 4, [](int32_t k, int32_t i) { return k == 1 && i == 2 ? 5.0f : NAN; }));
    EXPECT_EQ(One.Count, 1);
    EXPECT_EQ(MessageOf([&One] { One.CheckRange(); }), NoRange);
    // Two present, on different lines and samples, with different heights: a range.
    const TFiniteMeasure Two = Measure(MakeLines(3, 4, [](int32_t k, int32_t i) {
        return k == 0 && i == 0 ? 1.0f : k == 2 && i == 3 ? 2.0f : NAN;
    }));
    EXPECT_EQ(MessageOf([&Two] { Two.CheckRange(); }), "no exception");
    // Two present with the same height: no range.
    const TFiniteMeasure Level = Measure(MakeLines(3, 4, [](int32_t k, int32_t i) {
        return (k == 0 && i == 0) || (k == 2 && i == 3) ? 1.0f : NAN;
    }));
    EXPECT_EQ(MessageOf([&Level] { Level.CheckRange(); }), NoRange);
}

// An infinity, or sums that overflow, fail as the mesh build fails on them.
TEST(FiniteMeasure, InfinitiesAndOverflowFailAsTheBuildDoes)
{
    const struct {
        const char* Case;
        float Value;
    } cases[] = {{"infinity", INFINITY}, {"minus infinity", -INFINITY}, {"overflow", 3e38f}};
    for (const auto& c : cases) {
        auto Height = [&c](int32_t k, int32_t i) {
            return (k == 1 && i == 1) || (c.Value == 3e38f && k == 2) ? c.Value : 1.0f + i;
        };
        const std::string Expected = MessageOf([&] { Built(MakeLines(3, 4, Height)); });
        ASSERT_NE(Expected, "no exception") << c.Case;
        EXPECT_EQ(MessageOf([&] { Measure(MakeLines(3, 4, Height)); }), Expected) << c.Case;
    }
}

TEST(FiniteMeasure, CellsWithAMissingCornerAreNotWhole)
{
    // Samples of a 5 × 5 grid, one missing in the middle (line 2, sample 2).
    std::vector<TPoint3D> Grid;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 5; ++i)
            Grid.push_back(Point3D(static_cast<float>(i), static_cast<float>(k),
                                   k == 2 && i == 2 ? NAN : 1.0f));
    size_t Whole = 0;
    std::vector<size_t> PerLine;
    for (size_t k = 0; k + 1 < 5; ++k) {
        PerLine.push_back(WholeCellsBetween(&Grid[k * 5], &Grid[(k + 1) * 5], 5));
        Whole += PerLine.back();
    }
    EXPECT_EQ(PerLine, (std::vector<size_t>{4, 2, 2, 4}));
    EXPECT_EQ(Whole, 12u);
    const TPoint3D a = Point3D(0, 0, 0), m = Point3D(0, 0, NAN);
    EXPECT_TRUE(WholeCell(a, a, a, a));
    EXPECT_FALSE(WholeCell(m, a, a, a));
    EXPECT_FALSE(WholeCell(a, m, a, a));
    EXPECT_FALSE(WholeCell(a, a, m, a));
    EXPECT_FALSE(WholeCell(a, a, a, m));
    // A missing ground position is not a missing sample: only the height marks one.
    EXPECT_TRUE(WholeCell(Point3D(NAN, 0, 0), a, a, a));
}
