/*
 * Builds the demonstration window, wires its controls to handlers and fills a plot with the
 * demonstration lines. The constructor's order matters: controls are created first, then
 * connected, and FormCreate makes the plot last. User actions travel from a Qt signal through Run
 * to a member handler, while the plot reports back through callbacks set in FormCreate.
 * cmdReadClick carries state the other way, from the plot into the controls. Teardown cuts the
 * signals before FormDestroy removes the host and the plot.
 */
#include "MainUnit.h"

#include "DemoSurface.h"
#include <graph3d/platform/Application.h>
#include <graph3d/qt/ControlHost.h>

#include <QCloseEvent>

namespace graph3d
{
using namespace platform;

TForm1* Form1 = nullptr;

namespace
{

// The sizes the controls are first laid out with; the aligned panels are refitted when the window
// changes size.
constexpr int OuterWidth = 658;
constexpr int OuterHeight = 543;
constexpr int Panel1Height = 37;
constexpr int GroupBox1Width = 153;

// Like the other Make helpers, returns a widget owned by its Parent, so nothing here deletes it.
// Left and Top count from the parent's corner, not the window's.
QPushButton* MakeButton(const QString& Caption, QWidget* Parent, int Left, int Top, int Width,
                        int Height)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setGeometry(Left, Top, Width, Height);
    return button;
}

QCheckBox* MakeCheckBox(const QString& Caption, bool Checked, QWidget* Parent, int Left, int Top,
                        int Width, int Height)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setChecked(Checked);
    box->setGeometry(Left, Top, Width, Height);
    return box;
}

TSpinEdit* MakeSpinEdit(int Value, QWidget* Parent, int Left, int Top, int Width, int Height)
{
    auto* edit = new TSpinEdit(0, 100, Value, Parent);
    edit->setGeometry(Left, Top, Width, Height);
    return edit;
}

TColorPanel* MakePanel(const QString& Caption, TColor Color, QWidget* Parent, int Left, int Top,
                       int Width, int Height)
{
    auto* panel = new TColorPanel(Caption, Color, Parent);
    panel->setGeometry(Left, Top, Width, Height);
    return panel;
}

}  // namespace

void BuildDemoSurface()
{
    for (int32_t i = 0; i < DemoLineCount; ++i) {
        std::unique_ptr<TGraphLine> line = MakeDemoLine(i);
        // Stored before the release: if push_back throws, the unique_ptr still owns the line and
        // frees it.
        Form1->FDemoLines.push_back(line.get());
        line.release();
    }
}

TForm1::TForm1() : QWidget(nullptr), TComponent(nullptr), ColorDialog1(this)
{
    // BuildDemoSurface, called from FormCreate, reaches the window through this global, so it has
    // to be set by then.
    Form1 = this;
    Name = "Form1";
    setWindowTitle("Form1");
    setFont(DesignFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));  // clBtnFace
    setPalette(colours);
    setAutoFillBackground(true);
    CreateControls();
    PlaceDesignedWindow(*this, OuterWidth, OuterHeight);
    // Connected only after CreateControls has set the initial check marks, because FGraph is still
    // null at that point and no handler may run yet.
    ConnectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    // The designed controls go only with the window's base class, after the plot; a change
    // of focus or text they see on the way must no longer reach a handler.
    for (QObject* control : findChildren<QObject*>())
        disconnect(control, nullptr, this, nullptr);
    // Called here and not left to the base class, which deletes child widgets only after members
    // such as FGraph are gone.
    FormDestroy();
    // A window created later has taken over the global, and its pointer must survive this one's
    // end.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateControls()
{
    // Panel1 along the top, GroupBox1 down the left and the plot (alClient) filling the
    // rest, placed by the platform's alignment whenever the window changes size.
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, OuterWidth, Panel1Height);
    SetAlign(*Panel1, alTop);
    btnCopy = MakeButton("copy plot", Panel1, 476, 8, 75, 25);
    cmdClear = MakeButton("Clear plot", Panel1, 8, 8, 75, 25);
    cmdCentre = MakeButton("Centre", Panel1, 88, 8, 81, 25);
    cbInWhite = MakeCheckBox("cbInWhite", false, Panel1, 556, 12, 77, 17);
    rgMouse = new TRadioGroup("rgMouse", {"none", "rotate", "pan", "zoom"}, 4, Panel1);
    rgMouse->setGeometry(180, 0, 289, 33);
    rgMouse->SetItemIndex(0);

    GroupBox1 = new QGroupBox("Options", this);
    // Starts directly below Panel1: top 37, height 543 - 37 = 506.
    GroupBox1->setGeometry(0, Panel1Height, GroupBox1Width, OuterHeight - Panel1Height);
    SetAlign(*GroupBox1, alLeft);
    CreateOptionsColumn();

    PopupMenu1 = new QMenu(this);
    Stop1 = PopupMenu1->addAction("Start/Stop");
}

