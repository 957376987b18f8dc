/*
 * Builds the main window around one plot control: menus, file opening, reloading, saving and
 * copying all end in calls on that control. A grid arrives through OpenFile, ShowGrid or Reload,
 * which hand it to Present; Load puts it in the control and draws it, and only then does the
 * window keep it as the grid shown. Each drawing comes back through AfterDraw, which renews the
 * status line. Errors travel as exceptions: menu actions go through Run, which shows them in a
 * box, while Reload writes them to the status line. ShowViewer wraps the window in an event loop
 * of its own.
 */
#include "viewer/ViewerWindow.h"

#include "render/Failure.h"
#include "render/InputFile.h"
#include "render/RenderGraph.h"
#include "viewer/FileFollower.h"
#include "viewer/PlotHost.h"
#include "viewer/WaterLevelDialog.h"

#include <graph3d/qt/Export.h>
#include <graph3d/qt/QtApplication.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace graph3d::viewer
{

namespace
{

// Grids of up to this many cells are drawn in full at every step of a drag: on all cores
// of a current machine such a drawing takes a few milliseconds, well within a frame.
constexpr int64_t LiveDrawingCells = 250 * 250;

// ";;" separates the filters of a QFileDialog. In PictureFilter the first pattern of each entry
// matters too: SaveFromDialog takes the default suffix from it.
const char* const GridFilter = "Grid files (*.txt *.csv *.tsv *.dat *.npy);;All files (*)";
const char* const PictureFilter =
    "PNG picture (*.png);;JPEG picture (*.jpg *.jpeg);;SVG drawing (*.svg);;PDF document (*.pdf)";

// Takes an exception_ptr so that a catch (...) can word a failure of whatever type was thrown.
QString Message(std::exception_ptr Error)
{
    return QString::fromStdString(render::DescribeFailure(Error, "").Message);
}

// The local file a drag carries, when it carries exactly one.
QString DroppedFile(const QMimeData* Data)
{
    // The null test must come first, as the later ones use Data. An empty result means "not for
    // us" to both dragEnterEvent and dropEvent.
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls()[0].isLocalFile())
        return QString();
    return Data->urls()[0].toLocalFile();
}

}  // namespace

// The order of the steps matters. The options are applied before RestoreLook, which compares the
// control with them, and CreateActions comes after both, since it takes the menu's checks from the
// control. The labels must exist before UpdateStatus writes to them.
TViewerWindow::TViewerWindow(const render::TRenderOptions& Options, bool RememberSettings,
                             QWidget* Parent)
    : QMainWindow(Parent), FOptions(Options)
{
    // Without RememberSettings the pointer stays null, and each later use of the settings tests it
    // first.
    if (RememberSettings)
        FSettings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                "Graph3D", "graph3d-view");
    FGraph = std::make_unique<TGraph3D>(nullptr);
    render::ApplySettings(Graph(), FOptions);
    if (FSettings)
        RestoreLook();
    FGraph->AfterDraw = [this](TObject*) { AfterDraw(); };
    FGraph->OnStopScrolling = [this](TObject*) { ReloadWhenIdle(); };

    FPlot = new TPlotHost(FGraph.get(), FClock, this);
    setCentralWidget(FPlot);
    connect(FPlot, &TPlotHost::viewChanged, this, &TViewerWindow::UpdateStatus);
    connect(FPlot, &TPlotHost::dragFinished, this, &TViewerWindow::ReloadWhenIdle);
    connect(FPlot, &TPlotHost::fitRequested, this, [this] { Run([this] { FitView(); }); });

    FFollower = new TFileFollower(this);
    connect(FFollower, &TFileFollower::changed, this, &TViewerWindow::Reload);

    FStatus = new QLabel(this);
    FProblem = new QLabel(this);
    FProblem->setStyleSheet("color: #b00020");
    FProblem->hide();
    statusBar()->addWidget(FStatus, 1);
    statusBar()->addPermanentWidget(FProblem);

    CreateActions();
    setAcceptDrops(true);
    setWindowTitle("graph3d-view");
    RestoreSettings();
    UpdateStatus();
}

