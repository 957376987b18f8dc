// graph3d-view's window worked as a user works it, offscreen: mouse and key events through
// QTest on the real window, files written and replaced beside it, and every picture it shows
// or saves compared pixel by pixel with a control given the same grid, options and view.

#include "render/InputFile.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"
#include "support/MessageOf.h"
#include "support/NpyFile.h"
#include "viewer/PlotHost.h"
#include "viewer/ViewerWindow.h"
#include "viewer/WaterLevelDialog.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/Export.h>
#include <graph3d/qt/QtBridge.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace graph3d;
using namespace graph3d::viewer;

namespace
{

// An uneven surface whose rows differ, so that every turn of the view shows.
std::string TextGrid(int Rows, int Columns, int Seed = 0)
{
    std::string Text;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            Text += (c ? " " : "") +
                    std::to_string(20 + 3 * c - 2 * r + (r * 7 + c * 3 + Seed) % 5 + Seed);
        Text += "\n";
    }
    return Text;
}

render::TRenderOptions ViewerOptions(std::vector<std::string> Args)
{
    std::vector<const char*> Argv{"graph3d-view"};
    for (const std::string& Arg : Args)
        Argv.push_back(Arg.c_str());
    return render::ParseRenderOptions(static_cast<int>(Argv.size()), Argv.data(),
                                      render::TCommandLine::View);
}

QImage Shown(const TViewerWindow& Window)
{
    return BitmapImage(Window.Graph().Surface()).convertToFormat(QImage::Format_RGB32).copy();
}

// The picture of a control given the grid and the options as graph3d-render gives them,
// with the window's look toggles and colour map (which its menu and settings may have
// changed), turned, zoomed and placed as the window's view is.
QImage Reference(const TViewerWindow& Window, const std::string& Path,
                 const render::TRenderOptions& Options, bool White = false)
{
    const TGraph3D& Shown = Window.Graph();
    TGraph3D Graph(nullptr);
    render::ApplySettings(Graph, Options);
    for (const TLookToggle& Toggle : LookToggles())
        (Graph.*Toggle.Set)((Shown.*Toggle.Get)());
    Graph.SetColorMap(Shown.GetColorMap());
    Graph.SetColor(Shown.Color());  // the window's, which the control takes from its host
    Graph.SetSize(Shown.Width(), Shown.Height());
    Graph.SetTheta(Shown.GetTheta());
    Graph.SetPhi(Shown.GetPhi());
    Graph.SetZoomX(Shown.GetZoomX());
    Graph.SetZoomY(Shown.GetZoomY());
    render::AddLines(Graph, Options, render::ReadGridFile(Path, Options));
    Graph.Paint();
    // At the window's origin: the centre moved by the window's pan, or where a fit put it.
    const TPoint Centred = Graph.GetOrigin(), At = Shown.GetOrigin();
    Graph.SetPan(Point(At.x - Centred.x, At.y - Centred.y));
    return BitmapImage(*Graph.CopyToBitmap(White)).convertToFormat(QImage::Format_RGB32);
}

