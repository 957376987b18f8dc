// The demonstration program: the main window with its plot, and the hidden copy window.

#include "MainUnit.h"
#include "Unit2.h"
#include <graph3d/qt/QtApplication.h>

#include <memory>

using namespace graph3d;

int main(int argc, char** argv)
{
    TQtApplication application(argc, argv);
    // Created first, the main window is the one whose closing ends the program.
    auto mainWindow = std::make_unique<TForm1>();
    auto copyWindow = std::make_unique<TfrmCopy>();
    mainWindow->show();
    const int result = application.exec();
    // Only now, with every loop of the windows returned, are they destroyed.
    copyWindow.reset();
    mainWindow.reset();
    return result;
}