void TForm1::CreateOptionsColumn()
{
    QWidget* box = GroupBox1;
    cmdDcolor = MakePanel("cmdDcolor", clBlue, box, 4, 16, 65, 25);
    cmdAxesColor = MakePanel("cmdAxesColor", clRed, box, 4, 44, 65, 25);
    cmdRead = MakeButton("Read", box, 108, 12, 41, 21);
    // The ten band panels stand in rows of three, with p9 as a fourth in the last row. They are 25
    // wide but 24 apart, so neighbours overlap by one pixel: p0 covers x 4 to 28 and p1 begins at
    // 28.
    p0 = MakePanel("p0", clRed, box, 4, 72, 25, 25);
    p1 = MakePanel("p1", clYellow, box, 28, 72, 25, 25);
    p2 = MakePanel("p2", clMaroon, box, 52, 72, 25, 25);
    p3 = MakePanel("p3", clYellow, box, 4, 96, 25, 25);
    p4 = MakePanel("p4", clMaroon, box, 28, 96, 25, 25);
    p5 = MakePanel("p5", clYellow, box, 52, 96, 25, 25);
    p6 = MakePanel("p6", clMaroon, box, 4, 120, 25, 25);
    p7 = MakePanel("p7", clYellow, box, 28, 120, 25, 25);
    p8 = MakePanel("p8", clMaroon, box, 52, 120, 25, 25);
    p9 = MakePanel("p9", 0x00A00000, box, 76, 120, 25, 25);
    Button2 = MakeButton("set colors", box, 76, 72, 69, 25);
    rgWaterlevel = new TRadioGroup("rgWaterlevel", {"none", "above", "below"}, 1, box);
    rgWaterlevel->setGeometry(4, 152, 77, 61);
    rgWaterlevel->SetItemIndex(0);
    Button3 = MakeButton("opt. colors", box, 84, 156, 61, 25);
    edWater = MakeSpinEdit(95, box, 84, 180, 41, 22);
    // The check marks set in this column are only starting values; cmdReadClick replaces them with
    // the plot's own settings during FormCreate.
    cbUseColours = MakeCheckBox("cbUseColours", true, box, 4, 216, 97, 17);
    cbHiddenLines = MakeCheckBox("cbHiddenLines", true, box, 4, 232, 97, 17);
    Label1 = new QLabel("View-%", box);
    Label1->setGeometry(104, 240, 34, 13);
    cbAxes = MakeCheckBox("cbAxes", true, box, 4, 248, 61, 17);
    edPercent = MakeSpinEdit(95, box, 104, 256, 41, 22);
    cbIncScroll = MakeCheckBox("cbIncScroll", true, box, 4, 264, 77, 17);
    Mess = new TMemo(box);
    Mess->setReadOnly(true);
    Mess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Mess->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One entry is one line on screen too, so the count the log numbers its entries with
    // is the count the user sees.
    Mess->setLineWrapMode(QPlainTextEdit::NoWrap);
    Mess->setPlainText("Mess");
    Mess->setGeometry(2, 284, 149, 189);
}

// Each connection names this window as its receiver, which is what lets the destructor cut them
// all with one disconnect per control.
void TForm1::ConnectHandlers()
{
    // The inner lambda copies handler, since it is called long after this function's locals are
    // gone.
    auto onClick = [this](QAbstractButton* control, void (TForm1::*handler)()) {
        connect(control, &QAbstractButton::clicked, this, [this, handler] { Run(handler); });
    };
    auto onPanelClick = [this](TColorPanel* panel, void (TForm1::*handler)()) {
        connect(panel, &TColorPanel::clicked, this, [this, handler] { Run(handler); });
    };
    // A check box runs its handler whenever its state changes, also when the program sets it.
    auto onToggle = [this](QCheckBox* box, void (TForm1::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, handler] { Run(handler); });
    };
    auto onRadioClick = [this](TRadioGroup* group, void (TForm1::*handler)()) {
        connect(group, &TRadioGroup::clicked, this, [this, handler] { Run(handler); });
    };

    onClick(btnCopy, &TForm1::btnCopyClick);
    onClick(cmdClear, &TForm1::cmdClearClick);
    onClick(cmdCentre, &TForm1::cmdCentreClick);
    onRadioClick(rgMouse, &TForm1::rgMouseClick);
    onPanelClick(cmdDcolor, &TForm1::cmdDcolorClick);
    onPanelClick(cmdAxesColor, &TForm1::cmdAxesColorClick);
    onClick(cmdRead, &TForm1::cmdReadClick);
    onPanelClick(p0, &TForm1::p0Click);
    onPanelClick(p1, &TForm1::p1Click);
    onPanelClick(p2, &TForm1::p2Click);
    onPanelClick(p3, &TForm1::p3Click);
    onPanelClick(p4, &TForm1::p4Click);
    onPanelClick(p5, &TForm1::p5Click);
    onPanelClick(p6, &TForm1::p6Click);
    onPanelClick(p7, &TForm1::p7Click);
    onPanelClick(p8, &TForm1::p8Click);
    onPanelClick(p9, &TForm1::p9Click);
    onClick(Button2, &TForm1::Button2Click);
    onRadioClick(rgWaterlevel, &TForm1::rgWaterlevelClick);
    onClick(Button3, &TForm1::Button3Click);
    onToggle(cbUseColours, &TForm1::cbUseColoursClick);
    onToggle(cbHiddenLines, &TForm1::cbHiddenLinesClick);
    onToggle(cbAxes, &TForm1::cbAxesClick);
    onToggle(cbIncScroll, &TForm1::cbIncScrollClick);
    // The first signal follows each change of the value, the second comes when editing ends, by
    // Enter or by loss of focus.
    connect(edPercent, &TSpinEdit::changed, this, [this] { Run(&TForm1::edPercentChange); });
    connect(edPercent, &QAbstractSpinBox::editingFinished, this,
            [this] { Run(&TForm1::edPercentExit); });
    // Queued, so that the scrolling loop runs from the event loop and not inside the
    // menu's own event handling.
    connect(
        Stop1, &QAction::triggered, this, [this] { Run(&TForm1::Stop1Click); },
        Qt::QueuedConnection);
}

