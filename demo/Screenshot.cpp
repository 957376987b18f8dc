// Renders the demonstration's main window, as it looks after start-up, into a PNG file:
// graph3d_demo_screenshot OUTPUT.png. Runs on the offscreen platform unless told otherwise.

#include "MainUnit.h"
#include "Unit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>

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
    TForm1 mainWindow;
    TfrmCopy copyWindow;
    mainWindow.show();
    // Let the window be laid out and painted before taking its picture.
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!mainWindow.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