// The pictures equal, or how they differ.
testing::AssertionResult SamePicture(const QImage& A, const QImage& B)
{
    if (A.size() != B.size())
        return testing::AssertionFailure() << "sizes " << A.width() << "x" << A.height() << " and "
                                           << B.width() << "x" << B.height();
    int Count = 0;
    QPoint First;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if ((A.pixel(x, y) & 0xFFFFFF) != (B.pixel(x, y) & 0xFFFFFF) && Count++ == 0)
                First = QPoint(x, y);
    if (Count == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << Count << " pixels differ, the first at (" << First.x() << ", " << First.y() << ")";
}

int CountColor(const QImage& Image, QRgb Color)
{
    int Count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            Count += (Image.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF);
    return Count;
}

void Wheel(QWidget& Widget, int Delta)
{
    const QPointF At(Widget.width() / 2.0, Widget.height() / 2.0);
    QWheelEvent Event(At, Widget.mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Widget, &Event);
}

class ViewerWindowTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The user's own settings are never read or written by a test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FDir.filePath("settings"));
    }

    std::string Path(const std::string& Name) const
    {
        return FDir.filePath(QString::fromStdString(Name)).toStdString();
    }

    // In place, as a program rewriting its output does.
    void Write(const std::string& Name, const std::string& Data) const
    {
        QFile File(QString::fromStdString(Path(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(File.write(Data.data(), static_cast<qint64>(Data.size())),
                  static_cast<qint64>(Data.size()));
    }

    // A new file renamed over the old one, as careful writers do.
    void Replace(const std::string& Name, const std::string& Data) const
    {
        Write(Name + ".new", Data);
        ASSERT_EQ(std::rename(Path(Name + ".new").c_str(), Path(Name).c_str()), 0);
    }

    // A window on the file, shown and active, so that its shortcuts work.
    std::unique_ptr<TViewerWindow> Open(const std::string& Name, std::vector<std::string> Args = {})
    {
        Args.insert(Args.begin(), Path(Name));
        FOptions = ViewerOptions(Args);
        auto Window = std::make_unique<TViewerWindow>(FOptions);
        Window->OpenFile(QString::fromStdString(Path(Name)));
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return Window;
    }

    // The cells' outlines in the data colour alone, whatever graph3d-render's defaults are.
    static void OutlinesInTheDataColour(TViewerWindow& Window)
    {
        for (const char* Toggle : {"colors", "shading"})
            if (Window.Action(Toggle)->isChecked())
                Window.Action(Toggle)->trigger();
        ASSERT_FALSE(Window.Graph().GetUseColors());
        ASSERT_FALSE(Window.Graph().GetShading());
        ASSERT_EQ(Window.Graph().GetCellStyle(), csOutline);
    }

    static void Drag(QWidget& Plot, Qt::MouseButton Button, Qt::KeyboardModifiers Keys, QPoint From,
                     QPoint To)
    {
        QTest::mousePress(&Plot, Button, Keys, From);
        QTest::mouseMove(&Plot, To);
        QTest::mouseRelease(&Plot, Button, Keys, To);
    }

    static bool WaitFor(const std::function<bool()>& Condition)
    {
        return QTest::qWaitFor(Condition, 10000);
    }

    QTemporaryDir FDir;
    render::TRenderOptions FOptions;
};

}  // namespace

// A drag is the control's rotation: one move of (dx, dy) turns theta by dx * 180 / width and
// phi by dy * 180 / height. During the drag a small grid is drawn in full at every move and
// a large one shows the axes alone; the release draws the full picture either way.
TEST_F(ViewerWindowTest, LeftDragTurnsTheViewPreviewsAndDrawsInFullOnRelease)
{
    struct TCase {
        int Rows, Columns;
        bool Live;
    };
    for (const TCase& Case : {TCase{20, 24, true}, TCase{260, 260, false}}) {
        SCOPED_TRACE(std::to_string(Case.Rows) + " x " + std::to_string(Case.Columns));
        Write("grid.txt", TextGrid(Case.Rows, Case.Columns));
        auto Window = Open("grid.txt", {"--data-color", "#ff0000", "--style", "outline"});
        OutlinesInTheDataColour(*Window);
        TPlotHost& Plot = Window->Plot();
        const TGraph3D& Graph = Window->Graph();
        EXPECT_EQ(Plot.LiveDrawing(), Case.Live);
        const QImage Before = Shown(*Window);
        ASSERT_GT(CountColor(Before, qRgb(255, 0, 0)), 0);
        const int Theta = Graph.GetTheta(), Phi = Graph.GetPhi();
        const QPoint From(200, 200), To(300, 240);

        QTest::mousePress(&Plot, Qt::LeftButton, {}, From);
        QTest::mouseMove(&Plot, To);
        EXPECT_EQ(Graph.GetTheta(), (Theta - std::lround(100.0 * 180 / Graph.Width()) + 360) % 360);
        EXPECT_EQ(Graph.GetPhi(), (Phi + std::lround(40.0 * 180 / Graph.Height())) % 360);
        EXPECT_TRUE(Plot.Dragging());
        if (Case.Live)
            EXPECT_TRUE(
                SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
        else
            EXPECT_EQ(CountColor(Shown(*Window), qRgb(255, 0, 0)), 0) << "only the axes";
        QTest::mouseRelease(&Plot, Qt::LeftButton, {}, To);

        EXPECT_FALSE(Plot.Dragging());
        EXPECT_NE(Shown(*Window), Before);
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
        EXPECT_TRUE(Window->StatusText().contains(QString("θ %1°").arg(Graph.GetTheta())))
            << Window->StatusText().toStdString();
    }
}

// The middle button, or Shift with the left, pans: the picture moves with the mouse and
// the angles stay.
TEST_F(ViewerWindowTest, MiddleButtonAndShiftDragPanWithoutTurning)
{
    Write("grid.txt", TextGrid(20, 24));
    struct TCase {
        const char* Name;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Keys;
    };
    for (const TCase& Case : {TCase{"middle", Qt::MiddleButton, Qt::NoModifier},
                              TCase{"shift and left", Qt::LeftButton, Qt::ShiftModifier}}) {
        SCOPED_TRACE(Case.Name);
        auto Window = Open("grid.txt");
        const TGraph3D& Graph = Window->Graph();
        const int Theta = Graph.GetTheta(), Phi = Graph.GetPhi();
        Drag(Window->Plot(), Case.Button, Case.Keys, QPoint(200, 200), QPoint(230, 180));
        EXPECT_EQ(Graph.GetPan(), Point(30, -20));
        EXPECT_EQ(Graph.GetTheta(), Theta);
        EXPECT_EQ(Graph.GetPhi(), Phi);
        EXPECT_EQ(Graph.GetMouseControl(), mcRotate) << "the left button rotates again";
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
    }
}

// A notch of the wheel is the control's zoom drag by a tenth of the zoom; once the wheel
// rests, the full picture is drawn.
TEST_F(ViewerWindowTest, WheelZoomsInAndOutAndDrawsInFullOnceItRests)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt");
    TPlotHost& Plot = Window->Plot();
    const TGraph3D& Graph = Window->Graph();
    const float ZoomX = Graph.GetZoomX(), ZoomY = Graph.GetZoomY();
    const long double Dx = std::nearbyint(0.1L * ZoomX * Graph.Width());

    Wheel(Plot, 120);
    EXPECT_FLOAT_EQ(Graph.GetZoomX(), static_cast<float>(ZoomX + Dx / Graph.Width()));
    EXPECT_NEAR(Graph.GetZoomY() / ZoomY, Graph.GetZoomX() / ZoomX, 1.0 / Graph.Height());
    EXPECT_TRUE(Plot.Dragging());
    ASSERT_TRUE(WaitFor([&] { return !Plot.Dragging(); }));
    EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
    EXPECT_TRUE(Window->StatusText().contains("zoom " + QString::number(Graph.GetZoomX(), 'g', 3)));

    const float ZoomedIn = Graph.GetZoomX();
    Wheel(Plot, -240);
    EXPECT_LT(Graph.GetZoomX(), ZoomedIn / 1.15f);
    // A press ends the wheel's zoom and goes on as a drag.
    Drag(Plot, Qt::LeftButton, {}, QPoint(100, 100), QPoint(140, 100));
    EXPECT_FALSE(Plot.Dragging());
    EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
}

// F and a double-click fit the view of a panned picture as the control's Fit does (the
// largest zoom at which the plot fits, centred); Home goes back to the first view.
TEST_F(ViewerWindowTest, FitAndHomeBringTheViewBack)
{
    Write("grid.txt", TextGrid(20, 24));
    struct TCase {
        const char* Name;
        std::function<void(TViewerWindow&)> Fit;
    };
    const TCase Cases[] = {
        {"F", [](TViewerWindow& W) { QTest::keyClick(&W, Qt::Key_F); }},
        {"double-click",
         [](TViewerWindow& W) {
             QTest::mouseDClick(&W.Plot(), Qt::LeftButton, {}, QPoint(50, 60));
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Window = Open("grid.txt", {"--theta", "40"});
        const TGraph3D& Graph = Window->Graph();
        Drag(Window->Plot(), Qt::MiddleButton, {}, QPoint(200, 200), QPoint(260, 150));
        ASSERT_NE(Graph.GetPan(), Point(0, 0));
        Case.Fit(*Window);
        EXPECT_EQ(Graph.GetTheta(), 40);
        TGraph3D Fitted(nullptr);
        render::ApplySettings(Fitted, FOptions);
        Fitted.SetColor(Graph.Color());
        Fitted.SetSize(Graph.Width(), Graph.Height());
        render::AddLines(Fitted, FOptions, render::ReadGridFile(Path("grid.txt"), FOptions));
        Fitted.Fit();
        EXPECT_EQ(Graph.GetPan(), Point(0, 0));
        EXPECT_EQ(Graph.GetZoomX(), Fitted.GetZoomX());
        EXPECT_EQ(Graph.GetZoomY(), Fitted.GetZoomY());
        EXPECT_NE(Graph.GetZoomX(), 1.0f) << "the fit's own zoom, not the first one";
        EXPECT_TRUE(SamePicture(Shown(*Window), BitmapImage(*Fitted.CopyToBitmap(false))));
    }

    // The first view as asked for, or fitted (which places the plot as centring does not).
    for (const std::vector<std::string>& Zoom :
         {std::vector<std::string>{"--zoom", "0.8"}, std::vector<std::string>{"--fit"}}) {
        SCOPED_TRACE(Zoom[0]);
        std::vector<std::string> Args{"--theta", "40", "--phi", "20"};
        Args.insert(Args.end(), Zoom.begin(), Zoom.end());
        auto Window = Open("grid.txt", Args);
        const TGraph3D& Graph = Window->Graph();
        const QImage First = Shown(*Window);
        const float ZoomX = Graph.GetZoomX(), ZoomY = Graph.GetZoomY();
        Drag(Window->Plot(), Qt::LeftButton, {}, QPoint(200, 200), QPoint(300, 260));
        Wheel(Window->Plot(), 120);
        Drag(Window->Plot(), Qt::MiddleButton, {}, QPoint(200, 200), QPoint(210, 230));
        ASSERT_NE(Graph.GetTheta(), 40);
        QTest::keyClick(Window.get(), Qt::Key_Home);
        EXPECT_EQ(Graph.GetTheta(), 40);
        EXPECT_EQ(Graph.GetPhi(), 20);
        EXPECT_EQ(Graph.GetZoomX(), ZoomX);
        EXPECT_EQ(Graph.GetZoomY(), ZoomY);
        EXPECT_EQ(Graph.GetPan(), Point(0, 0));
        EXPECT_TRUE(SamePicture(Shown(*Window), First));
    }
}

// Ctrl+S through its dialog writes the control's copy (white as --white asks); the other
// formats are the export library's own files of the control; Ctrl+C copies the same
// picture.
TEST_F(ViewerWindowTest, SavedAndCopiedPicturesAreTheControlsCopy)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt",
                       {"--white", "--background", "#c0c8d0", "--colors", "--jpeg-quality", "70"});
    Drag(Window->Plot(), Qt::LeftButton, {}, QPoint(200, 200), QPoint(250, 210));
    const QImage Copy =
        BitmapImage(*Window->Graph().CopyToBitmap(true)).convertToFormat(QImage::Format_RGB32);
    ASSERT_NE(Copy, Shown(*Window)) << "the copy's background is white, the window's is not";

    QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
    auto* Dialog = Window->findChild<QFileDialog*>();
    ASSERT_NE(Dialog, nullptr);
    Dialog->selectFile(QString::fromStdString(Path("picture.png")));
    QMetaObject::invokeMethod(Dialog, "accept");
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(QString::fromStdString(Path("picture.png"))); }));
    EXPECT_TRUE(SamePicture(
        QImage(QString::fromStdString(Path("picture.png"))).convertToFormat(QImage::Format_RGB32),
        Copy));

    TGraph3D& Graph = Window->Graph();
    for (const char* Name : {"picture.jpg", "picture.svg"}) {
        SCOPED_TRACE(Name);
        Window->SavePicture(QString::fromStdString(Path(Name)));
        SavePicture(Graph, Path(std::string("export-") + Name), {.InWhite = true, .Quality = 70});
        QFile Saved(QString::fromStdString(Path(Name)));
        QFile Exported(QString::fromStdString(Path(std::string("export-") + Name)));
        ASSERT_TRUE(Saved.open(QIODevice::ReadOnly) && Exported.open(QIODevice::ReadOnly));
        EXPECT_EQ(Saved.readAll(), Exported.readAll());
    }
    Window->SavePicture(QString::fromStdString(Path("picture.pdf")));
    QFile Pdf(QString::fromStdString(Path("picture.pdf")));
    ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Pdf.readAll().startsWith("%PDF"));
    EXPECT_EQ(MessageOf([&] { Window->SavePicture(QString::fromStdString(Path("picture.bmp"))); }),
              "cannot write \"" + Path("picture.bmp") +
                  "\": unknown picture format (the name must end in .png, .jpg, .jpeg, .svg or "
                  ".pdf)");

    QApplication::clipboard()->clear();
    QTest::keyClick(Window.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(SamePicture(
        QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Copy));
}

