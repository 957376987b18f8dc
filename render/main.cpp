// graph3d-render: draws a surface plot of a grid of numbers from a file into a picture,
// without a display.

#include "render/GridReader.h"
#include "render/PictureFile.h"
#include "render/Progress.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace
{

// Qt's notes and warnings (a missing runtime directory, for instance) are no concern of a
// user of this program; its critical messages are passed on.
void QtMessage(QtMsgType Type, const QMessageLogContext&, const QString& Message)
{
    if (Type == QtCriticalMsg || Type == QtFatalMsg)
        std::fprintf(stderr, "graph3d-render: %s\n", Message.toLocal8Bit().constData());
}

int Fail(TProgress& Progress, const std::string& Message)
{
    Progress.Clear();
    std::fprintf(stderr, "%s\n", Message.c_str());
    return 1;
}

int Run(const TRenderOptions& Options)
{
    TProgress Progress(!Options.Quiet);
    try {
        const TPictureFormat Format = OutputFormat(Options.Output);
        Progress.Stage("reading");
        const std::string Name = Options.Input == "-" ? "<stdin>" : Options.Input;
        TGrid Grid;
        {
            const std::string Data = ReadInputFile(Options.Input);
            Grid = ReadGrid(Data, Name, TTextGridOptions{Options.Header}, &Progress);
        }  // the file's bytes are released before the mesh is built
        const QImage Picture = RenderPicture(Options, std::move(Grid), Progress);
        Progress.Stage("writing");
        WritePicture(Picture, Options.Output, Format,
                     TPictureSettings{Options.PngCompression, Options.JpegQuality});
        return 0;
    } catch (const TUsageError& e) {
        Fail(Progress, std::string("graph3d-render: ") + e.what());
        return 2;
    } catch (const TInputError& e) {
        return Fail(Progress, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(Progress, "graph3d-render: out of memory");
    } catch (const std::exception& e) {
        // The control's own exceptions, and output that cannot be written.
        return Fail(Progress, std::string("graph3d-render: ") + e.what());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TRenderOptions Options;
    try {
        Options = ParseRenderOptions(argc, argv);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "graph3d-render: %s\nTry 'graph3d-render --help'.\n", e.what());
        return 2;
    }
    // Text needs a QGuiApplication for its fonts; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessage);
    int QtArgc = 1;
    char* QtArgv[] = {argv[0], nullptr};
    QGuiApplication Application(QtArgc, QtArgv);
    if (Options.Help) {
        std::fputs(RenderHelp().c_str(), stdout);
        return 0;
    }
    return Run(Options);
}
