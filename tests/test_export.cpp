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
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

// Saves a small demonstration graph as PNG, JPEG, SVG and PDF and compares the results with the
// pixels and cells the control itself yields. Raster files are decoded and compared pixel by
// pixel, while SVG files are read back into flat lists of shapes whose order, corners and colours
// are matched against the control's trapezes. Vector files are also rendered to images and
// compared by the share of clearly different pixels. The fixture gives a test its own graph and
// temporary folder, so the expected numbers follow from a 320 x 240 control. The last test builds
// larger graphs of its own and compares whole files across thread counts.
struct TSvgShape {
    std::string Kind;  // "path", "polyline" or "text"
    // Empty for a text. A closed path repeats its first corner at the end, so a cell of four
    // corners has five points here.
    std::vector<TPoint> Points;
    std::string Stroke;
    bool Dashed = false;
    std::string Text;
    std::string Fill;
};

// A polyline's "x,y x,y ..." points.
std::vector<TPoint> ParsePoints(QString text)
{
    text.replace(',', ' ');
    const QStringList numbers = text.split(' ', Qt::SkipEmptyParts);
    std::vector<TPoint> points;
    // Takes the numbers in pairs: "10,20 30,40" gives (10, 20) and (30, 40). A lone number at the
    // end is dropped by the i + 1 test.
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back(TPoint{numbers[i].toInt(), numbers[i + 1].toInt()});
    return points;
}

// The corners of a path of straight lines: M and L absolute, m and l relative, a closing z
// back at the first corner.
std::vector<TPoint> ParsePath(const QString& d)
{
    // Only whole numbers are understood, and the path is taken as one closed or open run of
    // corners. For example "M10 20l5-3 0 4z" gives (10, 20), (15, 17), (15, 21) and (10, 20)
    // again.
    std::vector<TPoint> points;
    QChar command = 'M';
    std::vector<int> numbers;
    // Turns the numbers collected so far into corners under the command that came before them. It
    // must therefore run before the command changes, and once more at the end for a path that ends
    // in a number.
    const auto take = [&] {
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            TPoint p{numbers[i], numbers[i + 1]};
            // The first pair after an m is taken as it stands, since there is no earlier corner to
            // add it to; later pairs after the same m count as relative lines.
            const bool relative = command == 'l' || (command == 'm' && i > 0);
            // Each relative pair starts from the corner just added, not from the start of the
            // command, so points.back() has to be read anew for each pair.
            if (relative && !points.empty())
                p = TPoint{points.back().x + p.x, points.back().y + p.y};
            points.push_back(p);
        }
        numbers.clear();
    };
    qsizetype i = 0;
    while (i < d.size()) {
        const QChar c = d[i];
        // A minus sign starts a new number even without a space before it, so "5-3" is read as 5
        // and then -3.
        if (c == '-' || c.isDigit()) {
            qsizetype end = i + 1;
            while (end < d.size() && d[end].isDigit())
                ++end;
            numbers.push_back(d.mid(i, end - i).toInt());
            i = end;
            continue;
        }
        if (c.isLetter()) {
            take();
            command = c;
            // The corners before the z have already been added by take(), so front() is the path's
            // first corner. A z needs at least one corner before it.
            if (c == 'z' || c == 'Z')
                points.push_back(points.front());
        }
        ++i;
    }
    take();
    return points;
}