// The callbacks are cleared before the animation is stopped, so that stopping it cannot call back
// into a window being destroyed. FPlot is deleted by hand because Qt would delete it as a child
// only in the base class's destructor, after FGraph and the other members are gone.
TViewerWindow::~TViewerWindow()
{
    qApp->removeEventFilter(this);
    FGraph->AfterDraw = nullptr;
    FGraph->OnStopScrolling = nullptr;
    if (FGraph->GetScrolling())
        FGraph->StopScrolling();
    // The host goes before the control it shows.
    delete FPlot;
}

// Finds an action by the object name CreateActions gave it, such as "open", "axes" or "colormap/"
// and a map's name; nullptr when there is none. The search goes through the submenus as well.
QAction* TViewerWindow::Action(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

void TViewerWindow::CreateActions()
{
    // Makes an action owned by the window and puts it in the menu. The object name is the key
    // Action() looks it up by, so it has to be unique.
    const auto Add = [this](QMenu* Menu, const QString& Name, const QString& Text,
                            const QList<QKeySequence>& Keys) {
        auto* Item = new QAction(Text, this);
        Item->setObjectName(Name);
        Item->setShortcuts(Keys);
        Menu->addAction(Item);
        addAction(Item);  // the shortcuts work with the menu bar hidden too
        return Item;
    };
    // The platform's own keys for a standard action, with the fallback added only where it is
    // missing. A platform with no key for Quit gets just Ctrl+Q; one that already has it gets no
    // duplicate.
    const auto Standard = [](QKeySequence::StandardKey Key, const QKeySequence& Fallback) {
        QList<QKeySequence> Keys = QKeySequence::keyBindings(Key);
        if (!Keys.contains(Fallback))
            Keys.append(Fallback);
        return Keys;
    };
    // The slot is copied into the connection, as the one passed in is a temporary. Run keeps
    // exceptions from leaving a Qt slot.
    const auto Trigger = [this](QAction* Item, auto&& Slot) {
        connect(Item, &QAction::triggered, this, [this, Slot] { Run([&] { Slot(); }); });
    };

    QMenu* File = menuBar()->addMenu(tr("&File"));
    Trigger(Add(File, "open", tr("&Open..."), Standard(QKeySequence::Open, QKeySequence("Ctrl+O"))),
            [this] { OpenFromDialog(); });
    Trigger(Add(File, "reload", tr("&Reload"), Standard(QKeySequence::Refresh, QKeySequence("F5"))),
            [this] { Reload(); });
    Trigger(Add(File, "save", tr("&Save picture..."),
                Standard(QKeySequence::Save, QKeySequence("Ctrl+S"))),
            [this] { SaveFromDialog(); });
    File->addSeparator();
    Trigger(Add(File, "quit", tr("&Quit"), Standard(QKeySequence::Quit, QKeySequence("Ctrl+Q"))),
            [this] { close(); });

    QMenu* Edit = menuBar()->addMenu(tr("&Edit"));
    Trigger(Add(Edit, "copy", tr("&Copy picture"),
                Standard(QKeySequence::Copy, QKeySequence("Ctrl+C"))),
            [this] { CopyPicture(); });

    QMenu* View = menuBar()->addMenu(tr("&View"));
    // The handler below keeps a reference to Toggle, which holds because it refers to an element
    // of the static table and not to a copy made by the loop.
    for (const TLookToggle& Toggle : LookToggles()) {
        QList<QKeySequence> Keys;
        if (!Toggle.Shortcut.empty())
            Keys.append(QKeySequence(QString::fromUtf8(Toggle.Shortcut)));
        QAction* Item =
            Add(View, QString::fromUtf8(Toggle.Key), QString::fromUtf8(Toggle.Text), Keys);
        Item->setCheckable(true);
        Item->setChecked((Graph().*Toggle.Get)());
        // Connected to triggered, not toggled: triggered comes from the user's choice and not from
        // setChecked, so ShowLook and the correction below can set the check without running the
        // action again.
        connect(Item, &QAction::triggered, this, [this, &Toggle, Item](bool On) {
            Run([&] {
                TDrawClock::TScope Timing(FClock);
                FPlot->FinishWheel();
                SetLook(Graph(), Toggle, On);
            });
            // The control may refuse; the menu shows what it has.
            Item->setChecked((Graph().*Toggle.Get)());
            if (FSettings)
                FSettings->setValue("look/" + QString::fromUtf8(Toggle.Key), Item->isChecked());
        });
    }

    QMenu* Maps = View->addMenu(tr("Colour &map"));
    // An action group is exclusive by default: checking one map unchecks the one before.
    auto* MapGroup = new QActionGroup(this);
    for (const std::string& Name : TGraph3D::ColorMapNames()) {
        QAction* Item = Maps->addAction(QString::fromStdString(Name));
        Item->setObjectName("colormap/" + QString::fromStdString(Name));
        Item->setCheckable(true);
        Item->setChecked(Name == Graph().GetColorMap());
        MapGroup->addAction(Item);
        // Name is captured by value, because the list it comes from is gone after the loop.
        connect(Item, &QAction::triggered, this,
                [this, Name] { Run([&] { ChooseColorMap(Name); }); });
    }
    Maps->addSeparator();
    Trigger(Add(Maps, "next-colormap", tr("&Next map"), {QKeySequence(Qt::Key_M)}), [this] {
        const std::vector<std::string> Names = TGraph3D::ColorMapNames();
        // The map after the current one, and the first again after the last: of three maps, the
        // third leads to the first. A current map that is not in the list also leads to the first;
        // that case is tested before At + 1 is formed.
        const auto At = std::find(Names.begin(), Names.end(), Graph().GetColorMap());
        ChooseColorMap(At == Names.end() || At + 1 == Names.end() ? Names.front() : *(At + 1));
    });
    View->addSeparator();
    Trigger(Add(View, "water", tr("&Water level..."), {}), [this] { ChooseWaterLevel(); });
    View->addSeparator();
    Trigger(Add(View, "fit", tr("&Fit"), {QKeySequence(Qt::Key_F)}), [this] { FitView(); });
    Trigger(Add(View, "home", tr("Reset &view"), {QKeySequence(Qt::Key_Home)}),
            [this] { ResetView(); });
    // Queued, so that the animation's loop runs from the event loop and not inside the
    // handling of the key or the menu that started it.
    connect(
        Add(View, "play", tr("&Play lines (a key or a click stops)"),
            {QKeySequence(Qt::Key_Space)}),
        &QAction::triggered, this, [this] { Run([this] { Play(); }); }, Qt::QueuedConnection);
}

// The remembered look, except where the command line asks for another: where its options
// give the control another look than the options' defaults give it.
void TViewerWindow::RestoreLook()
{
    // A second control with the default options serves as the yardstick. Where both controls agree
    // on a property, the options have not changed it and the remembered value applies; where they
    // differ, the options win. With axes on in both and "look/axes" stored as false, the axes go
    // off.
    TGraph3D Plain(nullptr);
    render::ApplySettings(Plain, render::TRenderOptions());
    for (const TLookToggle& Toggle : LookToggles()) {
        const QVariant Value = FSettings->value("look/" + QString::fromUtf8(Toggle.Key));
        if (Value.isValid() && (Graph().*Toggle.Get)() == (Plain.*Toggle.Get)())
            (Graph().*Toggle.Set)(Value.toBool());
    }
    const QVariant Map = FSettings->value("look/colormap");
    if (Map.isValid() && Graph().GetColorMap() == Plain.GetColorMap()) {
        try {
            Graph().SetColorMap(Map.toString().toStdString());
        } catch (const std::exception&) {
            // A map this build does not know keeps the control's.
        }
    }
}

void TViewerWindow::RestoreSettings()
{
    // A width or height other than the default counts as asked for and takes precedence over the
    // remembered geometry.
    const render::TRenderOptions Defaults;
    const bool SizeAsked = FOptions.Width != Defaults.Width || FOptions.Height != Defaults.Height;
    if (FSettings && !SizeAsked && FSettings->contains("window/geometry"))
        restoreGeometry(FSettings->value("window/geometry").toByteArray());
    else
        resize(sizeHint());
}

// Last stop for the exceptions of user actions. Code that runs later, such as a dialog's signal
// handler, needs a Run of its own, since the one that opened the dialog has returned by then.
template <class TAction> void TViewerWindow::Run(TAction&& Action)
{
    try {
        Action();
    } catch (...) {
        ShowError(Message(std::current_exception()));
    }
}

// Not modal for the application: the window stays live behind it, and tests find it.
void TViewerWindow::ShowError(const QString& Text)
{
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    auto* Box = new QMessageBox(QMessageBox::Critical, "graph3d-view", Text, QMessageBox::Ok, this);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->open();
}

// The file is read before anything in the window changes, so a failed reading leaves the window as
// it was.
void TViewerWindow::OpenFile(const QString& Path)
{
    OpenFile(Path, render::ReadGridFile(Path.toStdString(), FOptions));
}

// Present comes first because a grid the control refuses raises there, before the path, the name
// and the followed file change. The path "-" is standard input, which cannot be read a second
// time: it is not followed, and Reload and RememberFolder pass over it.
void TViewerWindow::OpenFile(const QString& Path, render::TGrid Grid)
{
    Present(std::move(Grid), false);
    FPath = Path;
    FName = Path == "-" ? QString("<stdin>") : QFileInfo(Path).fileName();
    FFollower->Follow(Path == "-" ? QString() : Path);
    SetReadError(QString());
    RememberFolder(Path);
    setWindowTitle(FName + " - graph3d-view");
    UpdateStatus();
    Q_EMIT gridShown();
}

void TViewerWindow::ShowGrid(render::TGrid Grid, const QString& Name)
{
    Present(std::move(Grid), false);
    // An empty path makes Reload do nothing and keeps LastFolder from using the folder of an
    // earlier file.
    FPath.clear();
    FName = Name;
    FFollower->Follow(QString());
    SetReadError(QString());
    setWindowTitle(FName + " - graph3d-view");
    UpdateStatus();
    Q_EMIT gridShown();
}

void TViewerWindow::Reload()
{
    if (FPath.isEmpty() || FPath == "-")
        return;
    // Only a flag is kept, so several changes during one drag lead to a single reading after it.
    if (FPlot->Dragging() || Graph().GetScrolling()) {
        FReloadPending = true;
        return;
    }
    // Cleared before the reading, so that a failed one is not tried again at the end of the next
    // drag.
    FReloadPending = false;
    try {
        Present(render::ReadGridFile(FPath.toStdString(), FOptions), true);
    } catch (...) {
        // Shown in the status line and not in a box, as a reload may come from a change of the
        // file without the user asking for it. FPath is kept, so a later reload can succeed.
        SetReadError(Message(std::current_exception()));
        Q_EMIT readFailed();
        return;
    }
    SetReadError(QString());
    UpdateStatus();
    Q_EMIT gridShown();
}

void TViewerWindow::ReloadWhenIdle()
{
    // Queued, so that the reading starts after the control's callback or the host's signal has
    // returned. The flag stays set until then; if a new drag has begun meanwhile, Reload puts the
    // reading off again.
    if (FReloadPending)
        QMetaObject::invokeMethod(this, &TViewerWindow::Reload, Qt::QueuedConnection);
}

// Replaces the grid shown, or leaves the previous one in place and raises. FGrid changes only
// after Load has succeeded, so until then it is the copy to go back to.
void TViewerWindow::Present(render::TGrid&& Grid, bool KeepView)
{
    auto Shown = std::make_unique<const render::TGrid>(std::move(Grid));
    // A file dropped while the animation runs ends it: its lines are about to go.
    if (Graph().GetScrolling())
        Graph().StopScrolling();
    TDrawClock::TScope Timing(FClock);
    SizePlotToWindow();
    // The view kept is the place of the picture: its pan, or where a fit put it.
    const TPoint Offset = FGrid ? OffsetFromCentre(Graph()) : Graph().GetPan();
    try {
        // With KeepView the measured offset is handed on; without it nullopt leaves the fit and
        // the pan to the options.
        Load(*Shown, KeepView ? std::optional(Offset) : std::nullopt);
    } catch (...) {
        // The control's data went with the failed grid: the last good one comes back.
        try {
            // The previous grid returns at its old offset whatever KeepView says. With no previous
            // grid the control is emptied and drawn blank. If restoring fails too, FGrid is
            // dropped, so that the window does not claim a grid the control no longer has.
            if (FGrid) {
                Load(*FGrid, Offset);
            } else {
                Graph().ClearAll();
                Graph().Paint();
            }
        } catch (...) {
            Graph().ClearAll();
            FGrid.reset();
        }
        UpdateStatus();
        // Rethrows the first failure, that of the new grid; one from the restoring has been dealt
        // with above.
        throw;
    }
    FGrid = std::move(Shown);
    // A grid of points has one cell fewer each way: 251 × 251 points make 62500 cells, just within
    // LiveDrawingCells, while 252 × 251 make 62750 and are over it. The cast comes before the
    // product so that it is computed in 64 bits.
    const int64_t Cells = static_cast<int64_t>(FGrid->Rows - 1) * (FGrid->Columns - 1);
    FPlot->SetLiveDrawing(Cells <= LiveDrawingCells);
    // Set once, by the first grid shown successfully; later files leave ResetView's target alone.
    if (!FHome)
        FHome = CurrentView(Graph(), FOptions.Fit);
}

void TViewerWindow::Load(const render::TGrid& Grid, std::optional<TPoint> Pan)
{
    // AddLines gets a copy, because the caller's grid must stay whole: it is the one Present keeps
    // and may have to load again.
    render::AddLines(Graph(), FOptions, render::TGrid(Grid));
    render::TRenderOptions Mesh = FOptions;
    if (Pan) {
        // The view kept is the one shown, fitted or not.
        Mesh.Fit = false;
        // An offset of (12, -5) is passed as that pair, while (0, 0) is passed as no pan at all.
        Mesh.Pan = *Pan == Point(0, 0) ? std::nullopt : std::optional(std::pair{Pan->x, Pan->y});
    }
    render::ApplyMeshSettings(Graph(), Mesh);
    // A full repaint asked for before (by a resize) is this drawing, not one more.
    if (Graph().PaintPending())
        Graph().PaintIfInvalid();
    else
        Graph().Paint();
}

void TViewerWindow::SizePlotToWindow()
{
    // Once the window is visible, its layout sizes the plot. Before that the layout must be
    // activated by hand, or the widget has not yet its final size; empty and unchanged sizes are
    // left alone.
    if (isVisible())
        return;
    if (QLayout* Layout = layout())
        Layout->activate();
    if (FPlot->width() > 0 && FPlot->height() > 0 &&
        (FPlot->width() != Graph().Width() || FPlot->height() != Graph().Height()))
        Graph().SetSize(FPlot->width(), FPlot->height());
}

TPictureOptions TViewerWindow::PictureOptions(TPictureFormat Format) const
{
    // Raises for options the format cannot take, before any picture is made.
    render::CheckPictureFormat(FOptions, Format);
    // A scale equal to the default counts as not given. The screen's ratio is then held between 1
    // and 16: 1.25 stays as it is, 0.5 becomes 1.
    TPictureOptions Picture = render::PictureOptions(FOptions, Format);
    // --scale (or --dpi) asks for its own; without it, the pixels the screen shows.
    if (FOptions.Scale == render::TRenderOptions().Scale)
        Picture.Scale = std::clamp(devicePixelRatioF(), 1.0, 16.0);
    return Picture;
}

void TViewerWindow::SavePicture(const QString& Path)
{
    const std::string Name = Path.toStdString();
    const TPictureFormat Format = PictureFormatOf(Name);
    // The namespace is needed: inside the class the plain name means this member, which takes only
    // a path.
    graph3d::SavePicture(Graph(), Name, Format, PictureOptions(Format));
}

void TViewerWindow::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(
        PictureImage(Graph(), PictureOptions(TPictureFormat::Png)));
}

