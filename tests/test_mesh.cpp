// The trapeze mesh: normalisation, cell order and corners, the centre, the z label with
// the height range, fixed ranges, and builds that fail without leaving anything half-built.

#include "Inspector.h"
#include "support/DemoGraph.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>

using namespace graph3d;

// The address and thread sanitizers' allocators end the process when an allocation fails
// instead of throwing std::bad_alloc, so running out of memory cannot be tested under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GRAPH3D_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature, so it sets the macro here. The macro takes
// the out-of-memory death test at the end out of the build.
#define GRAPH3D_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace
{

// NaN and Inf spoil heights, ground positions and fixed bounds in the failing builds further down,
// where a NaN must be reported as an invalid operation and an infinity as an overflow.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A raw coordinate mapped like the mesh does: (v - min) × (100 ÷ range held in double).
float Normalised(long double v, long double min, long double range)
{
    // The factor is rounded to double before the multiplication, and the product to single only at
    // the end. The tests compare with EXPECT_EQ, so rounding in another order could miss by a last
    // bit. A height of 5 in the range 0 to 10 gives 5 × 10 = 50.
    return static_cast<float>((v - min) * static_cast<double>(100.0L / range));
}

// Tests that run several cases create a graph of their own for each case, so that a recorded
// range, label or centre cannot carry over from one to the next; the others share this fixture's
// Graph.
class Mesh : public ::testing::Test
{
  protected:
    // Labels such as "Val (3.2 Pi)" are compared as text, so the decimal separator must be a point
    // whatever was set before.
    void SetUp() override { SetDecimalSeparator("."); }
    TGraph3D Graph{nullptr};
};

}  // namespace

// A cell spans two neighbouring lines, so neither an empty graph nor a single line of three
// samples yields one. That is not an error: the build returns normally, reports the mesh as
// unbuilt and puts no range in the label.
TEST_F(Mesh, FewerThanTwoLinesGiveAnEmptyUnbuiltMeshWithoutError)
{
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_TRUE(Graph.GetTrapezes().empty());
    EXPECT_FALSE(Graph.GetMeshBuilt());

    Graph.AddLine(LineOfHeights(0, {1, 2, 3}));
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_TRUE(Graph.GetTrapezes().empty());
    EXPECT_FALSE(Graph.GetMeshBuilt());
    EXPECT_EQ(Graph.GetLastLine(), -9);
    EXPECT_EQ(Graph.GetLabelZ(), "Val");
}

TEST_F(Mesh, OneCellHasItsCornersInOutlineOrderAndItsCentroid)
{
    Graph.AddLine(LineOfHeights(0, {0, 10}));
    Graph.AddLine(LineOfHeights(1, {10, 0}));
    TGraph3DInspector(Graph).BuildTrapezes();

    ASSERT_EQ(Graph.GetTrapezes().size(), 1u);
    const TTrapeze& cell = Graph.GetTrapezes()[0];
    EXPECT_EQ(cell.Line, 0);
    EXPECT_EQ(cell.Corners[0], Point3D(0, 0, 0));
    EXPECT_EQ(cell.Corners[1], Point3D(100, 0, 100));
    EXPECT_EQ(cell.Corners[2], Point3D(100, 100, 0));
    EXPECT_EQ(cell.Corners[3], Point3D(0, 100, 100));
    EXPECT_EQ(cell.Centroid, Point3D(50, 50, 50));
    EXPECT_EQ(Graph.GetCentre(), Point3D(50, 50, 50));
    EXPECT_TRUE(Graph.GetMeshBuilt());
    EXPECT_EQ(Graph.GetLastLine(), 1);
    EXPECT_EQ(Graph.GetFirstLine(), -10);
    // The label names the height range divided by pi, to two significant digits: 10 ÷ 3.14159 =
    // 3.18, written 3.2.
    EXPECT_EQ(Graph.GetLabelZ(), "Val (3.2 Pi)");
    // Without a fixed scale the build writes the range it found into the fixed bounds. Switching
    // the fixed scale on later relies on this.
    EXPECT_EQ(Graph.GetFixedZMin(), 0.0f);
    EXPECT_EQ(Graph.GetFixedZMax(), 10.0f);
}

