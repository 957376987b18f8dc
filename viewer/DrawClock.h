#pragma once
// How long the viewer's last full drawing took: the clock starts when the window begins
// handling an event or an action, and the control's AfterDraw reads it.

#include <QElapsedTimer>

namespace graph3d::viewer
{

class TDrawClock
{
  public:
    // Starts the clock for the outermost of nested calls.
    class TScope
    {
      public:
        explicit TScope(TDrawClock& Clock) : FClock(Clock)
        {
            if (FClock.FDepth++ == 0)
                FClock.FTimer.start();
        }
        ~TScope() { --FClock.FDepth; }
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

      private:
        TDrawClock& FClock;
    };

    // Milliseconds since the outermost call began.
    double Elapsed() const
    {
        return FTimer.isValid() ? static_cast<double>(FTimer.nsecsElapsed()) / 1e6 : 0;
    }

  private:
    QElapsedTimer FTimer;
    int FDepth = 0;
};

}  // namespace graph3d::viewer