void TViewerWindow::ChooseColorMap(const std::string& Name)
{
    // Qt has already checked the entry clicked, so after a failure ShowLook moves the check back
    // to the map the control has, and the exception goes on to Run.
    try {
        TDrawClock::TScope Timing(FClock);
        FPlot->FinishWheel();
        ShowColorMap(Graph(), Name);
    } catch (...) {
        ShowLook();
        throw;
    }
    ShowLook();
    if (FSettings) {
        // Both are stored, since choosing a map also turns the colours on; the values are read
        // back from the control.
        FSettings->setValue("look/colormap", QString::fromStdString(Graph().GetColorMap()));
        FSettings->setValue("look/colors", Graph().GetUseColors());
    }
}

// The View menu's checks as the control has them.
void TViewerWindow::ShowLook()
{
    // The toggles' actions are used without a test because CreateActions makes one for each entry
    // of the table. A new toggle needs no change here.
    for (const TLookToggle& Toggle : LookToggles())
        Action(QString::fromUtf8(Toggle.Key))->setChecked((Graph().*Toggle.Get)());
    if (QAction* Map = Action("colormap/" + QString::fromStdString(Graph().GetColorMap())))
        Map->setChecked(true);
}

void TViewerWindow::FitView()
{
    if (!FGrid)
        return;
    TDrawClock::TScope Timing(FClock);
    FPlot->FinishWheel();
    // The free function, not this member. It only sets the view, hence the Paint after it.
    viewer::FitView(Graph());
    Graph().Paint();
    UpdateStatus();
}