TEST_F(Mesh, CellsAreStoredLineByLineAndSampleBySample)
{
    // Three lines of five samples at x = 0..4 and y = 0, 1, 2; height = 10 × line + sample.
    for (int k = 0; k < 3; ++k) {
        const float b = 10.0f * static_cast<float>(k);
        Graph.AddLine(LineOfHeights(static_cast<float>(k), {b, b + 1, b + 2, b + 3, b + 4}));
    }
    TGraph3DInspector(Graph).BuildTrapezes();

    ASSERT_EQ(Graph.GetTrapezes().size(), 8u);
    // Gives the expected corner for sample i of line k. The ranges are those of the whole data: 4
    // in x, 2 in y, and 24 in height, from 0 to 10 × 2 + 4.
    auto grid = [](int k, int i) {
        return Point3D(Normalised(i, 0, 4), Normalised(k, 0, 2), Normalised(10 * k + i, 0, 24));
    };
    for (size_t n = 0; n < 8; ++n) {
        const int k = static_cast<int>(n / 4), i = static_cast<int>(n % 4);
        const TTrapeze& cell = Graph.GetTrapezes()[n];
        EXPECT_EQ(cell.Line, k) << n;
        EXPECT_EQ(cell.Corners[0], grid(k, i)) << n;
        EXPECT_EQ(cell.Corners[1], grid(k, i + 1)) << n;
        EXPECT_EQ(cell.Corners[2], grid(k + 1, i + 1)) << n;
        EXPECT_EQ(cell.Corners[3], grid(k + 1, i)) << n;
    }
    // The last line is the index of the last data line, one more than the Line of the last row of
    // cells.
    EXPECT_EQ(Graph.GetLastLine(), 2);
}

// The 7569 cells are 87 × 87, which takes 88 lines of 88 samples.
TEST_F(Mesh, DemonstrationSurface)
{
    AddDemoSurface(Graph);
    TGraph3DInspector(Graph).BuildTrapezes();

    const TTrapezeRange cells = Graph.GetTrapezes();
    ASSERT_EQ(cells.size(), 7569u);
    EXPECT_TRUE(Graph.GetMeshBuilt());
    EXPECT_EQ(Graph.GetLastLine(), 87);
    EXPECT_EQ(Graph.GetLabelZ(), "Val (2.5E3 Pi)");

    // The height range found is recorded: 387.2 at sample 0 of line 0 up to sample 26 of line 62.
    EXPECT_EQ(Graph.GetFixedZMin(), 387.2f);
    EXPECT_EQ(Graph.GetFixedZMax(), DemoHeight(62, 26));
    const TTrapeze& peak = cells[62 * 87 + 26];
    EXPECT_EQ(peak.Corners[0].z, 100.0f);
    EXPECT_EQ(cells[0].get().Corners[0], Point3D(0, 0, 0));

    // x runs from 0 to 88 and y from 0 to 87, both onto 0..100.
    EXPECT_EQ(cells[0].get().Corners[1].x, Normalised(static_cast<float>(88.0L / 87), 0, 88));
    EXPECT_EQ(cells[0].get().Corners[3].y, Normalised(1, 0, 87));
    EXPECT_EQ(cells.back().get().Corners[2].x, 100.0f);
    EXPECT_EQ(cells.back().get().Corners[2].y, 100.0f);

    const TPoint3D centre = Graph.GetCentre();
    // The centre is checked only to within 0.01, whereas the corners above must match exactly.
    EXPECT_NEAR(centre.x, 50, 0.01);
    EXPECT_NEAR(centre.y, 50, 0.01);
    EXPECT_NEAR(centre.z, 43.77, 0.01);
}

