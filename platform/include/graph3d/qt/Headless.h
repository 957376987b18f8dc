#pragma once
// THeadlessSession: the explicit way to draw without a window. Drawing text needs a
// QGuiApplication for its fonts, and the library never creates one behind the program's
// back. A program without any Qt application object (a command-line tool, a batch
// renderer) keeps a session alive while it draws:
//
//     graph3d::THeadlessSession session;   // a QGuiApplication on the offscreen platform
//     ... CopyToBitmap, SavePicture ...
//
// When the session ends, its application goes, so the program may create its own
// QApplication afterwards and show windows as usual. In a program that already has a
// QGuiApplication (or QApplication) the session does nothing. A program whose application
// object is a plain QCoreApplication cannot have a QGuiApplication too; it must create a
// QGuiApplication in its place, and both the session and the first text say so.
//
// This header needs no Qt headers; the session lives in Graph3D::platform.

#include <graph3d/platform/PlatformApi.h>

#include <memory>

namespace graph3d::platform
{

class GRAPH3D_PLATFORM_API THeadlessSession
{
  public:
    // Raises Exception when the program's application object is a QCoreApplication.
    THeadlessSession();
    ~THeadlessSession();
    THeadlessSession(const THeadlessSession&) = delete;
    THeadlessSession& operator=(const THeadlessSession&) = delete;

    // Whether this session created the application (false when the program had one).
    bool OwnsApplication() const { return FApplication != nullptr; }

  private:
    struct TApplication;
    std::unique_ptr<TApplication> FApplication;
};

}  // namespace graph3d::platform

namespace graph3d
{
using platform::THeadlessSession;
}  // namespace graph3d