// --scale and --transparent reach what is saved and copied as they reach graph3d-render's
// pictures; a JPEG cannot be transparent and is refused with graph3d-render's message, in
// a dialog when it was chosen there.
TEST_F(ViewerWindowTest, SavedPicturesTakeTheScaleAndTransparencyAsked)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt", {"--transparent", "--scale", "2", "--colors"});
    TGraph3D& Graph = Window->Graph();
    const QImage Expected = PictureImage(Graph, {.Scale = 2, .Transparent = true});
    ASSERT_EQ(Expected.size(), QSize(2 * Graph.Width(), 2 * Graph.Height()));
    ASSERT_EQ(qAlpha(Expected.pixel(3, Expected.height() / 2)), 0) << "a transparent background";

    Window->SavePicture(QString::fromStdString(Path("picture.png")));
    const QImage Saved(QString::fromStdString(Path("picture.png")));
    EXPECT_EQ(Saved.convertToFormat(QImage::Format_ARGB32),
              Expected.convertToFormat(QImage::Format_ARGB32));
    Window->CopyPicture();
    QImage Copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
    Copied.setDevicePixelRatio(Expected.devicePixelRatio());
    EXPECT_EQ(Copied, Expected.convertToFormat(QImage::Format_ARGB32));

    Window->SavePicture(QString::fromStdString(Path("picture.svg")));
    SavePicture(Graph, Path("export.svg"), {.Transparent = true});
    QFile Svg(QString::fromStdString(Path("picture.svg")));
    QFile Exported(QString::fromStdString(Path("export.svg")));
    ASSERT_TRUE(Svg.open(QIODevice::ReadOnly) && Exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(Svg.readAll(), Exported.readAll());

    const std::string Refusal =
        "--transparent needs a PNG, SVG or PDF picture (JPEG has no transparency)";
    EXPECT_EQ(MessageOf([&] { Window->SavePicture(QString::fromStdString(Path("picture.jpg"))); }),
              Refusal);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("picture.jpg"))));
    QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
    auto* Dialog = Window->findChild<QFileDialog*>();
    ASSERT_NE(Dialog, nullptr);
    Q_EMIT Dialog->fileSelected(QString::fromStdString(Path("picture.jpg")));
    Dialog->reject();
    QMessageBox* Box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (Box = Window->findChild<QMessageBox*>()) != nullptr; }));
    EXPECT_EQ(Box->text().toStdString(), Refusal);
    Box->accept();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("picture.jpg"))));
}

