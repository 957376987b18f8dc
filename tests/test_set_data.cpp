// Data in one call: SetData holds the lines a caller of AddLine would have made, draws the
// same picture, refuses what AddLine and TGraphLine refuse with their messages, and leaves
// the lines as they were when it refuses.

#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/QtBridge.h>

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// The lines as a caller makes them one by one: line k at ground y, from x0 to x1.
void AddRows(TGraph3D& graph, int32_t rows, int32_t columns, const std::vector<float>& samples,
             const std::vector<float>& ys, float x0, float x1)
{
    // The samples lie row by row: value i of line k is at k * columns + i. There must be rows *
    // columns samples and at least one ground y for each row.
    for (int32_t k = 0; k < rows; ++k) {
        auto line = std::make_unique<TGraphLine>(columns);
        line->StartPoint = Point3D(x0, ys[static_cast<size_t>(k)], 0);
        line->EndPoint = Point3D(x1, ys[static_cast<size_t>(k)], 0);
        for (int32_t i = 0; i < columns; ++i)
            line->SetValue(i, samples[static_cast<size_t>(k * columns + i)]);
        graph.AddLine(std::move(line));
    }
}

QImage Picture(TGraph3D& graph)
{
    // A fixed size makes two pictures comparable. Drawing also builds the mesh, which is why some
    // tests call this only for its effect on GetTrapezes.
    graph.SetSize(220, 160);
    // The deep copy gives the picture its own pixels, whatever becomes of the bitmap it was made
    // from.
    return BitmapImage(*graph.CopyToBitmap(false)).copy();
}

struct TGridCase {
    const char* Name;
    int32_t Rows, Columns;
    // The ranges handed to SetData. Without one the index serves as the coordinate: 4 columns run
    // from x = 0 to 3, and 3 rows lie at y = 0, 1 and 2.
    std::optional<TGroundRange> X, Y;
    // Where the lines lie: x of the first and the last sample, y of each line.
    float X0, X1;
    std::vector<float> Ys;
};

// Rows are spread evenly with both ends included: 3 rows from 10 to 20 lie at 10, 15 and 20. A
// range may run downwards, as 4 rows from 1 to 0 show. A single row has no spacing, so it lies at
// the first bound, 7, and the second is not used.
const TGridCase GridCases[] = {
    {"ByIndex", 3, 4, std::nullopt, std::nullopt, 0, 3, {0, 1, 2}},
    {"GivenRanges", 3, 5, TGroundRange{-2, 2}, TGroundRange{10, 20}, -2, 2, {10, 15, 20}},
    {"ReversedThirds",
     4,
     2,
     TGroundRange{5, 1},
     TGroundRange{1, 0},
     5,
     1,
     {1, static_cast<float>(2.0L / 3), static_cast<float>(1.0L / 3), 0}},
    {"OneLineLiesAtTheStart", 1, 3, std::nullopt, TGroundRange{7, 9}, 0, 2, {7}},
};

TEST(SetData, HoldsTheLinesACallerOfAddLineMakes)
{
    for (const TGridCase& c : GridCases) {
        SCOPED_TRACE(c.Name);
        const std::vector<float> samples = WaveSamples(c.Rows, c.Columns);
        TGraph3D graph(nullptr);
        graph.SetData(c.Rows, c.Columns, samples, c.X, c.Y);
        ASSERT_EQ(graph.LineCount(), c.Rows);
        EXPECT_EQ(graph.GetLineLength(), c.Columns);
        // SetData only stores the lines; the mesh waits for the next drawing.
        EXPECT_FALSE(graph.GetMeshBuilt());
        for (int32_t k = 0; k < c.Rows; ++k) {
            const TGraphLine& line = graph.GetLine(k);
            EXPECT_EQ(line.StartPoint, Point3D(c.X0, c.Ys[static_cast<size_t>(k)], 0)) << k;
            EXPECT_EQ(line.EndPoint, Point3D(c.X1, c.Ys[static_cast<size_t>(k)], 0)) << k;
            for (int32_t i = 0; i < c.Columns; ++i)
                EXPECT_EQ(line.GetValue(i), samples[static_cast<size_t>(k * c.Columns + i)]);
        }
    }
}

