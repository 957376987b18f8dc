// Pictures in files and on the clipboard: PNG and JPEG hold CopyToBitmap's pixels, SVG and
// PDF the same drawing as vectors (one polygon per drawn cell, farthest first, the axes
// around them), and a file that cannot be written fails with its name and the reason.

#include "support/DemoGraph.h"
#include "support/MessageOf.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/Export.h>
#include <graph3d/qt/QtBridge.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

struct TSvgShape {
    std::string Kind;  // "path", "polyline" or "text"
    std::vector<TPoint> Points;
    std::string Stroke;
    bool Dashed = false;
    std::string Text;
};

std::vector<TPoint> ParsePoints(QString text)
{
    text.replace('M', ' ').replace('L', ' ').replace(',', ' ');
    const QStringList numbers = text.split(' ', Qt::SkipEmptyParts);
    std::vector<TPoint> points;
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back(TPoint{numbers[i].toInt(), numbers[i + 1].toInt()});
    return points;
}

// The drawn shapes in document order, each with the stroke of the group it lies in.
std::vector<TSvgShape> ReadSvg(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<TSvgShape> shapes;
    std::string stroke;
    bool dashed = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"g") {
            stroke = a.value("stroke").toString().toStdString();
            dashed = a.hasAttribute("stroke-dasharray");
        } else if (xml.name() == u"path") {
            shapes.push_back({"path", ParsePoints(a.value("d").toString()), stroke, dashed, {}});
        } else if (xml.name() == u"polyline") {
            shapes.push_back(
                {"polyline", ParsePoints(a.value("points").toString()), stroke, dashed, {}});
        } else if (xml.name() == u"text") {
            shapes.push_back({"text", {}, stroke, dashed, xml.readElementText().toStdString()});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return shapes;
}

// The share of pixels whose colour differs from the reference's by more than antialiasing does.
double DifferentShare(const QImage& picture, const QImage& reference)
{
    EXPECT_EQ(picture.size(), reference.size());
    if (picture.size() != reference.size())
        return 1;
    int64_t different = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = reference.pixelColor(x, y);
            different += std::abs(a.red() - b.red()) > 60 || std::abs(a.green() - b.green()) > 60 ||
                         std::abs(a.blue() - b.blue()) > 60;
        }
    return static_cast<double>(different) / (reference.width() * reference.height());
}

class ExportTest : public testing::Test
{
  protected:
    ExportTest()
    {
        AddDemoSurface(Graph);
        Graph.SetSize(320, 240);
        Graph.SetColor(RGB(200, 210, 220));
        Graph.SetCaption("Export");
        Graph.SetUseColors(true);
    }

    std::string Path(const char* name) const { return Dir.filePath(name).toStdString(); }
    QImage Copy(bool inWhite) { return BitmapImage(*Graph.CopyToBitmap(inWhite)); }

    QTemporaryDir Dir;
    TGraph3D Graph{nullptr};
};

TEST_F(ExportTest, PngDecodesToTheBitmapCopysPixels)
{
    for (bool inWhite : {false, true}) {
        SavePicture(Graph, Path("plot.png"), {.InWhite = inWhite});
        const QImage saved(QString::fromStdString(Path("plot.png")));
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Copy(inWhite)) << inWhite;
    }
    // The clipboard gets the same picture.
    CopyPictureToClipboard(Graph, true);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              Copy(true));
}

// At a scale, the picture is the one the control draws on a screen of that device pixel
// ratio: its own surface's pixels, with the background white when asked.
TEST_F(ExportTest, ScaledRasterPicturesHoldTheSurfaceOfThatPixelRatio)
{
    for (const double scale : {2.0, 1.5, 3.0}) {
        SCOPED_TRACE(scale);
        TGraph3D Shown(nullptr);
        AddDemoSurface(Shown);
        Shown.SetSize(320, 240);
        Shown.SetColor(RGB(200, 210, 220));
        Shown.SetCaption("Export");
        Shown.SetUseColors(true);
        Shown.SetPixelRatio(scale);
        Shown.Paint();
        const QImage Surface = BitmapImage(Shown.Surface()).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(Surface.width(), static_cast<int>(std::floor(320 * scale + 0.5)));

        SavePicture(Graph, Path("scaled.png"), {.Scale = scale});
        EXPECT_EQ(QImage(QString::fromStdString(Path("scaled.png")))
                      .convertToFormat(QImage::Format_RGB32),
                  Surface);
        const QImage White = PictureImage(Graph, TPictureOptions{.InWhite = true, .Scale = scale});
        EXPECT_EQ(White.devicePixelRatio(), scale);
        QImage Expected = Surface;
        for (int y = 0; y < Expected.height(); ++y)
            for (int x = 0; x < Expected.width(); ++x)
                if (Expected.pixel(x, y) == qRgb(200, 210, 220))
                    Expected.setPixel(x, y, qRgb(255, 255, 255));
        QImage WhitePixels = White.convertToFormat(QImage::Format_RGB32);
        WhitePixels.setDevicePixelRatio(1);
        EXPECT_EQ(WhitePixels, Expected);
    }
    EXPECT_EQ(MessageOf([&] { PictureImage(Graph, TPictureOptions{.Scale = 20}); }),
              "PictureImage: the scale must be between 1 and 16, not 20");
}

TEST_F(ExportTest, JpegQualityDecidesTheFileSize)
{
    SavePicture(Graph, Path("low.JPG"), {.Quality = 5});
    SaveJpeg(Graph, Path("high.jpeg"), {.Quality = 95});
    const QFileInfo low(QString::fromStdString(Path("low.JPG")));
    const QFileInfo high(QString::fromStdString(Path("high.jpeg")));
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(QImage(high.filePath()).size(), QSize(320, 240));
    EXPECT_LT(DifferentShare(QImage(high.filePath()), Copy(false)), 0.02);
}