// S, T and B toggle shading, the tick values and the colour bar, each drawn as the control
// draws it with the property set; the colour bar's coming and going centres the plot in
// the width left to it, with the pan kept. Toggled back, the first picture returns.
TEST_F(ViewerWindowTest, ShadingTicksAndColourBarToggleAsTheControlDrawsThem)
{
    Write("grid.txt", TextGrid(20, 24));
    struct TCase {
        Qt::Key Key;
        const char* Name;
        bool (TGraph3D::*Get)() const;
    };
    const TCase Cases[] = {
        {Qt::Key_S, "shading", &TGraph3D::GetShading},
        {Qt::Key_T, "ticks", &TGraph3D::GetShowTicks},
        {Qt::Key_B, "colorbar", &TGraph3D::GetShowColorBar},
    };
    auto Window = Open("grid.txt", {"--colors", "--style", "filled"});
    const TGraph3D& Graph = Window->Graph();
    // Turned, the plot is centred (whether or not it was fitted), then panned.
    Drag(Window->Plot(), Qt::LeftButton, {}, QPoint(200, 200), QPoint(230, 190));
    Drag(Window->Plot(), Qt::MiddleButton, {}, QPoint(200, 200), QPoint(188, 209));
    const TPoint Pan = Graph.GetPan();
    const QImage First = Shown(*Window);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const bool Was = (Graph.*Case.Get)();
        QTest::keyClick(Window.get(), Case.Key);
        EXPECT_EQ((Graph.*Case.Get)(), !Was);
        EXPECT_EQ(Window->Action(Case.Name)->isChecked(), !Was);
        EXPECT_EQ(Graph.GetPan(), Pan);
        EXPECT_FALSE(SamePicture(Shown(*Window), First));
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
        Window->Action(Case.Name)->trigger();
        EXPECT_EQ((Graph.*Case.Get)(), Was);
        EXPECT_TRUE(SamePicture(Shown(*Window), First));
    }
    // The colours' toggle moves the plot too while the bar shows.
    if (!Graph.GetShowColorBar())
        QTest::keyClick(Window.get(), Qt::Key_B);
    const QImage WithBar = Shown(*Window);
    QTest::keyClick(Window.get(), Qt::Key_C);
    EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
    QTest::keyClick(Window.get(), Qt::Key_C);
    EXPECT_TRUE(SamePicture(Shown(*Window), WithBar));
}