// The drawn shapes in document order, each with its stroke and fill, its own or the nearest
// group's.
std::vector<TSvgShape> ReadSvg(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<TSvgShape> shapes;
    struct TInherited {
        std::string Stroke;
        std::string Fill;
        bool Dashed = false;
    };
    // The stack starts with one empty style, so back() is valid for shapes outside any group. An
    // opening g pushes a style and its closing g pops it; the two must stay in balance.
    std::vector<TInherited> groups{{}};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"g") {
            groups.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Starts from a copy of the nearest group's style and lets the element's own attributes
        // replace parts of it. The copy keeps one shape's attributes from reaching its siblings.
        TInherited style = groups.back();
        if (a.hasAttribute("stroke"))
            style.Stroke = a.value("stroke").toString().toStdString();
        if (a.hasAttribute("fill"))
            style.Fill = a.value("fill").toString().toStdString();
        // A value of "none" counts as solid, which lets an element switch off the dashes its group
        // set.
        if (a.hasAttribute("stroke-dasharray"))
            style.Dashed = a.value("stroke-dasharray") != u"none";
        if (xml.name() == u"g") {
            groups.push_back(style);
        } else if (xml.name() == u"path") {
            shapes.push_back({"path",
                              ParsePath(a.value("d").toString()),
                              style.Stroke,
                              style.Dashed,
                              {},
                              style.Fill});
        } else if (xml.name() == u"polyline") {
            shapes.push_back({"polyline",
                              ParsePoints(a.value("points").toString()),
                              style.Stroke,
                              style.Dashed,
                              {},
                              style.Fill});
        } else if (xml.name() == u"text") {
            // readElementText() moves the reader past the closing tag of the text, so the loop
            // goes on with whatever follows it.
            shapes.push_back({"text",
                              {},
                              style.Stroke,
                              style.Dashed,
                              xml.readElementText().toStdString(),
                              style.Fill});
        }
    }
    // atEnd() also becomes true when the reader stops at an error, so a broken document would
    // otherwise look like a short but complete one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return shapes;
}

// The share of pixels whose colour differs from the reference's by more than antialiasing does.
double DifferentShare(const QImage& picture, const QImage& reference)
{
    EXPECT_EQ(picture.size(), reference.size());
    // EXPECT_EQ does not leave the function. Returning 1, the largest share, makes the caller's
    // limit fail too and keeps the loop from reading outside the smaller picture.
    if (picture.size() != reference.size())
        return 1;
    int64_t different = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = reference.pixelColor(x, y);
            // A pixel counts once however many of its channels differ. The limit applies to each
            // channel alone: a difference of 60 still passes, 61 does not.
            different += std::abs(a.red() - b.red()) > 60 || std::abs(a.green() - b.green()) > 60 ||
                         std::abs(a.blue() - b.blue()) > 60;
        }
    return static_cast<double>(different) / (reference.width() * reference.height());
}

// GoogleTest makes a new fixture object for each test, so settings changed and files written in
// one test do not reach another. The size and background set here reappear in the tests as 320,
// 240, qRgb(200, 210, 220) and "#c8d2dc"; change them together.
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

    // Declared before Graph, so it is destroyed after it. The folder and the files in it are
    // removed with this object.
    QTemporaryDir Dir;
    TGraph3D Graph{nullptr};
};

TEST_F(ExportTest, PngDecodesToTheBitmapCopysPixels)
{
    for (bool inWhite : {false, true}) {
        SavePicture(Graph, Path("plot.png"), {.InWhite = inWhite});
        const QImage saved(QString::fromStdString(Path("plot.png")));
        // QImage's comparison takes in the pixel format as well as the pixels, so the decoded file
        // is brought to RGB32 first.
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
        // A second control with the fixture's settings is painted at the pixel ratio itself, while
        // Graph stays at ratio 1 and gets the scale only through the options. Any setting that
        // differs between the two would show up as different pixels.
        TGraph3D Shown(nullptr);
        AddDemoSurface(Shown);
        Shown.SetSize(320, 240);
        Shown.SetColor(RGB(200, 210, 220));
        Shown.SetCaption("Export");
        Shown.SetUseColors(true);
        Shown.SetPixelRatio(scale);
        Shown.Paint();
        const QImage Surface = BitmapImage(Shown.Surface()).convertToFormat(QImage::Format_RGB32);
        // Sides are rounded half up: 320 at a scale of 1.5 gives floor(480.5) = 480. The check
        // comes first so that a surface of the wrong size is not used as the reference.
        ASSERT_EQ(Surface.width(), static_cast<int>(std::floor(320 * scale + 0.5)));

        SavePicture(Graph, Path("scaled.png"), {.Scale = scale});
        EXPECT_EQ(QImage(QString::fromStdString(Path("scaled.png")))
                      .convertToFormat(QImage::Format_RGB32),
                  Surface);
        const QImage White = PictureImage(Graph, TPictureOptions{.InWhite = true, .Scale = scale});
        EXPECT_EQ(White.devicePixelRatio(), scale);
        QImage Expected = Surface;
        // The white version is derived by replacing each pixel of the background's colour. That
        // includes the insides of outlined cells, which are filled with the same colour.
        for (int y = 0; y < Expected.height(); ++y)
            for (int x = 0; x < Expected.width(); ++x)
                if (Expected.pixel(x, y) == qRgb(200, 210, 220))
                    Expected.setPixel(x, y, qRgb(255, 255, 255));
        QImage WhitePixels = White.convertToFormat(QImage::Format_RGB32);
        WhitePixels.setDevicePixelRatio(1);
        EXPECT_EQ(WhitePixels, Expected);
    }
    // PictureImage writes no file, so its message starts with its own name and not with the
    // "cannot write" prefix that SavePicture's failures carry.
    EXPECT_EQ(MessageOf([&] { PictureImage(Graph, TPictureOptions{.Scale = 20}); }),
              "PictureImage: the scale must be between 1 and 16, not 20");
}

