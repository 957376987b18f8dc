#pragma once
// TQtApplication: the QApplication of a Qt Widgets program that hosts controls. It
// reports an exception that reaches Qt's event loop with the standard error box, and
// installs application services whose ShowException opens that box.

#include <graph3d/platform/Application.h>
#include <graph3d/qt/WidgetsApi.h>

#include <QApplication>

#include <memory>

namespace graph3d::platform
{

class GRAPH3D_WIDGETS_API TQtApplication : public QApplication
{
  public:
    TQtApplication(int& argc, char** argv);
    ~TQtApplication() override;

    // The last resort: an exception that a handler let through is shown, not propagated.
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    std::unique_ptr<TApplicationServices> FServices;
    TApplicationServices* FPrevious;
};

}  // namespace graph3d::platform

namespace graph3d
{
using platform::TQtApplication;
}  // namespace graph3d
