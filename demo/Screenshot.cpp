// Renders the demonstration's main window, as it looks after start-up, into a PNG or JPEG
// file: graph3d_demo_screenshot OUTPUT.png. Runs on the offscreen platform unless told
// otherwise. The picture is written whole or not at all: an output that cannot be written
// (a missing folder, a full disk) ends the program with the reason and status 1.

#include "MainUnit.h"
#include "Unit2.h"

#include <graph3d/qt/Export.h>
#include <graph3d/qt/OutputFile.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

using namespace graph3d;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A file size limit is reported as the output's failure ("File too large"), not by the
    // signal's ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const std::string path = argv[1];
        const TPictureFormat format = PictureFormatOf(path);
        if (format != TPictureFormat::Png && format != TPictureFormat::Jpeg)
            CannotWrite(path, "a screenshot is a PNG or JPEG picture");
        // Made before the window, so that an output that cannot be written fails at once.
        TOutputFile file(path);
        TForm1 mainWindow;
        TfrmCopy copyWindow;
        mainWindow.show();
        // Let the window be laid out and painted before taking its picture.
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        SaveImage(mainWindow.grab().toImage(), file, format);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