// Both spellings of the extension are used, one of them in capitals. JPEG loses detail, so the
// decoded picture is held to a share of different pixels and not to equality.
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
        // The document order decides which side of the cells an axis is on: a blue polyline before
        // the first path lies behind them, one after it lies in front.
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
        // At 95 percent the file holds 378 cells fewer. The loop below then ends at trapeze 378,
        // so the ones left out are numbers 0 to 377, the nearest.
        const size_t skip = percentage == 100 ? 0 : 378;
        ASSERT_EQ(cells.size(), trapezes.size() - skip) << int(percentage);
        for (size_t i = 0; i < cells.size(); ++i) {
            // Reads the store backwards, because the file starts with the farthest cell and the
            // store with the nearest. Cell 0 of the file is the last trapeze.
            const TTrapeze& cell = trapezes[trapezes.size() - 1 - i];
            // Five points, because ParsePath adds the first corner again for the closing z.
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

// Every cell style, in the many colours of shaded cells: each cell's path has the cell's
// fill and outline, whichever groups carry them, and a filled picture costs hardly more than
// the outlined one (a group for each change of fill would double it).
TEST_F(ExportTest, SvgCellsHaveTheirFillAndOutlineInAnyCellStyle)
{
    // A TColor has red in its lowest byte, the reverse of the order in the text: RGB(200, 210,
    // 220) becomes "#c8d2dc". The buffer holds exactly the seven characters and the final zero.
    const auto hex = [](TColor c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF,
                      (c >> 16) & 0xFF);
        return std::string(text);
    };
    Graph.SetShading(true);
    Graph.SetColorMap("viridis");
    Graph.SetDataColor(clMaroon);
    std::map<TCellStyle, qint64> sizes;
    for (const TCellStyle style : {csOutline, csFilled, csFilledOutlined}) {
        SCOPED_TRACE(int(style));
        Graph.SetCellStyle(style);
        SaveSvg(Graph, Path("plot.svg"));
        sizes[style] = QFileInfo(QString::fromStdString(Path("plot.svg"))).size();
        std::vector<TSvgShape> cells = ReadSvg(QString::fromStdString(Path("plot.svg")));
        // Axes, frame and texts go, so that an index into cells matches the trapezes counted from
        // the end.
        std::erase_if(cells, [](const TSvgShape& shape) { return shape.Kind != "path"; });
        const auto trapezes = Graph.GetTrapezes();
        ASSERT_EQ(cells.size(), trapezes.size());
        std::set<std::string> fills;
        for (size_t i = 0; i < cells.size(); ++i) {
            const TTrapeze& cell = trapezes[trapezes.size() - 1 - i];
            // Outlined cells are filled with the control's background and stroked in their own
            // colour. Filled cells use their own colour for both, and filled cells with outlines
            // take the data colour for the stroke.
            const std::string fill = style == csOutline ? hex(Graph.Color()) : hex(cell.Color);
            const std::string stroke =
                style == csFilledOutlined ? hex(Graph.GetDataColor()) : hex(cell.Color);
            ASSERT_EQ(cells[i].Fill, fill) << "cell " << i;
            ASSERT_EQ(cells[i].Stroke, stroke) << "cell " << i;
            fills.insert(fill);
        }
        // More than 100 different fills show that shading really produced many colours; with only
        // a few, the size limits below would say little about changes of fill.
        EXPECT_GT(fills.size(), style == csOutline ? 0u : 100u);
    }
    const auto cells = static_cast<qint64>(Graph.GetTrapezes().size());
    // The limit leaves room for 16 more bytes per cell than the outlined file, about one attribute
    // such as fill="#c8d2dc", which takes 15 with the space before it. With one outline colour for
    // the whole picture, 4 bytes must do.
    EXPECT_LT(sizes[csFilled], sizes[csOutline] + 16 * cells);
    EXPECT_LT(sizes[csFilledOutlined], sizes[csOutline] + 4 * cells);
}