// Every centroid is (corner 1 + corner 2 + corner 3 + corner 0) ÷ 4 summed in extended
// precision and stored single, whatever shortcut the build takes: heights from 0 up over
// thirty decades, so that some rows' corners span far more than double precision holds and
// others little, built with one thread and with several.
TEST_F(Mesh, EveryCentroidIsTheExtendedMeanOfItsCorners)
{
    // The fixed seed makes the heights repeatable with the same C library. It is set once, before
    // the loop, so the build with four threads gets different heights from the build with one.
    std::srand(7);
    auto random = [] { return static_cast<long double>(std::rand()) / RAND_MAX; };
    for (int32_t threads : {1, 4}) {
        TGraph3D graph(nullptr);
        graph.SetThreadCount(threads);
        for (int32_t k = 0; k < 60; ++k) {
            auto line = std::make_unique<TGraphLine>(50);
            line->StartPoint = Point3D(0, static_cast<float>(k), 0);
            // The x coordinates run from 0 to 49 over 50 samples, a spacing of 1, so only the
            // heights are numerically awkward.
            line->EndPoint = Point3D(49, static_cast<float>(k), 0);
            for (int32_t i = 0; i < 50; ++i) {
                // Rows below 30 keep to three decades; the others reach down to 1e-30.
                const long double decades = k < 30 ? 3 : 33;
                // About one height in ten is exactly 0. The others are 10 to the power 3 - decades
                // × r with r from 0 to 1: between 1 and 1000 for three decades, and down to 1e-30
                // for 33. With r = 0.5 and 33 decades the height is 10 to the power -13.5.
                const long double v = random() < 0.1 ? 0 : std::pow(10.0L, 3 - decades * random());
                line->SetValue(i, static_cast<float>(v));
            }
            graph.AddLine(std::move(line));
        }
        TGraph3DInspector(graph).BuildTrapezes();
        const TTrapezeRange cells = graph.GetTrapezes();
        ASSERT_EQ(cells.size(), 59u * 49u);
        // The sum starts at corner 1 and ends with corner 0. Each addition rounds, so another
        // order could change the last bit and break the exact comparison.
        auto mean = [](float c0, float c1, float c2, float c3) {
            return ToSingle((static_cast<Extended>(c1) + c2 + c3 + c0) / 4);
        };
        for (const TTrapeze& cell : cells) {
            const TPoint3D* c = cell.Corners;
            // ASSERT ends the test at the first wrong cell, which keeps one fault from being
            // reported for up to 2891 cells.
            ASSERT_EQ(cell.Centroid, Point3D(mean(c[0].x, c[1].x, c[2].x, c[3].x),
                                             mean(c[0].y, c[1].y, c[2].y, c[3].y),
                                             mean(c[0].z, c[1].z, c[2].z, c[3].z)))
                << "line " << cell.Line << " sample " << cell.Sample << ", " << threads
                << " threads";
        }
    }
}

TEST_F(Mesh, FixedRangesNormaliseTheHeightsAndNameTheRangeInTheLabel)
{
    struct Case {
        float Min, Max;
        const char* Label;
        float LowestCornerZ;  // sample 0 of line 0, height 387.2
    };
    const Case cases[] = {
        {0, 10000, "Val (3.2E3 Pi)", Normalised(387.2f, 0, 10000)},
        {1000, 2000, "Val (3.2E2 Pi)", Normalised(387.2f, 1000, 1000)},
        {100, 0, "Val (-32 Pi)", Normalised(387.2f, 100, -100)},  // mirrored: 100 - height
    };
    for (const Case& c : cases) {
        TGraph3D graph(nullptr);
        graph.SetFixedScale(true);
        graph.SetFixedZMin(c.Min);
        graph.SetFixedZMax(c.Max);
        AddDemoSurface(graph);
        TGraph3DInspector(graph).BuildTrapezes();
        ASSERT_TRUE(graph.GetMeshBuilt()) << c.Label;
        EXPECT_EQ(graph.GetLabelZ(), c.Label);
        EXPECT_EQ(graph.GetTrapezes()[0].get().Corners[0].z, c.LowestCornerZ) << c.Label;
        EXPECT_EQ(graph.GetFixedZMin(), c.Min);
        EXPECT_EQ(graph.GetFixedZMax(), c.Max);
    }
}