// The Colour map menu offers the control's maps; choosing one colours the cells by it as
// --colormap does, M goes on to the next, and the choice is remembered, unless the command
// line asks for a map of its own.
TEST_F(ViewerWindowTest, ColourMapMenuColoursByTheMapChosenAndRemembersIt)
{
    Write("grid.txt", TextGrid(20, 24));
    const std::vector<std::string> Names = TGraph3D::ColorMapNames();
    ASSERT_GE(Names.size(), 3u);
    bool Shading = false;
    {
        auto Window = Open("grid.txt", {"--colorbar"});
        const TGraph3D& Graph = Window->Graph();
        for (const std::string& Name : Names)
            EXPECT_NE(Window->Action("colormap/" + QString::fromStdString(Name)), nullptr) << Name;
        if (Graph.GetUseColors())
            QTest::keyClick(Window.get(), Qt::Key_C);
        ASSERT_FALSE(Graph.GetUseColors());

        Window->Action("colormap/" + QString::fromStdString(Names[1]))->trigger();
        EXPECT_EQ(Graph.GetColorMap(), Names[1]);
        EXPECT_TRUE(Graph.GetUseColors());
        EXPECT_TRUE(Window->Action("colors")->isChecked());
        EXPECT_TRUE(Window->Action("colormap/" + QString::fromStdString(Names[1]))->isChecked());
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));

        QTest::keyClick(Window.get(), Qt::Key_M);
        EXPECT_EQ(Graph.GetColorMap(), Names[2]);
        EXPECT_TRUE(Window->Action("colormap/" + QString::fromStdString(Names[2]))->isChecked());
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
        QTest::keyClick(Window.get(), Qt::Key_S);
        Shading = Graph.GetShading();
        Window->close();
    }
    // Options that ask for nothing of the look keep the remembered one.
    auto Window = Open("grid.txt", {"--caption", "again"});
    EXPECT_EQ(Window->Graph().GetColorMap(), Names[2]);
    EXPECT_TRUE(Window->Graph().GetUseColors());
    EXPECT_TRUE(Window->Action("colormap/" + QString::fromStdString(Names[2]))->isChecked());
    EXPECT_EQ(Window->Graph().GetShading(), Shading);
    EXPECT_EQ(Window->Action("shading")->isChecked(), Shading);
    auto Asked = Open("grid.txt", {"--colormap", Names.back()});
    EXPECT_EQ(Asked->Graph().GetColorMap(), Names.back());
    EXPECT_TRUE(Asked->Action("colormap/" + QString::fromStdString(Names.back()))->isChecked());
    EXPECT_EQ(Asked->Graph().GetShading(), Shading);
}

