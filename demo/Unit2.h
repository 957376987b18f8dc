#pragma once
// The copy window: shows a bitmap copy of the plot at its natural size, with scroll bars
// when it is larger than the window.

#include "DemoControls.h"

#include <QDialog>
#include <QScrollArea>

namespace graph3d
{

class TfrmCopy : public QDialog
{
    Q_OBJECT
  public:
    // Sets the global frmCopy to the new window; it stays hidden until shown.
    TfrmCopy();
    ~TfrmCopy() override;

    QScrollArea* ScrollBox1;
    TImage* Image1;

    void FormShow();
    // Shows the window and returns when the user closes it.
    void ShowModal() { exec(); }

    // Runs FormShow on every show, before the window and its children become visible, so
    // that the scroll box already knows the picture's new size when it lays itself out.
    void setVisible(bool Visible) override;
};

// The program's copy window, set while it is created.
extern TfrmCopy* frmCopy;

}  // namespace graph3d
