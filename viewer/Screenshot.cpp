// Renders graph3d-view's window on a file into a PNG, for the README's picture:
// graph3d_view_screenshot OUTPUT.png INPUT [options]. Runs on the offscreen platform unless
// told otherwise, and reads and writes no settings.

#include "render/Failure.h"
#include "render/RenderOptions.h"
#include "viewer/ViewerWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>
#include <vector>

using namespace graph3d;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png INPUT [options]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    QApplication Application(QtArgc, argv);
    std::vector<const char*> Arguments{argv[0]};
    for (int i = 2; i < argc; ++i)
        Arguments.push_back(argv[i]);
    try {
        const render::TRenderOptions Options = render::ParseRenderOptions(
            static_cast<int>(Arguments.size()), Arguments.data(), render::TCommandLine::View);
        viewer::TViewerWindow Window(Options, false);
        Window.OpenFile(QString::fromStdString(Options.Input));
        Window.show();
        // Let the window be laid out and painted before taking its picture.
        QElapsedTimer Waiting;
        Waiting.start();
        while (Waiting.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!Window.grab().save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (...) {
        const render::TFailure Failure =
            render::DescribeFailure(std::current_exception(), "graph3d_view_screenshot");
        std::fprintf(stderr, "%s\n", Failure.Message.c_str());
        return Failure.Status;
    }
    return 0;
}
