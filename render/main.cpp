// graph3d-render: draws a surface plot of a grid of numbers from a file into a picture,
// without a display.

#include "render/Failure.h"
#include "render/InputFile.h"
#include "render/PictureFile.h"
#include "render/Progress.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"
#include "render/Startup.h"

#include <graph3d/Version.h>

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <string>

#include <unistd.h>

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

// What the reader had to say: warnings always, notes of how the file was taken only to a
// person at a terminal.
void Tell(TProgress& Progress, const TGrid& Grid, bool Quiet)
{
    const bool Notes = !Quiet && isatty(STDERR_FILENO) == 1 && !Grid.Notes.empty();
    if (Grid.Warnings.empty() && !Notes)
        return;
    Progress.Clear();
    for (const std::string& Warning : Grid.Warnings)
        std::fprintf(stderr, "graph3d-render: warning: %s\n", Warning.c_str());
    if (Notes)
        for (const std::string& Note : Grid.Notes)
            std::fprintf(stderr, "graph3d-render: %s\n", Note.c_str());
}

void Fail(TProgress& Progress, const std::string& Message)
{
    Progress.Clear();
    std::fprintf(stderr, "%s\n", Message.c_str());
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
        CheckPictureFormat(Options, Format);
        if (Format != TPictureFormat::Jpeg)
            LeaveOutImagePlugins();
        // Opened first, so that an output that cannot be written fails before the work.
        TOutputFile Output = OpenOutput(Options.Output);
        Progress.Stage("reading");
        TGrid Grid = ReadGridFile(Options.Input, Options, &Progress);
        Tell(Progress, Grid, Options.Quiet);
        WarnOfLargeVector(Options, Format, Grid, Progress);
        // A mesh of a million cells takes the control about half a second on one core.
        if (static_cast<uint64_t>(Grid.Rows) * static_cast<uint64_t>(Grid.Columns) >= 1000000)
            Progress.ExpectLongJob();
        RenderToFile(Options, std::move(Grid), Progress, Format, Output);
        return 0;
    } catch (...) {
        const TFailure Failure = DescribeFailure(std::current_exception(), "graph3d-render");
        Fail(Progress, Failure.Message);
        return Failure.Status;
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
    UseOwnFontConfiguration(DrawnTexts(Options));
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
