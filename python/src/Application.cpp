// Python's headers come before Qt's, whose "slots" keyword they use as a name.
#include <pybind11/pybind11.h>

#include "Application.h"

#include <graph3d/qt/Headless.h>
#include <graph3d/qt/QtApplication.h>

#include <QThread>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace graph3d::python
{

namespace py = pybind11;

namespace
{

// The arguments live as long as the application that keeps pointers to them.
struct TWidgetApplication {
    int Argc = 1;
    char Arg0[8] = "graph3d";
    char* Argv[2] = {Arg0, nullptr};
    TQtApplication Application{Argc, Argv};
};

// What this module made; nothing while the program has its own application. Only touched
// under the exclusive application lock.
std::unique_ptr<THeadlessSession> Session;
std::unique_ptr<TWidgetApplication> Widgets;

const char* Variable(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value ? Value : nullptr;
}

// Qt ends the process when its platform cannot start: a window is asked for only where
// one can be shown. An X display named but not reachable is tried first, through the
// library Qt's own X platform uses.
void CheckDisplay()
{
    const char* Platform = Variable("QT_QPA_PLATFORM");
    const char* X = Variable("DISPLAY");
    if (!Platform && !X && !Variable("WAYLAND_DISPLAY"))
        throw std::runtime_error("no display to show the window on (neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set); save the picture instead");
    const bool UsesX =
        Platform ? std::string_view(Platform) == "xcb" : !Variable("WAYLAND_DISPLAY");
    if (!UsesX || !X)
        return;
    void* Xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!Xcb)
        return;  // Qt says what is missing
    using TConnect = void* (*)(const char*, int*);
    using TError = int (*)(void*);
    using TDisconnect = void (*)(void*);
    const auto Connect = reinterpret_cast<TConnect>(dlsym(Xcb, "xcb_connect"));
    const auto HasError = reinterpret_cast<TError>(dlsym(Xcb, "xcb_connection_has_error"));
    const auto Disconnect = reinterpret_cast<TDisconnect>(dlsym(Xcb, "xcb_disconnect"));
    bool Reached = true;
    if (Connect && HasError && Disconnect) {
        void* Connection = Connect(nullptr, nullptr);
        Reached = HasError(Connection) == 0;
        Disconnect(Connection);
    }
    dlclose(Xcb);
    if (!Reached)
        throw std::runtime_error(std::string("cannot connect to the X display '") + X +
                                 "' to show the window on");
}

// Waits for the exclusive lock with the GIL released: a thread that draws never needs the
// GIL to finish, but the window's loop takes it now and then.
std::unique_lock<std::shared_mutex> Exclusive()
{
    py::gil_scoped_release Release;
    return std::unique_lock(ApplicationLock());
}

// Qt's notes and warnings while the module's own session runs (a missing runtime
// directory, for instance) are no concern of the program; critical messages pass on.
std::atomic<bool> Quiet{false};

void QuietQt()
{
    static const QtMessageHandler Previous = qInstallMessageHandler(
        [](QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
            if (Type != QtCriticalMsg && Type != QtFatalMsg && Quiet)
                return;
            if (Previous)
                Previous(Type, Context, Message);
            else
                std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
        });
    Quiet = true;
}

void EndSession()
{
    Session.reset();
    Quiet = false;
}

}  // namespace

std::shared_mutex& ApplicationLock()
{
    static std::shared_mutex* Lock = new std::shared_mutex;  // outlives every thread's use
    return *Lock;
}

void RequireApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const auto Lock = Exclusive();
    if (QCoreApplication::instance()) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        throw std::runtime_error(
            "graph3d needs a QGuiApplication for text, but this program's application "
            "object is a QCoreApplication: create a QGuiApplication (or a QApplication) in "
            "its place");
    }
    QuietQt();
    Session = std::make_unique<THeadlessSession>();
}

QApplication& RequireWidgetApplication()
{
    QCoreApplication* Current = QCoreApplication::instance();
    if (Current && Current->thread() != QThread::currentThread())
        throw std::runtime_error("show() must be called from the thread the Qt application "
                                 "belongs to (the one that drew the first plot)");
    if (auto* Application = qobject_cast<QApplication*>(Current))
        return *Application;
    if (Current && !Session)
        throw std::runtime_error("show() needs a QApplication, but this program's application "
                                 "object is not one: create a QApplication in its place");
    CheckDisplay();
    const auto Lock = Exclusive();
    // The session's application goes first: a process has one application at a time. The
    // controls keep working across the change.
    EndSession();
    Widgets = std::make_unique<TWidgetApplication>();
    return Widgets->Application;
}

void ShutDownApplication()
{
    const auto Lock = Exclusive();
    Widgets.reset();
    EndSession();
}

}  // namespace graph3d::python