void TViewerWindow::ResetView()
{
    if (!FHome)
        return;
    TDrawClock::TScope Timing(FClock);
    FPlot->FinishWheel();
    ShowView(Graph(), *FHome);
    UpdateStatus();
}

void TViewerWindow::Play()
{
    if (Graph().LineCount() == 0 || Graph().GetScrolling())
        return;
    FPlot->FinishWheel();
    // The filter sits on the application, so that input to any of its widgets stops the animation.
    // StartScrolling returns when the animation ends, and the filter must go on both ways out, or
    // the program would go on swallowing keys and clicks.
    qApp->installEventFilter(this);
    try {
        Graph().StartScrolling();
    } catch (...) {
        qApp->removeEventFilter(this);
        throw;
    }
    qApp->removeEventFilter(this);
}

// While the animation runs, any key or click stops it and goes no further.
bool TViewerWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (Graph().GetScrolling())
            Graph().StopScrolling();
        // Accepted, a shortcut override keeps the key from triggering an action.
        Event->accept();
        // True ends the event here. A key arrives first as ShortcutOverride, which stops the
        // animation; its KeyPress is swallowed too while the filter is still installed.
        return true;
    default:
        return QMainWindow::eventFilter(Watched, Event);
    }
}

void TViewerWindow::AfterDraw()
{
    // Both values are stored before UpdateStatus, which prints them.
    FDrawMilliseconds = FClock.Elapsed();
    FDrawnAt = QTime::currentTime();
    UpdateStatus();
}

