#pragma once
// A plot: a control holding the data of a 2-D array, drawn with graph3d-render's options.
// The control works with the GIL released and the plot locked, so other Python threads run
// meanwhile and no two threads use one control at the same time.

#include "Application.h"
#include "PlotOptions.h"

#include <graph3d/Graph3D.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace graph3d::python
{

namespace py = pybind11;

class TPlot
{
  public:
    // Z is a 2-D numpy array, Options the keyword arguments (graph3d-render's long options
    // with '_'). Raises ValueError for data the control cannot draw, TypeError for options
    // of the wrong type.
    TPlot(py::handle Z, const py::dict& Options);
    ~TPlot();
    TPlot(const TPlot&) = delete;
    TPlot& operator=(const TPlot&) = delete;

    int32_t Rows() const { return FRows; }
    int32_t Columns() const { return FColumns; }

    // Runs Action() with the GIL released, the application's drawing lock held (no
    // application is made or replaced while a control draws) and the plot locked, and
    // returns what it returns. Waiting for the locks never holds the GIL, so a thread that
    // holds them may take the GIL (the window's loop does).
    template <class TAction> auto Locked(TAction&& Action);

    // With the plot locked: the control, and the record of the options.
    TGraph3D& Graph() { return *FGraph; }
    TPlotOptions& Record() { return FOptions; }
    // The control made again from the record and this plot's data, as a new plot with these
    // options would be: for the options the mesh build takes (the height range, the z
    // label, the ground positions), which a built mesh does not follow, and for the reading
    // (the orientation, the missing values). A failure leaves the plot as it was.
    void Rebuild();
    // Takes into the record what the control changed on its own (a pan that a resize
    // discarded, the view turned in the window), so that a rebuild keeps it.
    void SyncRecord();
    // The data lines (first, last) the next drawing draws.
    std::pair<int32_t, int32_t> DrawnLines() const;
    // The data's samples, row by row.
    std::vector<float> Samples() const;

    // The picture's pixels, as a PNG of the options holds them.
    QImage Picture();
    // H x W x 4 uint8, RGBA.
    py::array ToArray();
    py::bytes ToPng();
    // PNG, JPEG, SVG or PDF by the extension, through the export's safe writing.
    void Save(const std::string& Path);

    // The window of graph3d-view on the plot's data and options, shown until it is closed;
    // Close() closes it from any thread. A view turned or zoomed there becomes the plot's.
    void Show();
    bool Close();

  private:
    std::mutex FMutex;
    std::unique_ptr<TGraph3D> FGraph;
    // Every option as given (with the control's limits only in the control): a control made
    // from these and the data draws what this one draws.
    TPlotOptions FOptions;
    // The data as the control holds them: read and turned as FOrientation says.
    int32_t FRows = 0, FColumns = 0;
    render::TReadOptions FOrientation;
    // The values that the no-data value made missing, by their index in the grid drawn, so
    // that they come back when it changes.
    std::vector<std::pair<size_t, float>> FHidden;
    std::atomic<bool> FShowing{false};
    std::atomic<bool> FCloseWanted{false};
};

template <class TAction> auto TPlot::Locked(TAction&& Action)
{
    py::gil_scoped_release Release;
    std::shared_lock Drawing(ApplicationLock());
    std::lock_guard Lock(FMutex);
    return Action();
}

}  // namespace graph3d::python
