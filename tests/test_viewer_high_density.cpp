// graph3d-view's window on a screen of device pixel ratio 2 (the test runs with
// QT_SCALE_FACTOR=2): saved raster pictures and copies hold the screen's device pixels, the
// picture the window shows; vector files keep the control's own size.

#include "render/RenderOptions.h"
#include "viewer/ViewerWindow.h"

#include <graph3d/qt/QtBridge.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace graph3d;
using namespace graph3d::viewer;

// The control's own surface is the yardstick: the saved PNG and the clipboard image must each
// equal it pixel for pixel. All three are first converted to RGB32, so that a different storage
// format cannot make equal pictures differ.
TEST(ViewerHighDensity, SavedAndCopiedPicturesHaveTheScreensPixels)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    QFile Grid(Dir.filePath("grid.txt"));
    ASSERT_TRUE(Grid.open(QIODevice::WriteOnly));
    for (int r = 0; r < 16; ++r) {
        // An uneven but repeatable surface: row 2, column 4 gives (10 + 12) % 11 + 4 = 4.
        for (int c = 0; c < 20; ++c)
            Grid.write((std::to_string((r * 5 + c * 3) % 11 + c) + " ").c_str());
        Grid.write("\n");
    }
    // Closing flushes what QFile has buffered, so the window reads the whole grid.
    Grid.close();
    const char* Argv[] = {"graph3d-view", "--colors", "--plain"};
    TViewerWindow Window(render::ParseRenderOptions(3, Argv, render::TCommandLine::View), false);
    Window.OpenFile(Dir.filePath("grid.txt"));
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // Holds only when the scale factor is set in the environment; the sizes below rely on it.
    ASSERT_EQ(Window.devicePixelRatioF(), 2);
    const TGraph3D& Graph = Window.Graph();
    ASSERT_EQ(Graph.PixelRatio(), 2);
    const QImage Surface = BitmapImage(Graph.Surface()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Surface.size(), QSize(2 * Graph.Width(), 2 * Graph.Height()));

    Window.SavePicture(Dir.filePath("picture.png"));
    QImage Saved(Dir.filePath("picture.png"));
    EXPECT_EQ(Saved.convertToFormat(QImage::Format_RGB32), Surface);

    Window.CopyPicture();
    QImage Copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // The ratio affects how an image is laid out when painted; setting it leaves the pixels
    // untouched.
    Copied.setDevicePixelRatio(1);
    EXPECT_EQ(Copied, Surface);

    Window.SavePicture(Dir.filePath("picture.svg"));
    QFile Svg(Dir.filePath("picture.svg"));
    ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
    QXmlStreamReader Xml(&Svg);
    ASSERT_TRUE(Xml.readNextStartElement());
    // The logical size, not doubled: a 400 by 300 control has an 800 by 600 surface but the
    // viewBox "0 0 400 300".
    EXPECT_EQ(Xml.attributes().value("viewBox").toString(),
              QString("0 0 %1 %2").arg(Graph.Width()).arg(Graph.Height()));
}
