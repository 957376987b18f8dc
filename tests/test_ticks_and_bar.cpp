// Tick values on the box and the colour bar, drawn by the control: round values in data units
// on each axis, labels that never overlap one another or the axes' own labels, the labels'
// texts in a vector picture, and a bar of the bands or the map beside a plot centred left of
// it.

#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"

#include "Inspector.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/Export.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Lines from x = X0 to X1 at ground y from Y0 to Y1 with heights Low + (High - Low) × a wave
// between 0 and 1.
void AddRanges(TGraph3D& graph, float X0, float X1, float Y0, float Y1, float Low, float High)
{
    constexpr int32_t N = 12;
    std::vector<float> Samples;
    for (int32_t k = 0; k < N; ++k)
        for (int32_t i = 0; i < N; ++i) {
            float w = static_cast<float>((std::sin(0.6 * i) * std::cos(0.4 * k) + 1) / 2);
            if (i == 0 && k == 0)
                w = 0;
            if (i == N - 1 && k == N - 1)
                w = 1;
            Samples.push_back(Low + (High - Low) * w);
        }
    graph.SetData(N, N, Samples, TGroundRange{X0, X1}, TGroundRange{Y0, Y1});
}

// The labels a control draws in a fixed-measure recording, with their rectangles.
struct TLabel {
    std::string Text;
    TRect Box;
};

std::vector<TLabel> LabelsDrawn(TGraph3D& graph)
{
    TRecordingCanvas canvas(graph.ClientRect());
    TGraph3DInspector(graph).DrawGraph(canvas, false);
    std::vector<TLabel> Labels;
    for (const TDrawRecord& r : canvas.Texts()) {
        const TPoint p = r.Points[0];
        const auto Width = TRecordingCanvas::TextCharWidth * static_cast<int32_t>(r.Text.size());
        Labels.push_back({r.Text, Rect(p.x, p.y, p.x + Width, p.y + TRecordingCanvas::TextHeight)});
    }
    return Labels;
}

bool IsAxisName(const TGraph3D& graph, const std::string& Text)
{
    return Text == graph.GetLabelX() || Text == graph.GetLabelY() || Text == graph.GetLabelZ();
}