// The vector files are rendered by other programs' rules for edges, so the comparison allows a
// small share of different pixels. The PDF is written on each round, but it is compared only where
// pdftoppm is found.
TEST_F(ExportTest, SvgAndPdfLookLikeTheBitmapCopyWithAndWithoutWhite)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    for (bool inWhite : {false, true}) {
        SCOPED_TRACE(inWhite);
        SavePicture(Graph, Path("plot.svg"), {.InWhite = inWhite});
        QSvgRenderer renderer(QString::fromStdString(Path("plot.svg")));
        QImage svg(320, 240, QImage::Format_RGB32);
        // Magenta differs from both possible backgrounds by more than 200 in green, so an area the
        // SVG leaves unpainted counts as different.
        svg.fill(Qt::magenta);
        QPainter painter(&svg);
        renderer.render(&painter);
        painter.end();
        // The renderer smooths the thin cell outlines that the bitmap draws hard.
        EXPECT_LT(DifferentShare(svg, Copy(inWhite)), 0.08);

        QFile file(QString::fromStdString(Path("plot.svg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The background and white are only 55, 45 and 35 apart, below the limit of 60 in
        // DifferentShare, so the picture comparison cannot tell them apart. The file's text is
        // searched for the colour instead.
        EXPECT_EQ(file.readAll().contains("#c8d2dc"), !inWhite);

        SavePicture(Graph, Path("plot.pdf"), {.InWhite = inWhite});
        if (pdftoppm.isEmpty())
            continue;
        // At 72 dots per inch one PDF point becomes one pixel, so the page comes out at the
        // control's 320 x 240. With -singlefile the name gets no page number, which gives the
        // pdf.png read below.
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

// A scale of 2 gives the picture a screen of device pixel ratio 2 shows of the control: the
// same shapes in twice the pixels, lines one device pixel wide, not an enlarged copy.
TEST_F(ExportTest, AScaleDrawsThePictureAsAScreenOfThatPixelRatio)
{
    SavePicture(Graph, Path("sharp.png"), {.Scale = 2});
    const QImage sharp(QString::fromStdString(Path("sharp.png")));
    ASSERT_EQ(sharp.size(), QSize(640, 480));
    // 192 / 0.0254 is 7559.06, stored as a whole number of dots per metre. At that density 640
    // pixels are as wide as 320 at 96 dots per inch.
    EXPECT_EQ(sharp.dotsPerMeterX(), 7559);  // 192 dots per inch: the control's size in print
    Graph.SetPixelRatio(2);
    Graph.Paint();
    // copy() takes the pixels out of the control's surface before the ratio goes back to 1. The
    // ratio must be reset before the next pictures are saved, as their scale is meant to start
    // from 1.
    const QImage screen = BitmapImage(Graph.Surface()).copy();
    Graph.SetPixelRatio(1);
    EXPECT_EQ(sharp.convertToFormat(QImage::Format_RGB32), screen);

    SavePicture(Graph, Path("sharp.jpg"), {.Quality = 95, .Scale = 2});
    const QImage jpeg(QString::fromStdString(Path("sharp.jpg")));
    EXPECT_LT(DifferentShare(jpeg.convertToFormat(QImage::Format_RGB32), screen), 0.02);

    // A scale that is no whole number rounds the sides as the screen does.
    SavePicture(Graph, Path("odd.png"), {.Scale = 1.5});
    EXPECT_EQ(QImage(QString::fromStdString(Path("odd.png"))).size(), QSize(480, 360));

    // Vectors are as sharp at any size and keep the control's.
    SavePicture(Graph, Path("sharp.svg"), {.Scale = 2});
    QFile svg(QString::fromStdString(Path("sharp.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains(R"(width="320" height="240" viewBox="0 0 320 240")"));
    SavePicture(Graph, Path("sharp.pdf"), {.Scale = 2});
    QFile pdf(QString::fromStdString(Path("sharp.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("/MediaBox [0 0 320.000000 240.000000]"));
}

// A size of other proportions than the control's holds the picture as large as it fits,
// centred, on the background's colour.
TEST_F(ExportTest, ASizeHoldsThePictureAsLargeAsItFitsAndCentred)
{
    for (bool inWhite : {false, true}) {
        SCOPED_TRACE(inWhite);
        SavePicture(Graph, Path("sharp.png"), {.InWhite = inWhite, .Scale = 2});
        // 640 / 320 is 2 and 600 / 240 is 2.5; the smaller factor wins, so this picture must hold
        // the same pixels as the one saved at a scale of 2.
        SavePicture(Graph, Path("fit.png"), {.InWhite = inWhite, .Size = TPictureSize{640, 600}});
        const QImage sharp =
            QImage(QString::fromStdString(Path("sharp.png"))).convertToFormat(QImage::Format_RGB32);
        const QImage fit =
            QImage(QString::fromStdString(Path("fit.png"))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(fit.size(), QSize(640, 600));
        // The scaled picture is 480 rows high, which leaves 120 of the 600 rows, 60 above and 60
        // below.
        EXPECT_EQ(fit.copy(0, 60, 640, 480), sharp);
        const QRgb background = inWhite ? qRgb(255, 255, 255) : qRgb(200, 210, 220);
        // The first and last rows of both margins: 59 is the last above the picture and 540, which
        // is 60 + 480, the first below it.
        for (const int y : {0, 59, 540, 599})
            for (const int x : {0, 320, 639})
                EXPECT_EQ(fit.pixel(x, y), background) << x << ", " << y;
    }
    SavePicture(Graph, Path("fit.svg"), {.Size = TPictureSize{640, 600}});
    QFile svg(QString::fromStdString(Path("fit.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // In the control's units the height is 600 / 2 = 300, which is 60 more than the drawing needs.
    // Half of that goes above it, so the view starts at -30.
    EXPECT_TRUE(svg.readAll().contains(R"(width="640" height="600" viewBox="0 -30 320 300")"));
}

// Transparent: only where nothing is drawn; the insides of cells, filled in the background's
// colour to hide what lies behind them, stay.
TEST_F(ExportTest, TransparencyClearsTheBackgroundAndNothingDrawnOnIt)
{
    SavePicture(Graph, Path("clear.png"), {.Transparent = true});
    const QImage clear =
        QImage(QString::fromStdString(Path("clear.png"))).convertToFormat(QImage::Format_ARGB32);
    const QImage opaque = Copy(false);
    ASSERT_EQ(clear.size(), opaque.size());
    const QRgb background = qRgb(200, 210, 220);
    int64_t transparent = 0, cellInsides = 0;
    for (int y = 0; y < clear.height(); ++y)
        for (int x = 0; x < clear.width(); ++x) {
            const QRgb pixel = clear.pixel(x, y);
            // A pixel is either fully clear, and then the opaque picture shows the background
            // there, or fully opaque and equal to it. Partly transparent pixels fail the test.
            if (qAlpha(pixel) == 0) {
                ++transparent;
                ASSERT_EQ(opaque.pixel(x, y), background) << x << ", " << y;
            } else {
                ASSERT_EQ(qAlpha(pixel), 255);
                ASSERT_EQ(pixel, opaque.pixel(x, y)) << x << ", " << y;
                cellInsides += pixel == background;
            }
        }
    // The two lower limits keep the loop from passing for the wrong reason: a fully opaque picture
    // would have no clear pixels, and one that cleared by colour alone would have no cell insides
    // left.
    EXPECT_GT(transparent, 320 * 240 / 4);
    EXPECT_GT(cellInsides, 500);

#if defined(__SANITIZE_THREAD__)
    // Qt reads the vector pictures back in threads of its own pool, which ThreadSanitizer
    // cannot see into.
    return;
#endif
    // The SVG and PDF leave the background unpainted: the vector picture over magenta is the
    // transparent PNG over magenta.
    QImage behind(320, 240, QImage::Format_RGB32);
    behind.fill(Qt::magenta);
    QImage png = behind;
    // The painter is a temporary that ends with this statement, so the image is complete before it
    // is compared. The painter on svg has a name and needs its end() call.
    QPainter(&png).drawImage(0, 0, clear);
    SavePicture(Graph, Path("clear.svg"), {.Transparent = true});
    QSvgRenderer renderer(QString::fromStdString(Path("clear.svg")));
    QImage svg = behind;
    QPainter painter(&svg);
    renderer.render(&painter);
    painter.end();
    EXPECT_LT(DifferentShare(svg, png), 0.08);
    SavePicture(Graph, Path("clear.pdf"), {.Transparent = true});
    QFile pdf(QString::fromStdString(Path("clear.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
}

// The control's drawing as SVG: one path per cell, of short whole numbers, in groups that
// share their style, and text that XML can hold whatever the caption says.
TEST_F(ExportTest, TheSvgIsCompactAndValidForAnyCaption)
{
    for (bool colours : {false, true}) {
        SCOPED_TRACE(colours);
        Graph.SetUseColors(colours);
        SaveSvg(Graph, Path("plot.svg"));
        QFile file(QString::fromStdString(Path("plot.svg")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto cells = static_cast<qsizetype>(Graph.GetTrapezes().size());
        // The average covers the whole file, so the header, axes and texts have to fit into the 40
        // bytes per cell as well.
        EXPECT_LT(bytes.size(), 40 * cells) << bytes.size() / cells << " bytes per cell";
        EXPECT_EQ(bytes.count("<path "), cells);
        // One colour: a handful of groups; ten bands: a group for each run of one band.
        EXPECT_LT(bytes.count("<g "), colours ? cells / 2 : 20);
    }

    // XML 1.0 does not allow the character 0x01 even as an escape, so U+FFFD is expected in its
    // place. 0x7f is allowed and must come through unchanged, as must the markup characters once
    // they are unescaped.
    const std::string caption = "a<b & \"c\" > d\x01\x7f";
    Graph.SetCaption(caption);
    SaveSvg(Graph, Path("caption.svg"));
    QFile file(QString::fromStdString(Path("caption.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<QString> texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            (xml.name() == u"title" || xml.name() == u"text"))
            texts.push_back(xml.readElementText());
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString shown = QString::fromUtf8("a<b & \"c\" > d\uFFFD\x7f");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], shown);  // the title
    EXPECT_EQ(texts[1], shown);  // the caption drawn
}

// A good file is written first and then made the target of calls with wrong options. Its bytes and
// the folder's listing must be the same afterwards, so a failed save may neither damage an
// existing file nor leave a new one behind.
TEST_F(ExportTest, AFileThatCannotBeWrittenFailsWithItsNameAndTheReason)
{
    const std::string existing = Path("kept.png");
    SavePng(Graph, existing);
    // The file object lives only inside the lambda, so the file is closed again before the cases
    // below try to write to the same name.
    const QByteArray before = [&] {
        QFile f(QString::fromStdString(existing));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A folder that already has the picture's name makes the write fail at the file system. The
    // wording of that failure is left open: an empty Reason below accepts any text that is not
    // empty.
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
        {existing,
         {.Scale = 2, .Size = TPictureSize{640, 480}},
         "give a size or a scale, not both"},
        {existing,
         {.Size = TPictureSize{0, 100}},
         "the size must be from 1 x 1 to 32767 x 32767 pixels, not 0 x 100"},
        {existing,
         {.Size = TPictureSize{640, 200}},
         "the size 640 x 200 is smaller than the control's 320 x 240"},
        {existing,
         {.Size = TPictureSize{32767, 32767}},
         "the size 32767 x 32767 is more than 16 times the control's 320 x 240"},
        {existing,
         {.InWhite = true, .Transparent = true},
         "InWhite and Transparent cannot both be set"},
        {Path("plot.jpg"), {.Transparent = true}, "JPEG has no transparency"},
    };
    // Taken after the good file and the folder exist and before the first failing save. Hidden
    // entries are listed too, so that a leftover temporary file with a hidden name would be
    // noticed.
    const QStringList files = QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    for (const TCase& c : cases) {
        try {
            SavePicture(Graph, c.Path, c.Options);
            ADD_FAILURE() << c.Path << " was written";
        } catch (const Exception& e) {
            const std::string prefix = "cannot write \"" + c.Path + "\": ";
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            // substr throws when it starts beyond the end of the string. The min turns a message
            // shorter than the prefix into an empty reason, which the next check reports.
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
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden), files);

    TGraph3D empty(nullptr);
    // A control without width has no picture to save: the call must throw, and no empty PDF may
    // remain.
    empty.SetSize(0, 10);
    EXPECT_THROW(SavePdf(empty, Path("empty.pdf")), Exception);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("empty.pdf"))));
}

}  // namespace

namespace
{

// A 250 × 250 dome: enough cells for the drawing to share its work between threads.
void AddDome(TGraph3D& graph)
{
    for (int32_t k = 0; k < 250; ++k) {
        auto line = std::make_unique<TGraphLine>(250);
        line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        line->EndPoint = Point3D(249, static_cast<float>(k), 0);
        for (int32_t i = 0; i < 250; ++i) {
            // Both run from -1 to 124 / 125, so the dome is 1 at the centre and about -1 at the
            // corners. The last term of the value adds 0 to 0.4 in steps of 0.1, which makes
            // neighbouring points uneven.
            const float u = (i - 125) / 125.0f, v = (k - 125) / 125.0f;
            line->SetValue(i, 1 - u * u - v * v + 0.1f * static_cast<float>((i * 7 + k) % 5));
        }
        // The graph takes over the line here, so its points and values are set beforehand.
        graph.AddLine(std::move(line));
    }
}

// The bytes of a file saved with the options given by a control on that many threads.
QByteArray Saved(const QString& path, int32_t threads, const TPictureOptions& options)
{
    // A new control for each call, so nothing worked out with one thread count can be reused with
    // another.
    TGraph3D graph(nullptr);
    graph.SetSize(400, 300);
    graph.SetThreadCount(threads);
    graph.SetUseColors(true);
    AddDome(graph);
    SavePicture(graph, path.toStdString(), options);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

}  // namespace

// One thread gives the reference and six must reproduce it byte for byte. That holds only if the
// work shared between threads is put together in a fixed order.
TEST(ExportThreads, EveryThreadCountWritesTheSameBytes)
{
    QTemporaryDir dir;
    struct TCase {
        const char* Name;
        TPictureOptions Options;
    };
    const TCase cases[] = {
        {"plain.svg", {}},
        {"clear.svg", {.Transparent = true}},
        {"sharp.png", {.Scale = 2}},
        {"clear.png", {.Transparent = true}},
        {"fit.png", {.InWhite = true, .Size = TPictureSize{900, 500}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(c.Name);
        // Both runs write to the same path. The first result is kept in memory, so the second may
        // overwrite the file.
        const QByteArray one = Saved(path, 1, c.Options);
        // Saved returns no bytes if the file cannot be opened; without this check two empty
        // results would count as equal.
        EXPECT_GT(one.size(), 1000);
        // Compared inside EXPECT_TRUE so that a failure does not print both files in full.
        EXPECT_TRUE(Saved(path, 6, c.Options) == one);
    }
}