// The file changes on disk in the three ways writers change files; each time the window
// shows the new data in the view it had, and goes on following the file.
TEST_F(ViewerWindowTest, FollowsTheFileAndKeepsTheView)
{
    Write("grid.txt", TextGrid(20, 24));
    // Fitted at the start, the view the user turns and zooms is kept at every reading.
    auto Window = Open("grid.txt", {"--fit"});
    TPlotHost& Plot = Window->Plot();
    const TGraph3D& Graph = Window->Graph();
    Drag(Plot, Qt::LeftButton, {}, QPoint(200, 200), QPoint(280, 230));
    Wheel(Plot, 120);
    Window->Plot().FinishWheel();
    Drag(Plot, Qt::MiddleButton, {}, QPoint(200, 200), QPoint(190, 215));
    const int Theta = Graph.GetTheta(), Phi = Graph.GetPhi();
    const float Zoom = Graph.GetZoomX();
    const TPoint Pan = Graph.GetPan();

    struct TCase {
        const char* Name;
        std::function<void()> Change;
        int Rows, Columns;
    };
    const TCase Cases[] = {
        {"rewritten in place", [&] { Write("grid.txt", TextGrid(15, 18, 3)); }, 15, 18},
        {"replaced by a rename", [&] { Replace("grid.txt", TextGrid(12, 30, 1)); }, 12, 30},
        {"replaced again", [&] { Replace("grid.txt", TextGrid(22, 10, 2)); }, 22, 10},
        {"removed and written anew",
         [&] {
             QFile::remove(QString::fromStdString(Path("grid.txt")));
             QTest::qWait(300);
             Write("grid.txt", TextGrid(9, 9, 4));
         },
         9, 9},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Change();
        ASSERT_TRUE(WaitFor([&] {
            return Window->Grid()->Rows == Case.Rows && Window->Grid()->Columns == Case.Columns &&
                   Window->ReadError().isEmpty();
        })) << Window->StatusText().toStdString();
        EXPECT_EQ(Graph.GetTheta(), Theta);
        EXPECT_EQ(Graph.GetPhi(), Phi);
        EXPECT_EQ(Graph.GetZoomX(), Zoom);
        EXPECT_EQ(Graph.GetPan(), Pan);
        EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("grid.txt"), FOptions)));
        EXPECT_TRUE(Window->StatusText().contains(
            QString::fromUtf8("%1 × %2").arg(Case.Rows).arg(Case.Columns)));
    }
}

// A file caught half-written, or holding what the control cannot draw, leaves the last good
// picture and the data in place and says why in the status line until a good reading. The
// picture is a fitted one, which lies elsewhere than centring puts it: the readings keep
// it where it is.
TEST_F(ViewerWindowTest, UnreadableFileKeepsTheLastPictureAndSaysWhy)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt", {"--fit"});
    const QImage Good = Shown(*Window);
    // Two rows and 19 of the third's 24 values.
    const std::string Full = TextGrid(20, 24);
    size_t Cut = 0;
    for (int Lines = 0; Lines < 2; ++Cut)
        Lines += Full[Cut] == '\n';
    for (int Values = 0; Values < 19; ++Cut)
        Values += Full[Cut] == ' ';
    const std::string Half = Full.substr(0, Cut - 1);
    struct TCase {
        const char* Name;
        std::string Data;
        std::string Message;
    };
    const std::string Name = Path("grid.txt");
    const TCase Cases[] = {
        {"half a row", Half, Name + ":3: 19 values, expected 24"},
        {"a flat grid", "1 1 1\n1 1 1\n", "Graph3D.BuildTrapezes: Bad values: no range"},
        {"a word", "1 2\n3 x\n", Name + ":2:2: 'x' is not a number"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Write("grid.txt", Case.Data);
        ASSERT_TRUE(WaitFor([&] { return !Window->ReadError().isEmpty(); }));
        EXPECT_EQ(Window->ReadError().toStdString(), Case.Message);
        EXPECT_TRUE(Window->StatusText().contains(QString::fromStdString(Case.Message)));
        EXPECT_EQ(Window->Grid()->Rows, 20);
        EXPECT_EQ(Window->Grid()->Columns, 24);
        EXPECT_TRUE(SamePicture(Shown(*Window), Good));
        EXPECT_EQ(Window->Graph().LineCount(), 20);

        Write("grid.txt", TextGrid(20, 24));
        ASSERT_TRUE(WaitFor([&] { return Window->ReadError().isEmpty(); }));
        EXPECT_FALSE(Window->StatusText().contains("Not reloaded"));
        EXPECT_TRUE(SamePicture(Shown(*Window), Good));
    }
}

