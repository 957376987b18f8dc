// graph3d-view as a user feels it on a 1000 × 1000 grid: from opening a file (.npy and
// text) to the first picture in the window, a preview frame of a drag (the axes alone) and
// the full drawing at its release, on one thread and on all cores. Its own program, since
// the window needs a QApplication: graph3d_viewer_bench [Google Benchmark options].

#include "BenchGridFiles.h"
#include "BenchRun.h"

#include "render/RenderOptions.h"
#include "viewer/PlotHost.h"
#include "viewer/ViewerWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>

using namespace graph3d;
using namespace graph3d::viewer;

namespace
{

QTemporaryDir& Folder()
{
    static QTemporaryDir Dir;
    return Dir;
}

void WriteFile(const QString& Path, const std::string& Data)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) ||
        File.write(Data.data(), static_cast<qint64>(Data.size())) !=
            static_cast<qint64>(Data.size()))
        std::abort();
}

const QString& TextFile()
{
    static const QString Path = [] {
        const QString Name = Folder().filePath("grid.txt");
        WriteFile(Name, bench::GridText());
        return Name;
    }();
    return Path;
}

const QString& NpyFile()
{
    static const QString Path = [] {
        const QString Name = Folder().filePath("grid.npy");
        WriteFile(Name, bench::GridNpy<float>());
        return Name;
    }();
    return Path;
}

int32_t Threads(const benchmark::State& State)
{
    return State.range(0) == 0 ? TGraph3D(nullptr).GetThreadCount()
                               : static_cast<int32_t>(State.range(0));
}

std::unique_ptr<TViewerWindow> NewWindow(int32_t ThreadCount)
{
    const char* Argv[] = {"graph3d-view", "--colors"};
    auto Window = std::make_unique<TViewerWindow>(
        render::ParseRenderOptions(2, Argv, render::TCommandLine::View), false);
    Window->Graph().SetThreadCount(ThreadCount);
    return Window;
}

void Mouse(QWidget& Widget, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons)
{
    QMouseEvent Event(Type, QPointF(At), QPointF(Widget.mapToGlobal(At)),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&Widget, &Event);
}

// From the call that opens the file to the window shown with its first picture.
void OpenToFirstPicture(benchmark::State& State, const QString& Path)
{
    const int32_t ThreadCount = Threads(State);
    for (auto _ : State) {
        State.PauseTiming();
        auto Window = NewWindow(ThreadCount);
        State.ResumeTiming();
        Window->OpenFile(Path);
        Window->show();
        QApplication::processEvents();
        State.PauseTiming();
        Window.reset();
        State.ResumeTiming();
    }
    State.counters["threads"] = ThreadCount;
}

void BM_ViewerOpenNpy1000(benchmark::State& State)
{
    OpenToFirstPicture(State, NpyFile());
}
BENCHMARK(BM_ViewerOpenNpy1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ViewerOpenText1000(benchmark::State& State)
{
    OpenToFirstPicture(State, TextFile());
}
BENCHMARK(BM_ViewerOpenText1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window on the 1000² grid, shown, with a drag of the left button held.
struct TDragging {
    explicit TDragging(int32_t ThreadCount) : Window(NewWindow(ThreadCount))
    {
        Window->OpenFile(NpyFile());
        Window->show();
        QApplication::processEvents();
    }
    std::unique_ptr<TViewerWindow> Window;
};

// One move of a rotating drag: the control's preview, the axes alone.
void BM_ViewerDragPreview1000(benchmark::State& State)
{
    TDragging Drag(Threads(State));
    TPlotHost& Plot = Drag.Window->Plot();
    Mouse(Plot, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
    int Step = 0;
    for (auto _ : State) {
        Mouse(Plot, QEvent::MouseMove, QPoint(200 + (++Step % 2 ? 9 : -9), 200), Qt::LeftButton);
        QApplication::processEvents();
    }
    Mouse(Plot, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
    State.counters["threads"] = Threads(State);
}
BENCHMARK(BM_ViewerDragPreview1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The release of a drag that turned the view: the full drawing in the new view.
void BM_ViewerRedrawOnRelease1000(benchmark::State& State)
{
    TDragging Drag(Threads(State));
    TPlotHost& Plot = Drag.Window->Plot();
    int Step = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Mouse(Plot, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
        Mouse(Plot, QEvent::MouseMove, QPoint(200 + (++Step % 2 ? 9 : -9), 200), Qt::LeftButton);
        State.ResumeTiming();
        Mouse(Plot, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
        QApplication::processEvents();
    }
    State.counters["threads"] = Threads(State);
}
BENCHMARK(BM_ViewerRedrawOnRelease1000)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks<QApplication>(argc, argv);
}
