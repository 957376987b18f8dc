/*
 * A QApplication that installs its own services while it lives. They show errors in a message box
 * and forward the rest to PlatformApplicationServices. An exception that escapes an event handler
 * is caught in notify and goes to ShowCurrentException instead of unwinding through Qt's event
 * loop.
 */
#include <graph3d/qt/QtApplication.h>

#include <QMessageBox>

namespace graph3d::platform
{

namespace
{

// The platform's services, with the widget library's error box.
class TWidgetServices final : public TApplicationServices
{
  public:
    void ProcessMessages() override { PlatformApplicationServices().ProcessMessages(); }
    TPoint GetCursorPos() override { return PlatformApplicationServices().GetCursorPos(); }
    void Sleep(uint32_t milliseconds) override
    {
        PlatformApplicationServices().Sleep(milliseconds);
    }

    void ShowException(const std::exception& e) override
    {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              QString::fromStdString(e.what()));
    }
};

}  // namespace

TQtApplication::TQtApplication(int& argc, char** argv)
    : QApplication(argc, argv), FServices(std::make_unique<TWidgetServices>()),
      FPrevious(SetApplicationServices(FServices.get()))
{
}

TQtApplication::~TQtApplication()
{
    // Puts the earlier services back only while its own are still installed, so that a later
    // replacement stays in place.
    if (&Application() == FServices.get())
        SetApplicationServices(FPrevious);
}

bool TQtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

}  // namespace graph3d::platform