// A fixed range sets the scale but does not cut the data. The lowest height, 387.2, lands at
// -61.28, and a value above 600 needs a height above 7000.
TEST_F(Mesh, HeightsOutsideAFixedRangeAreNotClamped)
{
    Graph.SetFixedScale(true);
    Graph.SetFixedZMin(1000);
    Graph.SetFixedZMax(2000);
    AddDemoSurface(Graph);
    TGraph3DInspector(Graph).BuildTrapezes();
    // Starting both extremes at 0 is enough, because the limits checked lie on either side of it.
    float lowest = 0, highest = 0;
    for (const TTrapeze& cell : Graph.GetTrapezes())
        for (const TPoint3D& corner : cell.Corners) {
            lowest = std::min(lowest, corner.z);
            highest = std::max(highest, corner.z);
        }
    EXPECT_LT(lowest, -60);
    EXPECT_GT(highest, 600);
}

// The first build records 0 to 10, and the fixed scale then keeps it. The new line's height of 20
// therefore maps to 20 × 10 = 200, and the label still names the old range.
TEST_F(Mesh, SwitchingFixedScaleOnFreezesTheRangeOfTheLastBuild)
{
    Graph.AddLine(LineOfHeights(0, {0, 10}));
    Graph.AddLine(LineOfHeights(1, {10, 0}));
    TGraph3DInspector(Graph).BuildTrapezes();
    Graph.SetFixedScale(true);
    Graph.AddLine(LineOfHeights(2, {0, 20}));
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_EQ(Graph.GetLabelZ(), "Val (3.2 Pi)");
    EXPECT_EQ(Graph.GetTrapezes()[1].get().Corners[2].z, 200.0f);
    EXPECT_EQ(Graph.GetFixedZMax(), 10.0f);
}

// If the range were appended to the previous label, the second build would give "Val (3.2 Pi) (32
// Pi)".
TEST_F(Mesh, TheLabelIsBuiltFromTheBaseEachTime)
{
    Graph.AddLine(LineOfHeights(0, {0, 10}));
    Graph.AddLine(LineOfHeights(1, {10, 0}));
    TGraph3DInspector(Graph).BuildTrapezes();
    Graph.AddLine(LineOfHeights(2, {0, 100}));
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_EQ(Graph.GetLabelZ(), "Val (32 Pi)");
    // A changed base shows up only through a build. The line added next stays within 0 to 100, so
    // the range part must remain 32 Pi.
    TGraph3DInspector(Graph).LabelZBase() = "Dose";
    Graph.AddLine(LineOfHeights(3, {0, 1}));
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_EQ(Graph.GetLabelZ(), "Dose (32 Pi)");
}

// Normalising divides 100 by the range of each axis, so an axis on which all values are equal
// cannot be mapped. The same message is expected for height, y and x.
TEST_F(Mesh, DataWithoutRangeOnAnAxisIsRejected)
{
    struct Case {
        const char* Name;
        std::function<void(TGraph3D&)> Fill;
    };
    const Case cases[] = {
        {"equal heights",
         [](TGraph3D& g) {
             g.AddLine(LineOfHeights(0, {5, 5, 5}));
             g.AddLine(LineOfHeights(1, {5, 5, 5}));
         }},
        {"equal y: lines left where they were created",
         [](TGraph3D& g) {
             for (int k = 0; k < 2; ++k) {
                 auto line = std::make_unique<TGraphLine>(3);
                 // The heights 1 and 2 give the z axis a range, so equal heights cannot be what
                 // stops this case.
                 line->SetValue(1, static_cast<float>(k + 1));
                 g.AddLine(std::move(line));
             }
         }},
        {"equal x",
         [](TGraph3D& g) {
             for (int k = 0; k < 2; ++k) {
                 auto line = LineOfHeights(static_cast<float>(k), {0, 1, 2});
                 // With the end moved to x = 0, where the line also starts, all its samples share
                 // one x, while y and the heights still vary.
                 line->EndPoint.x = 0;
                 g.AddLine(std::move(line));
             }
         }},
    };
    for (const Case& c : cases) {
        TGraph3D graph(nullptr);
        c.Fill(graph);
        try {
            TGraph3DInspector(graph).BuildTrapezes();
            // Reached only if the build does not throw; without this line a build that wrongly
            // succeeds would skip the message check unnoticed.
            ADD_FAILURE() << c.Name << ": built";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Graph3D.BuildTrapezes: Bad values: no range") << c.Name;
        }
        EXPECT_TRUE(graph.GetTrapezes().empty()) << c.Name;
        EXPECT_FALSE(graph.GetMeshBuilt()) << c.Name;
        // The range is rejected before it reaches the label, unlike a fixed range of zero width,
        // which is still named as "Val (0 Pi)".
        EXPECT_EQ(graph.GetLabelZ(), "Val") << c.Name;
        EXPECT_EQ(graph.GetFixedZMax(), 0.0f) << c.Name;  // no range is recorded
    }
}