TEST(SetData, DrawsThePictureOfTheSameLinesAdded)
{
    for (const TGridCase& c : GridCases) {
        SCOPED_TRACE(c.Name);
        const std::vector<float> samples = WaveSamples(c.Rows, c.Columns);
        TGraph3D added(nullptr);
        AddRows(added, c.Rows, c.Columns, samples, c.Ys, c.X0, c.X1);
        TGraph3D set(nullptr);
        set.SetData(c.Rows, c.Columns, samples, c.X, c.Y);
        // Taking the pictures builds both meshes, so this has to come before the cells and the
        // value labels are compared.
        EXPECT_TRUE(Picture(set) == Picture(added));
        EXPECT_EQ(set.GetTrapezes().size(), added.GetTrapezes().size());
        EXPECT_EQ(set.GetLabelZ(), added.GetLabelZ());
    }
}

TEST(SetData, ReplacesTheLinesHeldAndNoRowsClearsThem)
{
    TGraph3D graph(nullptr);
    graph.SetData(3, 4, WaveSamples(3, 4));
    Picture(graph);
    // Cells lie between neighbouring lines and values: (3 - 1) * (4 - 1) = 6 here, and (2 - 1) *
    // (6 - 1) = 5 for the data that follows.
    ASSERT_EQ(graph.GetTrapezes().size(), 6u);

    graph.SetData(2, 6, WaveSamples(2, 6));
    EXPECT_EQ(graph.LineCount(), 2);
    EXPECT_EQ(graph.GetLineLength(), 6);
    Picture(graph);
    EXPECT_EQ(graph.GetTrapezes().size(), 5u);

    // The old cells are gone at once, without a drawing in between.
    graph.SetData(0, 0, {});
    EXPECT_EQ(graph.LineCount(), 0);
    EXPECT_TRUE(graph.GetTrapezes().empty());
}

TEST(SetData, RefusesWithTheLinesMessagesAndKeepsTheLinesItHeld)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct TBad {
        int32_t Rows, Columns;
        std::vector<float> Samples;
        std::optional<TGroundRange> Y;
        const char* Message;
    };
    // The number of samples is checked even for 0 rows. When it matches, as with 3 samples for 3
    // rows of 1, the refusal is the line's own. A column count below 2 is reported as such: 2 rows
    // of -4 values do not count as a mismatch.
    const TBad cases[] = {
        {-1, 3, {}, std::nullopt, "Given data does not match: -1 rows"},
        {2, 3, WaveSamples(1, 5), std::nullopt,
         "Given data does not match: 5 samples for 2 rows of 3 values"},
        {2, 3, WaveSamples(1, 7), std::nullopt,
         "Given data does not match: 7 samples for 2 rows of 3 values"},
        {0, 3, {1}, std::nullopt, "Given data does not match: 1 samples for 0 rows of 3 values"},
        {3, 1, {1, 2, 3}, std::nullopt, "Cannot create a TGraphLine with 1 value(s)"},
        {2, 0, {}, std::nullopt, "Cannot create a TGraphLine with 0 value(s)"},
        {2, -4, {}, std::nullopt, "Cannot create a TGraphLine with -4 value(s)"},
        // The first line's ground y is inf × 0 / 1 - inf.
        {2, 2, WaveSamples(2, 2), TGroundRange{-inf, inf}, "Invalid floating point operation"},
    };
    TGraph3D graph(nullptr);
    const std::vector<float> held = WaveSamples(4, 3);
    graph.SetData(4, 3, held);
    const QImage before = Picture(graph);
    // All cases run against the same graph, so a change left behind by one refusal would also show
    // in those after it.
    for (const TBad& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(
            MessageOf([&] { graph.SetData(c.Rows, c.Columns, c.Samples, std::nullopt, c.Y); }),
            c.Message);
        ASSERT_EQ(graph.LineCount(), 4);
        EXPECT_EQ(graph.GetLineLength(), 3);
        EXPECT_EQ(graph.GetLine(3).GetValue(2), held[11]);
        EXPECT_TRUE(Picture(graph) == before);
    }
}

}  // namespace
