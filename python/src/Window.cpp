#include "Window.h"

#include <graph3d/qt/ControlHost.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace graph3d::python
{

namespace
{

// A window that ends the loop waiting for it when it is closed.
class TPlotWindow final : public QWidget
{
  public:
    TPlotWindow(TGraph3D& Graph, QEventLoop& Loop) : FLoop(Loop)
    {
        auto* Layout = new QVBoxLayout(this);
        Layout->setContentsMargins(0, 0, 0, 0);
        auto* Host = new TControlHost(&Graph, this);  // takes on the control's size
        Layout->addWidget(Host);
        Host->setFocus();
    }

  protected:
    void closeEvent(QCloseEvent* Event) override
    {
        QWidget::closeEvent(Event);
        FLoop.quit();
    }

  private:
    QEventLoop& FLoop;
};

}  // namespace

void RunWindow(TGraph3D& Graph, const std::string& Title, const std::function<void()>& Shown,
               const std::function<bool()>& Poll)
{
    QEventLoop Loop;
    TPlotWindow Window(Graph, Loop);
    Window.setWindowTitle(QString::fromStdString(Title));
    Window.setAttribute(Qt::WA_QuitOnClose, false);
    QTimer Timer;
    QObject::connect(&Timer, &QTimer::timeout, &Window, [&] {
        if (Poll())
            Window.close();
    });
    Window.show();
    Shown();
    Timer.start(50);
    Loop.exec();
}

}  // namespace graph3d::python