// Each case starts from a good 3 × 3 mesh, then adds a line or changes the fixed range so
// that the next build fails; the build must leave an empty, unbuilt mesh and the old centre.
TEST_F(Mesh, AFailedBuildLeavesNothingHalfBuilt)
{
    // Label is the text expected after the failed build. A finite fixed range is already named
    // there although the build then fails; in the other cases the label of the good build stays.
    struct Case {
        const char* Name;
        std::function<void(TGraph3D&)> Spoil;
        const char* Message;
        const char* Label;
    };
    auto line3 = [](std::initializer_list<float> h) { return LineOfHeights(3, h); };
    // Returns a function that sets the bounds and adds a harmless line, so only the range can
    // cause the failure. It captures by value because min and max are gone by the time it runs.
    // For 0 to 1e-37 the factor 100 ÷ 1e-37 = 1e39 exceeds the largest single, about 3.4e38.
    auto fixed = [line3](float min, float max) {
        return [=](TGraph3D& g) {
            g.SetFixedScale(true);
            g.SetFixedZMin(min);
            g.SetFixedZMax(max);
            g.AddLine(line3({1, 2, 3}));
        };
    };
    const Case cases[] = {
        {"NaN height",
         [&](TGraph3D& g) {
             g.AddLine(line3({1, NaN, 3}));
         },
         "Invalid floating point operation", "Val (2.5 Pi)"},
        {"infinite height",
         [&](TGraph3D& g) {
             g.AddLine(line3({1, Inf, 3}));
         },
         "Floating point overflow", "Val (2.5 Pi)"},
        {"minus infinite height",
         [&](TGraph3D& g) {
             g.AddLine(line3({-Inf, 2, 3}));
         },
         "Floating point overflow", "Val (2.5 Pi)"},
        {"sum beyond single",
         [&](TGraph3D& g) {
             // Each height fits in a single, but two of them already add up to 6e38, beyond its
             // largest value of about 3.4e38.
             g.AddLine(line3({3e38f, 3e38f, 3e38f}));
         },
         "Floating point overflow", "Val (2.5 Pi)"},
        {"NaN ground position",
         [&](TGraph3D& g) {
             auto line = line3({1, 2, 3});
             line->EndPoint.x = NaN;
             g.AddLine(std::move(line));
         },
         "Invalid floating point operation", "Val (2.5 Pi)"},
        {"fixed range of zero width", fixed(0, 0), "Floating point division by zero", "Val (0 Pi)"},
        {"fixed range of equal bounds", fixed(7, 7), "Floating point division by zero",
         "Val (0 Pi)"},
        {"fixed range too narrow for single", fixed(0, 1e-37f), "Floating point overflow",
         "Val (3.2E-38 Pi)"},
        {"fixed range with NaN", fixed(0, NaN), "Invalid floating point operation", "Val (2.5 Pi)"},
        {"fixed range without end", fixed(0, Inf), "Floating point overflow", "Val (2.5 Pi)"},
    };
    for (const Case& c : cases) {
        TGraph3D graph(nullptr);
        for (int k = 0; k < 3; ++k) {
            const float b = static_cast<float>(k);
            // The lines are {0, 0, 4}, {1, 1, 6} and {2, 4, 8}, so the range is 8 and the label 8
            // ÷ pi = 2.5.
            graph.AddLine(LineOfHeights(b, {b, b * b, 2 * b + 4}));
        }
        TGraph3DInspector(graph).BuildTrapezes();
        ASSERT_EQ(graph.GetLabelZ(), "Val (2.5 Pi)");
        const TPoint3D centre = graph.GetCentre();

        c.Spoil(graph);
        try {
            TGraph3DInspector(graph).BuildTrapezes();
            ADD_FAILURE() << c.Name << ": built";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Name;
        }
        EXPECT_TRUE(graph.GetTrapezes().empty()) << c.Name;
        EXPECT_FALSE(graph.GetMeshBuilt()) << c.Name;
        EXPECT_EQ(graph.GetCentre(), centre) << c.Name;
        // The last line is still that of the good build, not index 3 of the line that was added.
        EXPECT_EQ(graph.GetLastLine(), 2) << c.Name;
        EXPECT_EQ(graph.GetLabelZ(), c.Label) << c.Name;

        // The next build tries again and fails the same way.
        EXPECT_THROW(TGraph3DInspector(graph).BuildTrapezes(), Exception) << c.Name;
    }
}