// Farthest first: the store is sorted nearest first and the front share is left out.
TEST_F(ExportTest, SvgHoldsOnePolygonPerDrawnCellInDrawingOrderBetweenTheAxes)
{
    for (int8_t percentage : {int8_t{100}, int8_t{95}}) {
        Graph.SetViewPercentage(percentage);
        SaveSvg(Graph, Path("plot.svg"));
        const std::vector<TSvgShape> shapes = ReadSvg(QString::fromStdString(Path("plot.svg")));

        std::vector<std::vector<TPoint>> cells;
        std::vector<TSvgShape> axesBehind, axesInFront;
        std::vector<std::string> texts;
        bool cellsSeen = false;
        for (const TSvgShape& shape : shapes) {
            if (shape.Kind == "path") {
                cells.push_back(shape.Points);
                cellsSeen = true;
            } else if (shape.Kind == "polyline" && shape.Stroke == "#0000ff") {
                (cellsSeen ? axesInFront : axesBehind).push_back(shape);
            } else if (shape.Kind == "text") {
                texts.push_back(shape.Text);
            }
        }

        const auto trapezes = Graph.GetTrapezes();
        const size_t skip = percentage == 100 ? 0 : 378;
        ASSERT_EQ(cells.size(), trapezes.size() - skip) << int(percentage);
        for (size_t i = 0; i < cells.size(); ++i) {
            const TTrapeze& cell = trapezes[trapezes.size() - 1 - i];
            const std::vector<TPoint> expected{cell.Screen[0], cell.Screen[1], cell.Screen[2],
                                               cell.Screen[3], cell.Screen[0]};
            ASSERT_EQ(cells[i], expected) << "cell " << i;
        }
        EXPECT_EQ(axesBehind.size() + axesInFront.size(), 5u);
        for (const TSvgShape& axis : axesBehind)
            EXPECT_TRUE(axis.Dashed);
        for (const TSvgShape& axis : axesInFront)
            EXPECT_FALSE(axis.Dashed);
        EXPECT_EQ(texts.front(), "Export");
        EXPECT_NE(std::find(texts.begin(), texts.end(), "X"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), Graph.GetLabelZ()), texts.end());
    }
}

TEST_F(ExportTest, SvgAndPdfLookLikeTheBitmapCopyWithAndWithoutWhite)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    for (bool inWhite : {false, true}) {
        SCOPED_TRACE(inWhite);
        SavePicture(Graph, Path("plot.svg"), {.InWhite = inWhite});
        QSvgRenderer renderer(QString::fromStdString(Path("plot.svg")));
        QImage svg(320, 240, QImage::Format_RGB32);
        svg.fill(Qt::magenta);
        QPainter painter(&svg);
        renderer.render(&painter);
        painter.end();
        // The renderer smooths the thin cell outlines that the bitmap draws hard.
        EXPECT_LT(DifferentShare(svg, Copy(inWhite)), 0.08);

        QFile file(QString::fromStdString(Path("plot.svg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().contains("#c8d2dc"), !inWhite);

        SavePicture(Graph, Path("plot.pdf"), {.InWhite = inWhite});
        if (pdftoppm.isEmpty())
            continue;
        ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "72", "-png", "-singlefile",
                                               QString::fromStdString(Path("plot.pdf")),
                                               QString::fromStdString(Path("pdf"))}),
                  0);
        const QImage pdf(QString::fromStdString(Path("pdf.png")));
        EXPECT_LT(DifferentShare(pdf.convertToFormat(QImage::Format_RGB32), Copy(inWhite)), 0.03);
    }
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed; the PDF was written but not looked at";
}

TEST_F(ExportTest, AFileThatCannotBeWrittenFailsWithItsNameAndTheReason)
{
    const std::string existing = Path("kept.png");
    SavePng(Graph, existing);
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(existing));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.svg"));

    struct TCase {
        std::string Path;
        TPictureOptions Options;
        std::string Reason;
    };
    const std::vector<TCase> cases{
        {Path("missing/plot.png"), {}, "No such file or directory"},
        {Path("folder.svg"), {}, ""},
        {Path("plot.bmp"),
         {},
         "unknown picture format (the name must end in .png, .jpg, .jpeg, .svg or .pdf)"},
        {Path("plot"),
         {},
         "unknown picture format (the name must end in .png, .jpg, .jpeg, .svg or .pdf)"},
        {existing, {.Quality = 101}, "the quality must be -1 or between 0 and 100, not 101"},
        {existing, {.Scale = 0.5}, "the scale must be between 1 and 16, not 0.5"},
        {existing, {.Scale = 17}, "the scale must be between 1 and 16, not 17"},
        {existing, {.Scale = std::nan("")}, "the scale must be between 1 and 16, not nan"},
    };
    for (const TCase& c : cases) {
        try {
            SavePicture(Graph, c.Path, c.Options);
            ADD_FAILURE() << c.Path << " was written";
        } catch (const Exception& e) {
            const std::string prefix = "Cannot save the picture to \"" + c.Path + "\": ";
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            const std::string reason = message.substr(std::min(prefix.size(), message.size()));
            EXPECT_FALSE(reason.empty()) << c.Path;
            if (!c.Reason.empty()) {
                EXPECT_EQ(reason, c.Reason);
            }
        }
    }
    QFile f(QString::fromStdString(existing));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    TGraph3D empty(nullptr);
    empty.SetSize(0, 10);
    EXPECT_THROW(SavePdf(empty, Path("empty.pdf")), Exception);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("empty.pdf"))));
}

}  // namespace
