// graph3d-view: a grid of numbers from a file as a surface plot in a window, turned with
// the mouse, read with graph3d-render's readers and options.

#include "render/Failure.h"
#include "render/InputFile.h"
#include "render/RenderOptions.h"
#include "viewer/ViewerWindow.h"

#include <graph3d/Version.h>
#include <graph3d/qt/QtApplication.h>

#include <cstdio>
#include <exception>
#include <utility>

using namespace graph3d;
using namespace graph3d::render;

namespace
{

// Qt's notes and warnings (a missing runtime directory, for instance) are no concern of a
// user of this program; its critical messages are passed on.
void QtMessage(QtMsgType Type, const QMessageLogContext&, const QString& Message)
{
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::fprintf(stderr, "graph3d-view: %s\n", Message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    TRenderOptions Options;
    try {
        Options = ParseRenderOptions(argc, argv, TCommandLine::View);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "graph3d-view: %s\nTry 'graph3d-view --help'.\n", e.what());
        return 2;
    }
    if (Options.Help) {
        std::fputs(RenderHelp(TCommandLine::View).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (Options.Version) {
        std::fputs("graph3d-view " GRAPH3D_VERSION_STRING "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A file that cannot be shown is reported as graph3d-render reports it, before any
    // window opens: what the readers find even before Qt looks for a display.
    const auto Fail = [] {
        const TFailure Failure = DescribeFailure(std::current_exception(), "graph3d-view");
        std::fprintf(stderr, "%s\n", Failure.Message.c_str());
        return Failure.Status;
    };
    TGrid Grid;
    if (!Options.Input.empty()) {
        try {
            Grid = ReadGridFile(Options.Input, Options);
        } catch (...) {
            return Fail();
        }
    }
    qInstallMessageHandler(QtMessage);
    // Qt takes only the program's name: every argument is the viewer's.
    int QtArgc = 1;
    char* QtArgv[] = {argv[0], nullptr};
    platform::TQtApplication Application(QtArgc, QtArgv);
    viewer::TViewerWindow Window(Options);
    if (!Options.Input.empty()) {
        try {
            Window.OpenFile(QString::fromStdString(Options.Input), std::move(Grid));
        } catch (...) {
            return Fail();
        }
    }
    Window.show();
    return Application.exec();
}