void TViewerWindow::UpdateStatus()
{
    if (!FGrid) {
        FStatus->setText(tr("No data: open a file (Ctrl+O) or drop one here"));
        return;
    }
    const TGraph3D& G = Graph();
    // Three significant digits: 1.2345 is shown as 1.23. The second zoom is added only when it
    // differs from the first.
    QString Zoom = QString::number(G.GetZoomX(), 'g', 3);
    if (G.GetZoomY() != G.GetZoomX())
        Zoom += ", " + QString::number(G.GetZoomY(), 'g', 3);
    QString Text = QString::fromUtf8("%1   %2 × %3   θ %4°  φ %5°   zoom %6")
                       .arg(FName)
                       .arg(FGrid->Rows)
                       .arg(FGrid->Columns)
                       .arg(G.GetTheta())
                       .arg(G.GetPhi())
                       .arg(Zoom);
    // A default QTime is invalid, so no drawing time appears before the first drawing.
    if (FDrawnAt.isValid())
        Text += tr("   drawn in %1 ms at %2")
                    .arg(FDrawMilliseconds, 0, 'f', 1)
                    .arg(FDrawnAt.toString("HH:mm:ss"));
    FStatus->setText(Text);
}

QString TViewerWindow::StatusText() const
{
    return FReadError.isEmpty() ? FStatus->text() : FStatus->text() + "   " + FProblem->text();
}

