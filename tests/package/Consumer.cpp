// A program outside the project that uses the control the way an embedding host does:
// fills it with a small surface, saves its picture as PNG and SVG, shows it in the Qt host
// widget, listens to a signal, resizes it from code and copies the picture; then shows data
// in the Qt-style widget and binds one of its properties. It has its own global names that
// the library also uses, as any code base may. Exits 0 when all of that worked: the files
// exist, the PNG holds the copy's pixels, the window follows the size, the widget announces
// and draws.

#include <graph3d/Graph3D.h>
#include <graph3d/Version.h>
#include <graph3d/qt/ControlHost.h>
#include <graph3d/qt/Export.h>
#include <graph3d/qt/Graph3DWidget.h>
#include <graph3d/qt/QtApplication.h>
#include <graph3d/qt/QtBridge.h>

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

static_assert(GRAPH3D_VERSION_MAJOR == 1 && GRAPH3D_VERSION >= 10000);
// The package's CMake targets bring C++20 to a project that chose no standard; built with
// -std=c++20 and pkg-config's flags after it, the consumer stays C++20: the flags carry no
// language standard of their own.
static_assert(__cplusplus >= 202002L);
#ifdef GRAPH3D_EXPECT_CXX20
static_assert(__cplusplus == 202002L);
#endif

// A bitmap's Qt image is reached only through QtBridge.h (BitmapImage), never through an
// implementation object of the bitmap's own.
template <class B> constexpr bool ReachesImplementation = requires(const B& b)
{
    b.GetImpl();
};
template <class B> constexpr bool NamesImplementation = requires
{
    typename B::Impl;
};
static_assert(!ReachesImplementation<graph3d::TBitmap> && !NamesImplementation<graph3d::TBitmap>);

class Exception
{
  public:
    std::string Text;
};
struct TColor {
    int Index;
};
struct TBitmap {
    int Width, Height;
};
int Round(double x)
{
    return static_cast<int>(x + 0.5);
}
int Point(int x)
{
    return x;
}
unsigned RGB(unsigned r)
{
    return r;
}
std::string Trim(std::string s)
{
    return s;
}
std::string IntToStr(int i)
{
    return std::to_string(i);
}

// Code that opens the namespace gets the control's interface unqualified, and its own
// helpers of the names the platform's run-time library also has stay unambiguous.
namespace opened
{
using namespace graph3d;

std::string Label(TGraph3D& graph)
{
    graph.SetAxesColor(clBlue);
    graph.SetMouseControl(mcRotate);
    return Trim(IntToStr(Round(graph.GetTheta() + 0.2)));
}
}  // namespace opened

int main(int argc, char** argv)
{
    graph3d::TQtApplication app(argc, argv);
    graph3d::TGraph3D graph(nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        auto line = std::make_unique<graph3d::TGraphLine>(4);
        line->StartPoint = graph3d::Point3D(0, static_cast<float>(i), 0);
        line->EndPoint = graph3d::Point3D(3, static_cast<float>(i), 0);
        for (int32_t j = 0; j < 4; ++j)
            line->SetValue(j, static_cast<float>(i * j));
        graph.AddLine(std::move(line));
    }
    graph.SetDataColor(graph3d::clRed);
    try {
        graph.SetIsodose(10, graph3d::clRed, 50);
        return 1;
    } catch (const graph3d::Exception& e) {
        std::printf("refused: %s\n", e.what());
    }

    if (opened::Label(graph) != "60")
        return 1;

    graph.SetSize(160, 120);
    const std::string png = QDir::temp().filePath("graph3d-consumer.png").toStdString();
    const std::string svg = QDir::temp().filePath("graph3d-consumer.svg").toStdString();
    graph3d::SavePicture(graph, png, {.InWhite = true});
    graph3d::SavePicture(graph, svg);
    const bool pngSame =
        QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32) ==
        graph3d::BitmapImage(*graph.CopyToBitmap(true));
    const bool svgWritten = QFileInfo(QString::fromStdString(svg)).size() > 0;

    graph3d::TControlHost host(&graph);
    int draws = 0;
    QObject::connect(&host, &graph3d::TControlHost::afterDraw, [&draws] { ++draws; });
    host.show();
    QApplication::processEvents();
    graph.SetSize(120, 90);
    QApplication::processEvents();
    const bool followed = host.width() == 120 && host.height() == 90;

    const std::unique_ptr<graph3d::TBitmap> copy = graph.CopyToBitmap(true);
    int32_t red = 0;
    for (int32_t y = 0; y < copy->Height(); ++y)
        for (int32_t x = 0; x < copy->Width(); ++x)
            red += copy->Pixel(x, y) == graph3d::clRed;

    graph3d::Graph3DWidget widget;
    int announced = -1;
    int widgetDraws = 0;
    QObject::connect(&widget, &graph3d::Graph3DWidget::thetaChanged,
                     [&announced](int theta) { announced = theta; });
    QObject::connect(&widget, &graph3d::Graph3DWidget::afterDraw,
                     [&widgetDraws] { ++widgetDraws; });
    widget.setData(std::vector<std::vector<double>>{{0, 1, 2}, {1, 2, 3}, {2, 3, 5}});
    widget.setTheta(-30);
    widget.show();
    QApplication::processEvents();
    const bool widgetWorks = announced == 330 && widgetDraws > 0;

    // The host's own names stay usable beside the library's.
    const Exception own{Trim("own")};
    const TColor colour{Point(Round(1.2))};
    const TBitmap bitmap{static_cast<int>(RGB(3)), 4};
    std::printf("copy %d x %d, %d red pixels; %d drawing(s); png %s, svg %s, window %s; "
                "widget theta %d, %d drawing(s); %s %d %d\n",
                copy->Width(), copy->Height(), red, draws, pngSame ? "same" : "different",
                svgWritten ? "written" : "missing", followed ? "followed" : "did not follow",
                announced, widgetDraws, own.Text.c_str(), colour.Index, bitmap.Width);
    return copy->Width() == 120 && copy->Height() == 90 && red > 0 && draws > 0 && pngSame &&
                   svgWritten && followed && widgetWorks
               ? 0
               : 1;
}