// No bounds are set, so both are still 0 and switching the fixed scale on gives a range of zero
// width. The centre is set by hand because no earlier build has left one to compare with.
TEST_F(Mesh, ZeroWidthFixedRangeBeforeAnyBuild)
{
    Graph.SetFixedScale(true);
    AddDemoSurface(Graph);
    TGraph3DInspector(Graph).Centre() = Point3D(1, 2, 3);
    EXPECT_THROW(TGraph3DInspector(Graph).BuildTrapezes(), EZeroDivide);
    EXPECT_EQ(Graph.GetLabelZ(), "Val (0 Pi)");
    EXPECT_EQ(Graph.GetCentre(), Point3D(1, 2, 3));
    EXPECT_FALSE(Graph.GetMeshBuilt());

    Graph.SetFixedScale(false);  // recovers at the next build
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_EQ(Graph.GetLabelZ(), "Val (2.5E3 Pi)");
    EXPECT_EQ(Graph.GetTrapezes().size(), 7569u);
}

// The third line makes the mesh out of date, which alone would lead to two cells. In design mode
// the build returns without touching anything: the old single cell and last line stay, and the
// mesh still counts as unbuilt.
TEST_F(Mesh, NothingIsBuiltInDesignMode)
{
    Graph.AddLine(LineOfHeights(0, {0, 10}));
    Graph.AddLine(LineOfHeights(1, {10, 0}));
    TGraph3DInspector(Graph).BuildTrapezes();
    Graph.AddLine(LineOfHeights(2, {0, 5}));
    Graph.SetDesigning(true);
    TGraph3DInspector(Graph).BuildTrapezes();
    EXPECT_EQ(Graph.GetTrapezes().size(), 1u);
    EXPECT_FALSE(Graph.GetMeshBuilt());
    EXPECT_EQ(Graph.GetLastLine(), 1);
}

#ifndef GRAPH3D_SANITIZER_ALLOCATOR
namespace
{
// Lets the process grow by only `extra` more bytes of address space.
void LimitAddressSpace(size_t extra)
{
    // The first number in statm is the total size of the process in memory pages, so multiplying
    // by the page size gives the bytes already in use.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + extra;
    // Lowering the hard limit as well cannot be undone by an ordinary process, so this belongs
    // only in the child process of a death test.
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}
}  // namespace

TEST(MeshDeathTest, ACellCountBeyondTheMemoryAvailableGivesAClearError)
{
    // The threadsafe style runs the test binary afresh for the child, so it does not inherit
    // threads or memory from tests that ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto build = [] {
        TGraph3D graph(nullptr);
        for (int k = 0; k < 2; ++k)
            graph.AddLine(std::make_unique<TGraphLine>(1 << 23));
        // The limit comes after the two lines of 8388608 samples exist, so that it is the build's
        // own allocation that fails.
        LimitAddressSpace(size_t{256} << 20);  // the cells need 940 MB
        try {
            TGraph3DInspector(graph).BuildTrapezes();
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            // Exit code 0 means the error came and the mesh is empty and unbuilt, 1 that something
            // was left behind, and 2 below that the build succeeded. The message goes to stderr
            // because EXPECT_EXIT matches its pattern there.
            std::exit(graph.GetTrapezes().empty() && !graph.GetMeshBuilt() ? 0 : 1);
        }
        std::exit(2);
    };
    EXPECT_EXIT(build(), ::testing::ExitedWithCode(0),
                "Graph3D.BuildTrapezes: Not enough memory for 8388607 cells");
}
#endif  // GRAPH3D_SANITIZER_ALLOCATOR