bool Overlap(const TRect& A, const TRect& B)
{
    return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

// A vector picture's texts and filled rectangles in document order, each rectangle with the
// fill it has or inherits from its groups.
struct TSvgItems {
    std::vector<std::string> Texts;
    struct TFilled {
        std::string Fill;
        double X, Y, Width, Height;
    };
    std::vector<TFilled> Rects;
};

TSvgItems ReadSvg(const QString& Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    TSvgItems Items;
    std::vector<std::string> Fills{""};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType Token = xml.readNext();
        if (Token == QXmlStreamReader::EndElement && xml.name() == u"g") {
            Fills.pop_back();
            continue;
        }
        if (Token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const std::string Fill =
            a.hasAttribute("fill") ? a.value("fill").toString().toStdString() : Fills.back();
        if (xml.name() == u"g")
            Fills.push_back(Fill);
        else if (xml.name() == u"rect")
            Items.Rects.push_back({Fill, a.value("x").toDouble(), a.value("y").toDouble(),
                                   a.value("width").toDouble(), a.value("height").toDouble()});
        else if (xml.name() == u"text")
            Items.Texts.push_back(xml.readElementText().trimmed().toStdString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return Items;
}

std::string Hex(TColor c)
{
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return Text;
}

class TicksAndBar : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Saved = DecimalSeparator();
        SetDecimalSeparator(".");
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override { SetDecimalSeparator(Saved); }
    QString Path(const char* Name) const { return QDir(Dir.path()).filePath(Name); }

    std::string Saved;
    QTemporaryDir Dir;
};

}  // namespace

// Heights 0 to 10 get ticks 0, 2, ..., 10 up the vertical edge; x from 100 to 200 ticks in
// steps of 20 and y from 1000 to 5000 in steps of 1000 along the ground, each tick a mark.
// Where the ground edges meet each other or an axis's own label, a label of theirs may be
// left out.
TEST_F(TicksAndBar, TicksTakeRoundValuesInDataUnits)
{
    TGraph3D graph(nullptr);
    graph.SetSize(600, 600);
    graph.SetShowTicks(true);
    AddRanges(graph, 100, 200, 1000, 5000, 0, 10);
    std::vector<std::string> Z, X, Y;
    for (const TLabel& Label : LabelsDrawn(graph)) {
        if (IsAxisName(graph, Label.Text))
            continue;
        const double v = std::stod(Label.Text);
        (v <= 10 ? Z : v <= 200 ? X : Y).push_back(Label.Text);
    }
    EXPECT_EQ(Z, (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
    // Kept in order, from the ticks' values.
    auto Among = [](const std::vector<std::string>& Kept, const std::vector<std::string>& All) {
        return Kept.size() >= All.size() - 2 &&
               std::includes(All.begin(), All.end(), Kept.begin(), Kept.end(),
                             [](const std::string& a, const std::string& b) {
                                 return std::stod(a) < std::stod(b);
                             });
    };
    EXPECT_TRUE(Among(X, {"100", "120", "140", "160", "180", "200"}))
        << ::testing::PrintToString(X);
    EXPECT_TRUE(Among(Y, {"1000", "2000", "3000", "4000", "5000"})) << ::testing::PrintToString(Y);

    // A short mark per tick, in the axes colour, after the cells.
    TRecordingCanvas canvas(graph.ClientRect());
    TGraph3DInspector(graph).DrawGraph(canvas, false);
    size_t Marks = 0;
    for (size_t i = canvas.LastIndex(TDrawKind::Polygon); i < canvas.Log().size(); ++i) {
        const TDrawRecord& r = canvas.Log()[i];
        if (r.Kind == TDrawKind::LineTo && r.Pen.Color == graph.GetAxesColor() &&
            std::abs(r.Points[1].x - r.Points[0].x) <= 5 &&
            std::abs(r.Points[1].y - r.Points[0].y) <= 5)
            ++Marks;
    }
    EXPECT_EQ(Marks, 17u);
}

// The heights of a bathymetry grid, -1437 to 2205, in the texts of an SVG picture: a step of
// 500 or 1000, the same all the way up.
TEST_F(TicksAndBar, HeightLabelsOfABathymetryGridInTheVectorPicture)
{
    TGraph3D graph(nullptr);
    graph.SetSize(500, 480);
    graph.SetShowTicks(true);
    AddRanges(graph, 0.001f, 0.005f, 0.001f, 0.005f, -1437, 2205);
    SavePicture(graph, Path("ticks.svg").toStdString());
    std::vector<double> Heights;
    for (const std::string& Text : ReadSvg(Path("ticks.svg")).Texts)
        if (!Text.empty() &&
            (std::isdigit(static_cast<unsigned char>(Text[0])) || Text[0] == '-')) {
            const double v = std::stod(Text);
            if (v == 0 || std::fabs(v) >= 1)
                Heights.push_back(v);
        }
    std::sort(Heights.begin(), Heights.end());
    ASSERT_GE(Heights.size(), 4u);
    const double Step = Heights[1] - Heights[0];
    EXPECT_TRUE(Step == 500 || Step == 1000) << Step;
    for (size_t i = 1; i < Heights.size(); ++i)
        EXPECT_EQ(Heights[i] - Heights[i - 1], Step) << i;
    EXPECT_GE(Heights.front(), -1437);
    EXPECT_LE(Heights.back(), 2205);
}

// From every side and at any size, no tick label overlaps another label, the axes' own
// included.
TEST_F(TicksAndBar, LabelsNeverOverlap)
{
    const struct {
        int32_t Theta, Phi, Width, Height;
    } cases[] = {
        {60, 330, 500, 480}, {40, 330, 500, 480},  {0, 330, 300, 300},  {135, 300, 400, 300},
        {200, 20, 400, 400}, {300, 340, 200, 150}, {90, 270, 300, 300}, {60, 330, 120, 100},
    };
    for (const auto& c : cases) {
        TGraph3D graph(nullptr);
        graph.SetSize(c.Width, c.Height);
        graph.SetTheta(c.Theta);
        graph.SetPhi(c.Phi);
        graph.SetShowTicks(true);
        AddRanges(graph, 0, 402, -3.5f, 7.25f, -1437, 2205);
        graph.Fit();
        const std::vector<TLabel> Labels = LabelsDrawn(graph);
        size_t Ticks = 0;
        for (size_t i = 0; i < Labels.size(); ++i) {
            const bool Tick = !IsAxisName(graph, Labels[i].Text);
            Ticks += Tick;
            for (size_t j = i + 1; j < Labels.size(); ++j) {
                if (Tick || !IsAxisName(graph, Labels[j].Text)) {
                    EXPECT_FALSE(Overlap(Labels[i].Box, Labels[j].Box))
                        << "'" << Labels[i].Text << "' and '" << Labels[j].Text << "' at θ "
                        << c.Theta << " φ " << c.Phi << ", " << c.Width << "x" << c.Height;
                }
            }
        }
        EXPECT_GE(Ticks, c.Width >= 300 ? 8u : 1u) << c.Theta << " " << c.Phi << " " << c.Width;
    }
}

// The ten bands stack up the bar in band order, bottom to top, as filled rectangles of the
// bands' colours in the vector picture; a continuous map runs from its first colour at the
// bottom to its last at the top.
TEST_F(TicksAndBar, ColorBarHoldsTheBandsInOrder)
{
    TGraph3D graph(nullptr);
    graph.SetSize(500, 480);
    graph.SetUseColors(true);
    graph.SetShowColorBar(true);
    AddDemoSurface(graph);
    SavePicture(graph, Path("bar.svg").toStdString());
    std::vector<std::string> BandColours;
    for (int k = 0; k < 10; ++k)
        BandColours.push_back(Hex(graph.GetIsodose(k).Color));
    std::vector<TSvgItems::TFilled> Bands;
    for (const TSvgItems::TFilled& r : ReadSvg(Path("bar.svg")).Rects)
        if (std::find(BandColours.begin(), BandColours.end(), r.Fill) != BandColours.end())
            Bands.push_back(r);
    ASSERT_EQ(Bands.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(Bands[k].Fill, BandColours[k]) << k;
        EXPECT_EQ(Bands[k].X, Bands[0].X) << k;
        if (k > 0) {
            EXPECT_EQ(Bands[k].Y + Bands[k].Height, Bands[k - 1].Y) << "band " << k << " on top";
        }
    }
    // Band 0 takes the heights up to 70 percent, each of the others three.
    EXPECT_NEAR(Bands[0].Height / (Bands[1].Height + Bands[2].Height), 70.0 / 6, 1.5);

    graph.SetColorMap("viridis");
    graph.Paint();
    const std::optional<TColorBarLayout> Bar = TGraph3DInspector(graph).ColorBar();
    ASSERT_TRUE(Bar);
    const std::unique_ptr<TBitmap> Picture = graph.CopyToBitmap(false);
    const int32_t x = (Bar->Bar.left + Bar->Bar.right) / 2;
    EXPECT_EQ(Picture->Pixel(x, Bar->Bar.bottom - 1), RGB(0x44, 0x01, 0x54));
    EXPECT_EQ(Picture->Pixel(x, Bar->Bar.top), RGB(0xfd, 0xe7, 0x25));
}

// With the bar shown, the plot is centred in the width left of it: the data centre lands in
// the middle of that width, and the bar stands right of the plot's area. Without colours by
// height there is no bar, and the plot takes the whole width.
TEST_F(TicksAndBar, PlotIsCentredLeftOfTheBar)
{
    for (const bool Colours : {true, false}) {
        TGraph3D graph(nullptr);
        graph.SetSize(600, 400);
        graph.SetUseColors(Colours);
        graph.SetShowColorBar(true);
        AddDemoSurface(graph);
        graph.Paint();
        TGraph3DInspector g(graph);
        const TPoint Centre = g.Project(graph.GetCentre());
        EXPECT_EQ(Centre.y, 200) << Colours;
        const std::optional<TColorBarLayout> Bar = g.ColorBar();
        ASSERT_EQ(Bar.has_value(), Colours);
        if (!Colours) {
            EXPECT_EQ(Centre.x, 300);
            continue;
        }
        EXPECT_LT(Bar->PlotArea.right, Bar->Bar.left);
        EXPECT_GT(Bar->PlotArea.right, 400);
        EXPECT_EQ(Centre.x, Bar->PlotArea.right / 2);
        EXPECT_EQ(g.PlotWidth(), Bar->PlotArea.right);
        // The labels of the bar's ticks are drawn right of it.
        TRecordingCanvas canvas(graph.ClientRect());
        g.DrawGraph(canvas, false);
        size_t RightOfBar = 0;
        for (const TDrawRecord& r : canvas.Texts())
            RightOfBar += r.Points[0].x > Bar->Bar.right;
        EXPECT_GE(RightOfBar, 4u);
    }
}
