#pragma once
// The demonstration's main window: a plot control filled with the demonstration surface,
// option controls that pass the user's choices to it, and an event log of its drawing and
// scrolling notifications.

#include "ColorDialog.h"
#include "DemoControls.h"
#include <graph3d/Graph3D.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace graph3d
{

namespace platform
{
class TControlHost;
}

class TForm1 : public QWidget, public TComponent
{
    Q_OBJECT
  public:
    // Sets the global Form1 to the new window before FormCreate runs.
    TForm1();
    ~TForm1() override;

    // The designed controls.
    QFrame* Panel1;
    QPushButton* btnCopy;
    QPushButton* cmdClear;
    QPushButton* cmdCentre;
    QCheckBox* cbInWhite;
    TRadioGroup* rgMouse;
    QGroupBox* GroupBox1;
    TColorPanel* cmdDcolor;
    TColorPanel* cmdAxesColor;
    QPushButton* cmdRead;
    TColorPanel* p0;
    TColorPanel* p1;
    TColorPanel* p2;
    TColorPanel* p3;
    TColorPanel* p4;
    TColorPanel* p5;
    TColorPanel* p6;
    TColorPanel* p7;
    TColorPanel* p8;
    TColorPanel* p9;
    QPushButton* Button2;
    TRadioGroup* rgWaterlevel;
    QPushButton* Button3;
    TSpinEdit* edWater;
    QCheckBox* cbUseColours;
    QCheckBox* cbHiddenLines;
    QLabel* Label1;
    QCheckBox* cbAxes;
    TSpinEdit* edPercent;
    QCheckBox* cbIncScroll;
    TMemo* Mess;
    TColorDialog ColorDialog1;
    QMenu* PopupMenu1;
    QAction* Stop1;

    // The plot control and the widget that shows it.
    TGraph3D& Graph() const { return *FGraph; }
    platform::TControlHost& PlotHost() const { return *FPlotHost; }

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    // Actions and the event log.
    void cmdReadClick();
    void Stop1Click();
    void PlotAfterDraw(TObject* Sender);
    void PlotScroll(TObject* Sender);
    void PlotStopScrolling(TObject* Sender);

    // The option controls.
    void cmdClearClick();
    void cmdCentreClick();
    void btnCopyClick();
    void rgMouseClick();
    void cmdDcolorClick();
    void cmdAxesColorClick();
    void p0Click();
    void p1Click();
    void p2Click();
    void p3Click();
    void p4Click();
    void p5Click();
    void p6Click();
    void p7Click();
    void p8Click();
    void p9Click();
    void Button2Click();
    void rgWaterlevelClick();
    void Button3Click();
    void cbUseColoursClick();
    void cbHiddenLinesClick();
    void cbAxesClick();
    void cbIncScrollClick();
    void edPercentChange();
    void edPercentExit();

    // Runs FormShow on every show, before the window becomes visible.
    void setVisible(bool Visible) override;

  protected:
    void closeEvent(QCloseEvent* Event) override;

  private:
    friend void BuildDemoSurface();

    void CreateControls();
    void CreateOptionsColumn();
    void ConnectHandlers();
    // Runs a handler as the event loop would: an exception it raises is shown in the
    // standard error box and goes no further.
    void Run(void (TForm1::*Handler)());
    std::array<TColorPanel*, 10> BandPanels() const;
    void BandPanelClick(int N);
    void PickColor(TColorPanel& Panel, void (TGraph3D::*Setter)(TColor));
    int MessLineCount() const;
    void Log(const std::string& Entry);

    std::vector<TGraphLine*> FDemoLines;  // refers to the lines; the plot control owns them
    std::unique_ptr<TGraph3D> FGraph;
    platform::TControlHost* FPlotHost = nullptr;
};

// The program's main window, set while it is created.
extern TForm1* Form1;

// Appends the 88 lines of the demonstration surface to Form1's FDemoLines.
void BuildDemoSurface();

}  // namespace graph3d
