// The main window's event log: one numbered line per drawing and scrolling notification.

#include "MainUnit.h"

namespace graph3d
{
using namespace platform;

void TForm1::PlotAfterDraw(TObject*)
{
    Log(": AfterDraw");
}

void TForm1::PlotScroll(TObject*)
{
    Log(": Scrolled line " + IntToStr(FGraph->GetScrollIndex()));
}

void TForm1::PlotStopScrolling(TObject*)
{
    Log(": AfterScroll");
}

int TForm1::MessLineCount() const
{
    // An emptied log holds no line at all, although its document keeps one empty block.
    return Mess->document()->isEmpty() ? 0 : Mess->document()->blockCount();
}

void TForm1::Log(const std::string& Entry)
{
    if (MessLineCount() > 100)
        Mess->Clear();
    Mess->AppendLine(QString::number(MessLineCount()) + QString::fromStdString(Entry));
}

}  // namespace graph3d