void TViewerWindow::SetReadError(const QString& Text)
{
    // FReadError keeps the bare message for ReadError(); the label adds its prefix. An empty text
    // clears and hides both.
    FReadError = Text;
    FProblem->setText(Text.isEmpty() ? QString() : tr("Not reloaded: %1").arg(Text));
    FProblem->setVisible(!Text.isEmpty());
}

void TViewerWindow::OpenFromDialog()
{
    auto* Dialog = new QFileDialog(this, tr("Open a grid"), LastFolder(), tr(GridFilter));
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setFileMode(QFileDialog::ExistingFile);
    connect(Dialog, &QFileDialog::fileSelected, this,
            [this](const QString& Path) { Run([&] { OpenFile(Path); }); });
    Dialog->open();
}

void TViewerWindow::SaveFromDialog()
{
    auto* Dialog = new QFileDialog(this, tr("Save the picture"), LastFolder(), tr(PictureFilter));
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setAcceptMode(QFileDialog::AcceptSave);
    Dialog->setDefaultSuffix("png");
    connect(Dialog, &QFileDialog::filterSelected, Dialog, [Dialog](const QString& Filter) {
        // The suffix of the chosen filter's first pattern: "*.jpg" gives "jpg".
        const qsizetype Dot = Filter.indexOf("*.");
        // For "JPEG picture (*.jpg *.jpeg)" the text after the first "*." is "jpg *.jpeg)", cut at
        // the first space or bracket to "jpg". The suffix matters because SavePicture picks the
        // format from the file name.
        if (Dot >= 0)
            Dialog->setDefaultSuffix(Filter.mid(Dot + 2).section(QRegularExpression("[ )]"), 0, 0));
    });
    connect(Dialog, &QFileDialog::fileSelected, this, [this](const QString& Path) {
        Run([&] {
            // The folder is remembered only when the picture was saved, as a failure leaves
            // through Run first.
            SavePicture(Path);
            RememberFolder(Path);
        });
    });
    Dialog->open();
}

