#include <graph3d/qt/Headless.h>

#include <graph3d/platform/SysUtils.h>
#include <graph3d/qt/QtBridge.h>

#include <QGuiApplication>

namespace graph3d::platform
{

// The arguments live as long as the application that keeps pointers to them.
struct THeadlessSession::TApplication {
    int Argc = 3;
    char Arg0[8] = "graph3d";
    char Arg1[10] = "-platform";
    char Arg2[10] = "offscreen";
    char* Argv[4] = {Arg0, Arg1, Arg2, nullptr};
    QGuiApplication Application{Argc, Argv};
};

THeadlessSession::THeadlessSession()
{
    if (QCoreApplication::instance()) {
        // Nothing to do beside a QGuiApplication; beside a QCoreApplication, the reason why not.
        RequireGuiApplication();
        return;
    }
    FApplication = std::make_unique<TApplication>();
}

THeadlessSession::~THeadlessSession() = default;

}  // namespace graph3d::platform