void TForm1::Run(void (TForm1::*Handler)())
{
    // Qt does not support exceptions passing through its signal delivery, so they are stopped
    // here. Only types derived from std::exception are caught.
    try {
        (this->*Handler)();
    } catch (const std::exception& e) {
        Application().ShowException(e);
    }
}

// Called directly by the constructor and not through Run, so an exception raised here reaches
// whoever creates the window.
void TForm1::FormCreate()
{
    // Has to exist before cmdReadClick, which reads it and may set off handlers that are connected
    // by now.
    FGraph = std::make_unique<TGraph3D>(this);
    FGraph->SetAlign(alClient);
    FPlotHost = new TControlHost(FGraph.get(), this);
    FPlotHost->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point relative to the host, while popup expects screen coordinates.
    connect(FPlotHost, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(FPlotHost->mapToGlobal(at)); });

    // Plain callbacks, not Qt connections: the destructor's disconnect does not touch them, and
    // they last until FormDestroy frees the plot.
    FGraph->AfterDraw = [this](TObject* Sender) { PlotAfterDraw(Sender); };
    FGraph->OnScroll = [this](TObject* Sender) { PlotScroll(Sender); };
    FGraph->OnStopScrolling = [this](TObject* Sender) { PlotStopScrolling(Sender); };

    cmdReadClick();

    FDemoLines.clear();
    BuildDemoSurface();
    // BuildDemoSurface has released the lines, so they have no owner until they are wrapped again
    // here and handed to the plot. FDemoLines keeps bare pointers that must not be deleted.
    for (TGraphLine* line : FDemoLines)
        FGraph->AddLine(std::unique_ptr<TGraphLine>(line));
}

void TForm1::setVisible(bool Visible)
{
    // Showing a window that is already visible does not run FormShow again.
    if (Visible && !isVisible())
        Run(&TForm1::FormShow);
    QWidget::setVisible(Visible);
}

// The plot's settings may have been changed from code while the window was hidden, so the controls
// are refreshed.
void TForm1::FormShow()
{
    cmdReadClick();
}

void TForm1::closeEvent(QCloseEvent* Event)
{
    // Run keeps an exception from FormClose away from Qt, so the base class still handles the
    // event and the window closes.
    Run(&TForm1::FormClose);
    QWidget::closeEvent(Event);
}

void TForm1::FormClose()
{
    FGraph->StopScrolling();
}

void TForm1::FormDestroy()
{
    // The host goes first, so that it never shows a control that is gone.
    delete FPlotHost;
    // Deleting the host also took it out of the window's children, so Qt will not delete it a
    // second time.
    FPlotHost = nullptr;
    FGraph.reset();
    // The plot owned the lines, so these pointers became stale with the reset above.
    FDemoLines.clear();
}

// A check box emits toggled only when its state really changes, so boxes that already agree with
// the plot run no handler.
void TForm1::cmdReadClick()
{
    cmdDcolor->SetColor(FGraph->GetDataColor());
    cmdAxesColor->SetColor(FGraph->GetAxesColor());
    cbAxes->setChecked(FGraph->GetDrawAxes());
    cbHiddenLines->setChecked(FGraph->GetDrawHiddenLines());
    cbUseColours->setChecked(FGraph->GetUseColors());
    cbIncScroll->setChecked(FGraph->GetIncrementalScroll());
    // The water mode's numeric value serves as the item index, so the captions in
    // CreateOptionsColumn must keep the order of the enumeration.
    rgWaterlevel->SetItemIndex(FGraph->GetWaterMode());
    // The spin box holds whole numbers: a level of 94.6 shows as 95.
    edWater->setValue(RoundToInt32(FGraph->GetWaterLevel()));
    edPercent->setValue(FGraph->GetViewPercentage());
}

void TForm1::Stop1Click()
{
    // Asks the plot itself and keeps no flag, so the menu entry still does the right thing after
    // scrolling was stopped elsewhere, as by FormClose.
    if (FGraph->GetScrolling())
        FGraph->StopScrolling();
    else
        FGraph->StartScrolling();
}

}  // namespace graph3d