void TViewerWindow::ChooseWaterLevel()
{
    auto* Dialog = new TWaterLevelDialog(Graph(), this);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(Dialog, &QDialog::accepted, this, [this, Dialog] {
        Run([&] {
            TDrawClock::TScope Timing(FClock);
            Graph().SetWaterLevel(Dialog->Mode(), Dialog->Level());
        });
    });
    Dialog->open();
}

QString TViewerWindow::LastFolder() const
{
    // The folder of the file shown comes before the remembered one, and the home folder is the
    // last resort.
    if (!FPath.isEmpty() && FPath != "-")
        return QFileInfo(FPath).absolutePath();
    return FSettings ? FSettings->value("files/folder", QDir::homePath()).toString()
                     : QDir::homePath();
}

void TViewerWindow::RememberFolder(const QString& Path)
{
    // Stored as an absolute path, so that it still holds when the next run starts in another
    // directory.
    if (FSettings && Path != "-")
        FSettings->setValue("files/folder", QFileInfo(Path).absolutePath());
}

void TViewerWindow::closeEvent(QCloseEvent* Event)
{
    // The animation is ended first, so that its loop does not go on behind a closed window. The
    // closed() signal at the end is what lets ShowViewer return.
    if (Graph().GetScrolling())
        Graph().StopScrolling();
    if (FSettings)
        FSettings->setValue("window/geometry", saveGeometry());
    QMainWindow::closeEvent(Event);
    Q_EMIT closed();
}

void TViewerWindow::dragEnterEvent(QDragEnterEvent* Event)
{
    // Only a drag that dropEvent could open is accepted; for others the cursor shows a refusal.
    if (!DroppedFile(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TViewerWindow::dropEvent(QDropEvent* Event)
{
    const QString Path = DroppedFile(Event->mimeData());
    if (Path.isEmpty())
        return;
    Event->acceptProposedAction();
    Run([&] { OpenFile(Path); });
}

void ShowViewer(render::TGrid Grid, const render::TRenderOptions& Options, const std::string& Name)
{
    // The cast fails for a plain QCoreApplication or QGuiApplication, neither of which can carry
    // widgets. This is tested before any window is made.
    if (QCoreApplication* Existing = QCoreApplication::instance();
        Existing && !qobject_cast<QApplication*>(Existing))
        throw Exception(std::string("The viewer's window needs a QApplication; this process has "
                                    "a ") +
                        Existing->metaObject()->className());
    if (!QCoreApplication::instance()) {
        // Kept for the rest of the process: Qt does not take well to a second application
        // object after the first has gone, and a later window needs one again.
        static int Argc = 1;
        // Static, because Qt keeps references to the argument count and the arguments for as long
        // as the application object lives.
        static char Program[] = "graph3d-view";
        static char* Argv[] = {Program, nullptr};
        new platform::TQtApplication(Argc, Argv);
    }
    // With false, this window neither reads nor writes the user's settings. A grid that ShowGrid
    // refuses raises before the window appears.
    TViewerWindow Window(Options, false);
    Window.ShowGrid(std::move(Grid), QString::fromStdString(Name));
    // A local loop ends with this window and not with the application, so the call also works
    // inside a program whose own event loop is running.
    QEventLoop Loop;
    QObject::connect(&Window, &TViewerWindow::closed, &Loop, &QEventLoop::quit);
    Window.show();
    Loop.exec();
}

}  // namespace graph3d::viewer
