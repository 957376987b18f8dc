#pragma once
// graph3d-view's window: a grid from a file (or given directly) as a surface plot to turn
// with the mouse, read and set up as graph3d-render reads and draws it. The window follows
// the file as it changes, saves and copies the picture, and remembers its geometry, the
// last folder and the look between runs.
//
//     graph3d::viewer::TViewerWindow window(options);   // graph3d-render's options
//     window.OpenFile("grid.npy");                      // raises what the reading raises
//     window.show();
//
// CMake target graph3d_viewer_lib (position-independent, so that a Python module can link
// it). Nothing here draws by itself: every picture is the control's.

#include "render/Grid.h"
#include "render/RenderOptions.h"
#include "viewer/DrawClock.h"
#include "viewer/ViewActions.h"

#include <graph3d/Graph3D.h>
#include <graph3d/qt/Export.h>

#include <QMainWindow>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QSettings;

namespace graph3d::viewer
{

class TFileFollower;
class TPlotHost;

class TViewerWindow : public QMainWindow
{
    Q_OBJECT
  public:
    // Options as graph3d-render's command line gives them; their input is not read here.
    // With RememberSettings, the window's geometry, the last folder and the look toggles are
    // kept in the user's settings between runs (never the data); the remembered look comes
    // first and the options' settings after it.
    explicit TViewerWindow(const render::TRenderOptions& Options, bool RememberSettings = true,
                           QWidget* Parent = nullptr);
    ~TViewerWindow() override;

    // Reads the file as graph3d-render reads it and shows it, keeping the angles and the
    // zoom, and follows the file's changes from then on. Raises what the reading or the
    // control raises (render::DescribeFailure words it), with the data and the picture as
    // they were.
    void OpenFile(const QString& Path);
    // As OpenFile, with the file's grid already read.
    void OpenFile(const QString& Path, render::TGrid Grid);
    // Shows a grid given directly (followed by nothing), under Name. Raises as OpenFile.
    void ShowGrid(render::TGrid Grid, const QString& Name);
    // Reads the followed file again and shows it in the same view. An error is shown in
    // the status line until the next good reading, and the last good picture is kept.
    // During a drag or the line animation the reading waits for its end.
    void Reload();
    // The picture in a file, its format by the extension (PNG, JPEG, SVG, PDF) through the
    // export library, with graph3d-render's picture options (--white, --transparent, the
    // compression and quality); PNG and JPEG at --scale, or without it at the screen's
    // device pixel ratio. Raises Exception, or TUsageError for --transparent with a JPEG.
    void SavePicture(const QString& Path);
    // The picture on the clipboard, as SavePicture's PNG holds it.
    void CopyPicture();
    // The control's Fit: the largest view of the whole plot, drawn.
    void FitView();
    // Back to the view the window showed its first grid in.
    void ResetView();
    // The control's line-by-line animation, until a key or a click stops it.
    void Play();

    TGraph3D& Graph() const { return *FGraph; }
    TPlotHost& Plot() const { return *FPlot; }
    // The grid shown; nullptr before the first.
    const render::TGrid* Grid() const { return FGrid.get(); }
    // The file shown and followed; empty for none or a grid given directly.
    const QString& FilePath() const { return FPath; }
    // The status line: file name, rows × columns, the angles, the zoom and the last
    // drawing's time, then the last reading's error while there is one.
    QString StatusText() const;
    // The last reading's error, empty after a good reading.
    const QString& ReadError() const { return FReadError; }
    QAction* Action(const QString& Name) const;

  signals:
    void closed();
    // A grid was shown: opened, reloaded or given.
    void gridShown();
    // A reading failed (ReadError tells why).
    void readFailed();

  protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    void CreateActions();
    void RestoreLook();
    void RestoreSettings();
    void ShowLook();
    void ChooseColorMap(const std::string& Name);
    // The export's options for a picture saved or copied: graph3d-render's, at the screen's
    // device pixel ratio unless the options give a scale. Raises graph3d-render's usage
    // error for options the format cannot take.
    TPictureOptions PictureOptions(TPictureFormat Format) const;
    // The grid in the control, drawn; on failure the previous grid is put back.
    void Present(render::TGrid&& Grid, bool KeepView);
    void Load(const render::TGrid& Grid, std::optional<TPoint> Pan);
    // Before the window is first shown, the plot takes the size the window's layout gives
    // it, so that the first drawing is already the one shown.
    void SizePlotToWindow();
    void UpdateStatus();
    void SetReadError(const QString& Message);
    void AfterDraw();
    void ReloadWhenIdle();
    // Runs a menu's action; an error is shown in a dialog.
    template <class TAction> void Run(TAction&& Action);
    void ShowError(const QString& Message);
    void OpenFromDialog();
    void SaveFromDialog();
    void ChooseWaterLevel();
    QString LastFolder() const;
    void RememberFolder(const QString& Path);

    render::TRenderOptions FOptions;
    std::unique_ptr<QSettings> FSettings;
    std::unique_ptr<TGraph3D> FGraph;
    TDrawClock FClock;
    TPlotHost* FPlot;
    TFileFollower* FFollower;
    QLabel* FStatus;
    QLabel* FProblem;
    std::unique_ptr<const render::TGrid> FGrid;
    QString FPath;
    QString FName;
    QString FReadError;
    std::optional<THomeView> FHome;
    double FDrawMilliseconds = 0;
    QTime FDrawnAt;
    bool FReloadPending = false;
};

// Shows the grid in a window, with graph3d-render's options, and returns once the window is
// closed; creates the QApplication when the process has none. For programs that hold data
// rather than a file (the Python module's show()). Raises Exception when the process has a
// Qt application that cannot show windows, and what ShowGrid raises.
void ShowViewer(render::TGrid Grid, const render::TRenderOptions& Options, const std::string& Name);

}  // namespace graph3d::viewer
