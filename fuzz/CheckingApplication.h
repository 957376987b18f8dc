#pragma once
// The Qt application the fuzz target runs in: offscreen, with widgets, and checking that
// no exception crosses Qt's event loop, which the host widget must stop.

#include "FuzzCheck.h"

#include <QApplication>

namespace graph3d
{

class TCheckingApplication final : public QApplication
{
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            FuzzFail("an exception crossed Qt's event loop");
        }
    }
};

}  // namespace graph3d
