#pragma once
// A fixture for the demonstration's windows: the main window and the copy window, created
// as the program creates them, shown offscreen and worked as a user would.

#include "MainUnit.h"
#include "Unit2.h"
#include "support/QtMouse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace graph3d
{

// Readable failure messages for Qt's geometry.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os)
{
    *os << s.width() << "x" << s.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << p.x() << "," << p.y();
}
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class DemoWindowsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Closing the main window must not end the test program.
        QApplication::setQuitOnLastWindowClosed(false);
        form = std::make_unique<TForm1>();
        copyWindow = std::make_unique<TfrmCopy>();
    }

    void TearDown() override
    {
        copyWindow.reset();
        form.reset();
    }

    TGraph3D& Graph() const { return form->Graph(); }

    // Handles events until `done` holds or two seconds have passed; answers `done`.
    static bool ProcessEventsUntil(const std::function<bool()>& done)
    {
        QElapsedTimer waiting;
        waiting.start();
        while (!done() && waiting.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // Shows the main window and handles events until its first painting has been logged.
    void ShowAndPaint()
    {
        form->show();
        ASSERT_TRUE(ProcessEventsUntil([this] { return LogLines().size() >= 2; }));
    }

    QStringList LogLines() const { return form->Mess->toPlainText().split('\n'); }
    QString LastLogLine() const { return LogLines().last(); }

    // A left click near the left edge of the control, where buttons, check boxes and radio
    // buttons all take it.
    static void Click(QWidget* control)
    {
        const QPoint at(6, control->height() / 2);
        SendMouse(*control, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // The colour picker answers with `picked`, or cancels when `confirm` is false, and
    // records the colour it was opened with.
    void UsePicker(TColor picked, bool confirm = true)
    {
        form->ColorDialog1.Picker = [this, picked, confirm](TColor& color) {
            pickerOpenedWith.push_back(color);
            if (confirm)
                color = picked;
            return confirm;
        };
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<TfrmCopy> copyWindow;
    std::vector<TColor> pickerOpenedWith;
};

}  // namespace graph3d
