// graph3d-render: draws a surface plot of a grid of numbers from a file into a picture,
// without a display.

#include "render/GridReader.h"
#include "render/PictureFile.h"
#include "render/Progress.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"

#include <graph3d/Version.h>

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <new>
#include <string>

using namespace graph3d;
using namespace graph3d::render;

#if defined(__SANITIZE_ADDRESS__)
#define GRAPH3D_RENDER_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRAPH3D_RENDER_LEAK_CHECK 1
#endif
#endif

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

// A vector picture of a large grid is large and slow to show; a PNG shows such a grid
// as well.
void WarnOfLargeVector(const TRenderOptions& Options, TPictureFormat Format, const TGrid& Grid,
                       TProgress& Progress)
{
    const uint64_t Cells = static_cast<uint64_t>(Grid.Rows - 1) * (Grid.Columns - 1);
    if (Options.Quiet || (Format != TPictureFormat::Svg && Format != TPictureFormat::Pdf) ||
        Cells <= VectorCellLimit)
        return;
    Progress.Clear();
    std::fprintf(stderr,
                 "graph3d-render: warning: %llu cells make a large %s, slow to show; above %llu "
                 "cells a PNG (with --scale for detail) suits better\n",
                 static_cast<unsigned long long>(Cells),
                 Format == TPictureFormat::Svg ? "SVG" : "PDF",
                 static_cast<unsigned long long>(VectorCellLimit));
}

int Run(const TRenderOptions& Options)
{
    TProgress Progress(!Options.Quiet);
    try {
        const TPictureFormat Format = OutputFormat(Options.Output, Options.Format);
        if (Options.Transparent && Format == TPictureFormat::Jpeg)
            throw TUsageError("--transparent needs a PNG, SVG or PDF picture (JPEG has no "
                              "transparency)");
        // Opened first, so that an output that cannot be written fails before the work.
        TOutputFile Output = OpenOutput(Options.Output);
        Progress.Stage("reading");
        const std::string Name = Options.Input == "-" ? "<stdin>" : Options.Input;
        TGrid Grid;
        {
            const std::string Data = ReadInputFile(Options.Input);
            Grid = ReadGrid(Data, Name, TTextGridOptions{Options.Header}, &Progress);
        }  // the file's bytes are released before the mesh is built
        WarnOfLargeVector(Options, Format, Grid, Progress);
        // A mesh of a million cells takes the control about half a second on one core.
        if (static_cast<uint64_t>(Grid.Rows) * static_cast<uint64_t>(Grid.Columns) >= 1000000)
            Progress.ExpectLongJob();
        RenderToFile(Options, std::move(Grid), Progress, Format, Output);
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

// Ends the program once everything is written. Taking down Qt's application and plugins
// costs more than a small picture's whole drawing, and the system frees the memory anyway;
// builds with the address sanitizer end normally, so that its leak check runs.
[[noreturn]] void Exit(int Status, QGuiApplication* Application)
{
    const int Code = std::fflush(stdout) != 0 || std::ferror(stdout) ? 1 : Status;
    std::fflush(stderr);
#if defined(GRAPH3D_RENDER_LEAK_CHECK)
    delete Application;
    std::exit(Code);
#else
    (void)Application;
    std::_Exit(Code);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    // Large blocks straight from the system and back to it: otherwise freeing the input's
    // bytes raises malloc's threshold, and memory freed before the mesh is built could stay
    // with the process while the mesh needs the most.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    TRenderOptions Options;
    try {
        Options = ParseRenderOptions(argc, argv);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "graph3d-render: %s\nTry 'graph3d-render --help'.\n", e.what());
        return 2;
    }
    if (Options.Version) {
        std::fputs("graph3d-render " GRAPH3D_VERSION_STRING "\n", stdout);
        return std::fflush(stdout) != 0 || std::ferror(stdout) ? 1 : 0;
    }
    // Text needs a QGuiApplication for its fonts; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessage);
    static int QtArgc = 1;
    static char* QtArgv[] = {argv[0], nullptr};
    auto* Application = new QGuiApplication(QtArgc, QtArgv);
    if (Options.Help) {
        std::fputs(RenderHelp().c_str(), stdout);
        Exit(0, Application);
    }
    // A file size limit is reported as the output's failure ("File too large"), not by the
    // signal's ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    Exit(Run(Options), Application);
}
