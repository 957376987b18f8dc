#pragma once
// The Qt application the module's drawing and windows need. Text needs a QGuiApplication,
// and a window a QApplication; a process of the user's may have either, or none.

#include <shared_mutex>

class QApplication;

namespace graph3d::python
{

// Held shared while a control is used; the application is made or replaced only under the
// exclusive lock, so that no control draws while it changes. Never waited for with the GIL
// held.
std::shared_mutex& ApplicationLock();

// Makes sure the process has a QGuiApplication: the program's own, or else a headless
// session on Qt's offscreen platform, which draws the same pixels as graph3d-render on any
// machine. Raises RuntimeError beside a plain QCoreApplication. Called with the GIL held.
void RequireApplication();

// A QApplication for a window: the program's own, or one made here on the display's
// platform in place of the headless session. Raises RuntimeError when there is no display
// (neither DISPLAY nor WAYLAND_DISPLAY, nor QT_QPA_PLATFORM naming a platform), when the
// program's application is no QApplication, and from another thread than the one the
// application belongs to. Called with the GIL held and the application lock not held.
QApplication& RequireWidgetApplication();

// Ends the application made here, at the interpreter's exit, before Python's objects go.
void ShutDownApplication();

}  // namespace graph3d::python