// A file dropped on the window opens; a drop of two files is refused; a file that cannot be
// read, dropped or chosen with Ctrl+O, is told in a dialog and the data stay.
TEST_F(ViewerWindowTest, DroppedAndChosenFilesOpenAndErrorsGoToADialog)
{
    Write("first.txt", TextGrid(20, 24));
    std::vector<double> Values;
    for (int i = 0; i < 8 * 11; ++i)
        Values.push_back((i * 7) % 13);
    Write("second.npy", NpyFile(NpyHeader("<f4", false, "(8, 11)"), NpyData<float>(Values)));
    Write("broken.txt", "1 2 3\n4 5\n");
    auto Window = Open("first.txt");

    const auto Drop = [&](const std::vector<std::string>& Names) {
        QMimeData Data;
        QList<QUrl> Urls;
        for (const std::string& Name : Names)
            Urls << QUrl::fromLocalFile(QString::fromStdString(Path(Name)));
        Data.setUrls(Urls);
        const QPoint At(100, 100);
        QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &Enter);
        if (!Enter.isAccepted())
            return false;
        QDropEvent Dropped(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &Dropped);
        return true;
    };
    ASSERT_TRUE(Drop({"second.npy"}));
    EXPECT_EQ(Window->FilePath().toStdString(), Path("second.npy"));
    EXPECT_EQ(Window->Grid()->Rows, 8);
    EXPECT_EQ(Window->Grid()->Columns, 11);
    EXPECT_TRUE(SamePicture(Shown(*Window), Reference(*Window, Path("second.npy"), FOptions)));
    EXPECT_FALSE(Drop({"first.txt", "broken.txt"}));
    EXPECT_EQ(Window->FilePath().toStdString(), Path("second.npy"));

    const QImage Before = Shown(*Window);
    const auto ExpectRefused = [&](const std::string& Message) {
        QMessageBox* Box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (Box = Window->findChild<QMessageBox*>()) != nullptr; }));
        EXPECT_EQ(Box->text().toStdString(), Message);
        Box->accept();
        ASSERT_TRUE(WaitFor([&] { return Window->findChild<QMessageBox*>() == nullptr; }));
        // The offscreen platform has no window manager to hand the focus back.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        EXPECT_EQ(Window->FilePath().toStdString(), Path("second.npy"));
        EXPECT_EQ(Window->Grid()->Rows, 8);
        EXPECT_TRUE(SamePicture(Shown(*Window), Before));
    };
    ASSERT_TRUE(Drop({"broken.txt"}));
    ExpectRefused(Path("broken.txt") + ":2: 2 values, expected 3");

    QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
    auto* Dialog = Window->findChild<QFileDialog*>();
    ASSERT_NE(Dialog, nullptr);
    Dialog->selectFile(QString::fromStdString(Path("missing.txt")));
    // The dialog only lets an existing file be chosen; what it reports is opened as it is.
    Q_EMIT Dialog->fileSelected(QString::fromStdString(Path("missing.txt")));
    Dialog->reject();
    ExpectRefused("cannot read " + Path("missing.txt") + ": No such file or directory");
}

// Space plays the lines with the mouse over the plot; any key or click stops the animation
// and does nothing else (A, the axes' toggle, leaves the axes on; a click turns nothing).
TEST_F(ViewerWindowTest, SpacePlaysTheLinesUntilAKeyOrAClickStopsIt)
{
    Write("grid.txt", TextGrid(20, 24));
    struct TCase {
        const char* Name;
        std::function<void(TViewerWindow&)> Stop;
    };
    const TCase Cases[] = {
        {"a key", [](TViewerWindow& W) { QTest::keyClick(&W, Qt::Key_A); }},
        {"a click",
         [](TViewerWindow& W) {
             QTest::mouseClick(&W.Plot(), Qt::LeftButton, {}, QPoint(150, 150));
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Window = Open("grid.txt");
        TGraph3D& Graph = Window->Graph();
        QCursor::setPos(Window->Plot().mapToGlobal(QPoint(150, 150)));
        const int Theta = Graph.GetTheta(), Phi = Graph.GetPhi();
        bool WasScrolling = false;
        int Steps = 0;
        Graph.OnScroll = [&](TObject*) {
            // The stop comes in the next step's pause, as a user's would.
            if (++Steps == 30) {
                WasScrolling = Graph.GetScrolling();
                QTimer::singleShot(0, Window.get(), [&] { Case.Stop(*Window); });
            }
        };
        QTest::keyClick(Window.get(), Qt::Key_Space);
        ASSERT_TRUE(WaitFor([&] { return Steps >= 30 && !Graph.GetScrolling(); }));
        EXPECT_TRUE(WasScrolling);
        EXPECT_EQ(Steps, 31) << "the step under way when the stop came finishes";
        EXPECT_TRUE(Graph.GetDrawAxes());
        EXPECT_EQ(Graph.GetTheta(), Theta);
        EXPECT_EQ(Graph.GetPhi(), Phi);
        EXPECT_EQ(Graph.GetFirstLine(), 0);
        EXPECT_EQ(Graph.GetLastLine(), 19);
        EXPECT_FALSE(Window->Plot().Dragging());
        Graph.OnScroll = nullptr;
    }
}

// The look toggles and the geometry come back in the next window; the settings hold
// nothing else but the last folder.
TEST_F(ViewerWindowTest, LookAndGeometryAreRememberedButNotTheData)
{
    Write("grid.txt", TextGrid(20, 24));
    bool Colors = false, Frame = false;
    {
        auto Window = Open("grid.txt");
        Colors = !Window->Graph().GetUseColors();
        Frame = !Window->Graph().GetShowFrame();
        QTest::keyClick(Window.get(), Qt::Key_C);
        EXPECT_EQ(Window->Graph().GetUseColors(), Colors);
        Window->Action("frame")->trigger();
        EXPECT_EQ(Window->Graph().GetShowFrame(), Frame);
        Window->resize(640, 420);
        Window->close();
    }
    auto Window = Open("grid.txt");
    EXPECT_EQ(Window->Graph().GetUseColors(), Colors);
    EXPECT_EQ(Window->Graph().GetShowFrame(), Frame);
    EXPECT_EQ(Window->Action("colors")->isChecked(), Colors);
    EXPECT_EQ(Window->size(), QSize(640, 420));
    // What the command line asks for goes over the remembered look, and only that.
    auto Asked = Open("grid.txt", {"--no-axes"});
    EXPECT_EQ(Asked->Graph().GetUseColors(), Colors);
    EXPECT_FALSE(Asked->Graph().GetDrawAxes());

    QSettings Settings(QSettings::IniFormat, QSettings::UserScope, "Graph3D", "graph3d-view");
    QStringList Keys = Settings.allKeys();
    Keys.sort();
    EXPECT_EQ(Keys.join(' ').toStdString(), "files/folder look/colors look/frame window/geometry");
    EXPECT_EQ(Settings.value("files/folder").toString().toStdString(), FDir.path().toStdString());
}

// The status line names the file and the grid's size, the angles, the zoom and the time of
// the last drawing.
TEST_F(ViewerWindowTest, StatusLineTellsFileSizeViewAndDrawingTime)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt", {"--theta", "35", "--phi", "10", "--zoom", "0.75"});
    const std::string Status = Window->StatusText().toStdString();
    // The zoom asked for, or the fit's where graph3d-render fits by default.
    const std::string Zoom =
        "zoom " + QString::number(Window->Graph().GetZoomX(), 'g', 3).toStdString();
    for (const std::string& Part :
         {std::string("grid.txt"), std::string("20 × 24"), std::string("θ 35°"),
          std::string("φ 10°"), Zoom, std::string("drawn in ")})
        EXPECT_NE(Status.find(Part), std::string::npos) << Part << " in " << Status;
    TViewerWindow Empty(FOptions);
    EXPECT_EQ(Empty.StatusText().toStdString(), "No data: open a file (Ctrl+O) or drop one here");
}

// Opening a file before the window is shown draws its picture once, at the size the window
// then shows it: a second drawing would double the wait for a large grid.
TEST_F(ViewerWindowTest, TheFirstPictureIsDrawnOnceAtTheShownSize)
{
    Write("grid.txt", TextGrid(20, 24));
    FOptions = ViewerOptions({Path("grid.txt"), "--size", "420x300"});
    TViewerWindow Window(FOptions);
    int Drawings = 0;
    QObject::connect(&Window.Plot(), &platform::TControlHost::afterDraw, [&] { ++Drawings; });
    Window.OpenFile(QString::fromStdString(Path("grid.txt")));
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    QTest::qWait(50);
    EXPECT_EQ(Drawings, 1);
    EXPECT_EQ(Window.Graph().Width(), 420);
    EXPECT_EQ(Window.Graph().Height(), 300);
    EXPECT_EQ(Window.Plot().size(), QSize(420, 300));
    EXPECT_TRUE(SamePicture(Shown(Window), Reference(Window, Path("grid.txt"), FOptions)));
}

// The water level dialog starts from the control's level and gives it the one chosen.
TEST_F(ViewerWindowTest, WaterLevelDialogSetsTheControlsLevel)
{
    Write("grid.txt", TextGrid(20, 24));
    auto Window = Open("grid.txt", {"--water", "below:70"});
    const QImage Before = Shown(*Window);
    Window->Action("water")->trigger();
    auto* Dialog = Window->findChild<TWaterLevelDialog*>();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->Mode(), wmBelow);
    EXPECT_EQ(Dialog->Level(), 70);
    Dialog->findChildren<QRadioButton*>()[1]->setChecked(true);
    Dialog->findChild<QDoubleSpinBox*>()->setValue(35.5);
    Dialog->accept();
    EXPECT_EQ(Window->Graph().GetWaterMode(), wmAbove);
    EXPECT_EQ(Window->Graph().GetWaterLevel(), 35.5f);
    EXPECT_FALSE(SamePicture(Shown(*Window), Before));
}

// ShowViewer opens the window on a grid given directly and returns once it is closed.
TEST_F(ViewerWindowTest, ShowViewerReturnsWhenItsWindowCloses)
{
    render::TGrid Grid;
    Grid.Rows = 3;
    Grid.Columns = 4;
    Grid.Values = {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 7};
    QString Title;
    int Rows = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* Widget : QApplication::topLevelWidgets())
            if (auto* Window = qobject_cast<TViewerWindow*>(Widget);
                Window && Window->isVisible()) {
                Title = Window->windowTitle();
                Rows = Window->Graph().LineCount();
                Window->close();
            }
    });
    ShowViewer(std::move(Grid), ViewerOptions({"--colors"}), "my data");
    EXPECT_EQ(Title.toStdString(), "my data - graph3d-view");
    EXPECT_EQ(Rows, 3);
}
