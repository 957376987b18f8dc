#include "Plot.h"

#include "Attributes.h"
#include "Errors.h"
#include "Values.h"
#include "Window.h"

#include "render/Grid.h"
#include "render/NpyGrid.h"
#include "render/PictureFile.h"
#include "render/RenderGraph.h"

#include <graph3d/qt/Export.h>
#include <graph3d/qt/OutputFile.h>
#include <graph3d/qt/QtBridge.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph3d::python
{

namespace
{

using render::TRenderOptions;

// Where the array's values are and how to read them; read with the GIL released, while the
// plot holds a reference to the array.
struct TLayout {
    const char* Data;
    py::ssize_t RowStride, ColumnStride;  // in bytes, either sign, 0 for a broadcast axis
    int32_t Rows, Columns;
    char Kind;  // numpy's: 'f', 'i', 'u' or 'b'
    size_t Size;
    bool Swap;  // the other byte order than this machine's
};

[[noreturn]] void Unsupported(const py::dtype& Type)
{
    throw py::type_error("z: unsupported dtype '" + py::str(py::handle(Type)).cast<std::string>() +
                         "': real numbers (float32, float64 or an integer type) are needed");
}

TLayout LayoutOf(const py::array& Z)
{
    const py::dtype Type = Z.dtype();
    const char Kind = Type.kind();
    const auto Size = static_cast<size_t>(Type.itemsize());
    const char Order = py::str(Type.attr("byteorder")).cast<std::string>().at(0);
    const bool Swap = Order == (std::endian::native == std::endian::little ? '>' : '<');
    const bool Known =
        (Kind == 'f' && (Size == 4 || Size == 8 ||
                         (Size == sizeof(long double) && !Swap &&
                          std::numeric_limits<long double>::digits > 53))) ||
        ((Kind == 'i' || Kind == 'u') && (Size == 1 || Size == 2 || Size == 4 || Size == 8)) ||
        (Kind == 'b' && Size == 1);
    if (!Known)
        Unsupported(Type);
    if (Z.ndim() != 2)
        throw py::value_error("z: a " + std::to_string(Z.ndim()) +
                              "-dimensional array; only 2-dimensional arrays can be drawn");
    try {
        render::CheckGridSize("z", static_cast<uint64_t>(Z.shape(0)),
                              static_cast<uint64_t>(Z.shape(1)));
    } catch (const render::TInputError& e) {
        throw py::value_error(e.what());
    }
    return TLayout{static_cast<const char*>(Z.data()),
                   Z.strides(0),
                   Z.strides(1),
                   static_cast<int32_t>(Z.shape(0)),
                   static_cast<int32_t>(Z.shape(1)),
                   Kind,
                   Size,
                   Swap};
}

// The grid turned as graph3d-render turns what it read: transposed first, then the rows and
// the columns flipped, by the strides alone.
TLayout Transposed(TLayout Z)
{
    std::swap(Z.Rows, Z.Columns);
    std::swap(Z.RowStride, Z.ColumnStride);
    return Z;
}

TLayout RowsFlipped(TLayout Z)
{
    Z.Data += (Z.Rows - 1) * Z.RowStride;
    Z.RowStride = -Z.RowStride;
    return Z;
}

TLayout ColumnsFlipped(TLayout Z)
{
    Z.Data += (Z.Columns - 1) * Z.ColumnStride;
    Z.ColumnStride = -Z.ColumnStride;
    return Z;
}

TLayout Oriented(TLayout Z, const render::TReadOptions& Reading)
{
    if (Reading.Transpose)
        Z = Transposed(Z);
    if (Reading.FlipRows)
        Z = RowsFlipped(Z);
    if (Reading.FlipColumns)
        Z = ColumnsFlipped(Z);
    return Z;
}

// The grid as given, from the grid turned: every step is its own inverse.
TLayout Unoriented(TLayout Z, const render::TReadOptions& Reading)
{
    if (Reading.FlipColumns)
        Z = ColumnsFlipped(Z);
    if (Reading.FlipRows)
        Z = RowsFlipped(Z);
    if (Reading.Transpose)
        Z = Transposed(Z);
    return Z;
}

template <class T> T Load(const char* p, bool Swap)
{
    if constexpr (sizeof(T) > 8) {
        T Value;
        std::memcpy(&Value, p, sizeof Value);
        return Value;
    } else {
        using TBits = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t,
                               std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        TBits Bits;
        std::memcpy(&Bits, p, sizeof Bits);
        if constexpr (sizeof(T) == 2)
            Bits = Swap ? __builtin_bswap16(Bits) : Bits;
        else if constexpr (sizeof(T) == 4)
            Bits = Swap ? __builtin_bswap32(Bits) : Bits;
        else if constexpr (sizeof(T) == 8)
            Bits = Swap ? __builtin_bswap64(Bits) : Bits;
        return std::bit_cast<T>(Bits);
    }
}

// The place in the grid as given of the cell at (Row, Column) of the grid turned as Reading
// says, which has Rows x Columns cells: the steps of Oriented undone in reverse order.
std::pair<int32_t, int32_t> GivenPlace(const render::TReadOptions& Reading, int32_t Rows,
                                       int32_t Columns, int32_t Row, int32_t Column)
{
    if (Reading.FlipColumns)
        Column = Columns - 1 - Column;
    if (Reading.FlipRows)
        Row = Rows - 1 - Row;
    if (Reading.Transpose)
        std::swap(Row, Column);
    return {Row, Column};
}

// The place in the grid turned as Reading says of the cell at (Row, Column) of the grid as
// given, which has Rows x Columns cells.
std::pair<int32_t, int32_t> TurnedPlace(const render::TReadOptions& Reading, int32_t Rows,
                                        int32_t Columns, int32_t Row, int32_t Column)
{
    if (Reading.Transpose) {
        std::swap(Row, Column);
        std::swap(Rows, Columns);
    }
    if (Reading.FlipRows)
        Row = Rows - 1 - Row;
    if (Reading.FlipColumns)
        Column = Columns - 1 - Column;
    return {Row, Column};
}

// Runs Action(static_cast<T*>(nullptr)) for the C++ type T of the array's values.
template <class TAction> void ForType(const TLayout& Z, TAction&& Action)
{
    switch (Z.Kind) {
    case 'f':
        if (Z.Size == 4)
            return Action(static_cast<float*>(nullptr));
        if (Z.Size == 8)
            return Action(static_cast<double*>(nullptr));
        return Action(static_cast<long double*>(nullptr));
    case 'i':
        if (Z.Size == 1)
            return Action(static_cast<int8_t*>(nullptr));
        if (Z.Size == 2)
            return Action(static_cast<int16_t*>(nullptr));
        if (Z.Size == 4)
            return Action(static_cast<int32_t*>(nullptr));
        return Action(static_cast<int64_t*>(nullptr));
    default:  // 'u' and 'b', numpy's bool being one byte of 0 or 1
        if (Z.Size == 1)
            return Action(static_cast<uint8_t*>(nullptr));
        if (Z.Size == 2)
            return Action(static_cast<uint16_t*>(nullptr));
        if (Z.Size == 4)
            return Action(static_cast<uint32_t*>(nullptr));
        return Action(static_cast<uint64_t*>(nullptr));
    }
}

// Which values are missing, as graph3d-render's readers take them: with holes or a no-data
// value NaN is missing, and so is a value equal to the no-data value in the array's own type.
struct TReading {
    const render::TReadOptions& Options;
    std::vector<std::pair<size_t, float>>* Hidden;  // the values made missing, by index

    // A value that cannot be drawn.
    template <class T> bool Refused(T Value) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return !std::isfinite(static_cast<float>(Value)) &&
                   !render::IsNoData(Value, Options.NoData) &&
                   (!std::isnan(Value) || !Options.AllowsMissing());
        return false;
    }

    // Raises the reader's error for the first value that cannot be drawn in the grid as
    // given, as graph3d-render reads it, in the grid Drawn turned as the options say.
    [[noreturn, gnu::cold]] void Fail(const TLayout& Drawn) const
    {
        const TLayout Given = Unoriented(Drawn, Options);
        ForType(Given, [&]<class T>(T*) {
            for (int32_t Row = 0; Row < Given.Rows; ++Row)
                for (int32_t Column = 0; Column < Given.Columns; ++Column) {
                    const T Value =
                        Load<T>(Given.Data + Row * Given.RowStride + Column * Given.ColumnStride,
                                Given.Swap);
                    if (Refused(Value))
                        render::FailValue("z", static_cast<uint64_t>(Row),
                                          static_cast<uint64_t>(Column),
                                          static_cast<double>(Value));
                }
        });
        throw std::logic_error("a refused value was not found again");
    }
};

// The array's values in row order, each rounded to the nearest float as graph3d-render's
// readers round it, checked as they check them.
template <class T> void ReadSamples(const TLayout& Z, const TReading& Reading, float* Out)
{
    const std::optional<double>& NoData = Reading.Options.NoData;
    float* const First = Out;
    for (int32_t Row = 0; Row < Z.Rows; ++Row) {
        const char* p = Z.Data + Row * Z.RowStride;
        for (int32_t Column = 0; Column < Z.Columns; ++Column, p += Z.ColumnStride) {
            const T Value = Load<T>(p, Z.Swap);
            auto Stored = static_cast<float>(Value);
            if (render::IsNoData(Value, NoData)) [[unlikely]] {
                Reading.Hidden->emplace_back(static_cast<size_t>(Out - First), Stored);
                Stored = std::numeric_limits<float>::quiet_NaN();
            } else if (Reading.Refused(Value)) [[unlikely]] {
                Reading.Fail(Z);
            }
            *Out++ = Stored;
        }
    }
}

void ReadSamples(const TLayout& Z, const TReading& Reading, float* Out)
{
    ForType(Z, [&]<class T>(T*) { ReadSamples<T>(Z, Reading, Out); });
}

// The layout of samples in row order.
TLayout SampleLayout(const float* Samples, int32_t Rows, int32_t Columns)
{
    return TLayout{reinterpret_cast<const char*>(Samples),
                   static_cast<py::ssize_t>(Columns * sizeof(float)),
                   static_cast<py::ssize_t>(sizeof(float)),
                   Rows,
                   Columns,
                   'f',
                   sizeof(float),
                   false};
}

std::optional<TGroundRange> Ground(const std::optional<std::pair<float, float>>& Range)
{
    if (!Range)
        return std::nullopt;
    return TGroundRange{Range->first, Range->second};
}

// The grid as the control's data lines, in the options' ground ranges.
void SetData(TGraph3D& Graph, const TRenderOptions& Options, int32_t Rows, int32_t Columns,
             std::span<const float> Samples)
{
    Graph.SetData(Rows, Columns, Samples, Ground(Options.XRange), Ground(Options.YRange));
}

// The array's values handed to the control: float32 in C order straight from the array's
// memory, any other layout, and any array with a no-data value, read into the floats the
// control takes.
void SetData(TGraph3D& Graph, const TRenderOptions& Options, const TLayout& Z,
             const TReading& Reading)
{
    const size_t Count = static_cast<size_t>(Z.Rows) * static_cast<size_t>(Z.Columns);
    const bool Contiguous =
        Z.Kind == 'f' && Z.Size == sizeof(float) && !Z.Swap && Z.ColumnStride == sizeof(float) &&
        Z.RowStride == static_cast<py::ssize_t>(Z.Columns * sizeof(float)) &&
        reinterpret_cast<uintptr_t>(Z.Data) % alignof(float) == 0 && !Options.Reading.NoData;
    if (Contiguous) {
        const std::span Samples(reinterpret_cast<const float*>(Z.Data), Count);
        for (size_t i = 0; i < Count; ++i)
            if (Reading.Refused(Samples[i])) [[unlikely]]
                Reading.Fail(Z);
        return SetData(Graph, Options, Z.Rows, Z.Columns, Samples);
    }
    std::vector<float> Samples(Count);
    ReadSamples(Z, Reading, Samples.data());
    SetData(Graph, Options, Z.Rows, Z.Columns, Samples);
}

// The settings of the options on a control without lines: graph3d-render's, then the
// colours as the plot's options last set them.
void ApplySettings(TGraph3D& Graph, const TPlotOptions& Options)
{
    render::ApplySettings(Graph, Options);
    if (Options.UseColors)
        Graph.SetUseColors(*Options.UseColors);
}

// The options for graph3d-view's window, which takes graph3d-render's: colours turned off
// after a colour map was chosen stay off there, with the bands the map gave.
render::TRenderOptions WindowOptions(const TPlotOptions& Options)
{
    render::TRenderOptions Window = Options;
    if (Options.UseColors == false) {
        Window.Colors = false;
        Window.ColorMap.reset();
        ExpandBandsFrom(Window);
    }
    return Window;
}

// 0xAARRGGBB as numbers, to bytes R, G, B, A in memory (0xAABBGGRR): a loop the
// compiler turns into vector instructions. (Shared between threads it costs more than it
// saves: waking them takes longer than the loop over a picture's pixels.)
void SwapRedAndBlue(uint32_t* __restrict Pixels, size_t Count)
{
    for (size_t i = 0; i < Count; ++i) {
        const uint32_t Pixel = Pixels[i];
        Pixels[i] = (Pixel & 0xFF00FF00u) | ((Pixel >> 16) & 0xFFu) | ((Pixel & 0xFFu) << 16);
    }
}

}  // namespace

TPlot::TPlot(py::handle Z, const py::dict& Options)
{
    if (!py::isinstance<py::array>(Z))
        throw py::type_error("z: expected a 2-dimensional numpy array, not " +
                             std::string(Py_TYPE(Z.ptr())->tp_name));
    const auto Array = py::reinterpret_borrow<py::array>(Z);
    for (const auto& [Key, Value] : Options) {
        const std::string Name = py::str(Key).cast<std::string>();
        if (Name == "plain") {
            FOptions.Plain = ToBool(Value, Name);
            continue;
        }
        const TAttribute* Attribute = FindAttribute(Name);
        if (!Attribute)
            throw py::type_error("Plot() got an unexpected keyword argument '" + Name +
                                 "' (graph3d.options lists the known ones)");
        Attribute->Store(FOptions, Value);
        FOptions.Given.push_back(Attribute->GivenAs(Value));
    }
    // graph3d-render's look, as its command line of the same options gets it.
    if (!FOptions.Plain)
        render::ApplyProgramDefaults(
            FOptions, std::vector<std::string_view>(FOptions.Given.begin(), FOptions.Given.end()));
    CheckOptions(FOptions);
    const TLayout Layout = Oriented(LayoutOf(Array), FOptions.Reading);
    FRows = Layout.Rows;
    FColumns = Layout.Columns;
    FOrientation = FOptions.Reading;
    RequireApplication();
    py::gil_scoped_release Release;
    std::shared_lock Drawing(ApplicationLock());
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    ApplySettings(*Graph, FOptions);
    SetData(*Graph, FOptions, Layout, TReading{FOptions.Reading, &FHidden});
    render::ApplyMeshSettings(*Graph, FOptions);
    FGraph = std::move(Graph);
}

TPlot::~TPlot()
{
    // The control may be drawing in another thread only while that thread holds a
    // reference to this plot, so nothing else uses it now; its text needs the application.
    py::gil_scoped_release Release;
    std::shared_lock Drawing(ApplicationLock());
    FGraph.reset();
}

void TPlot::Rebuild()
{
    std::vector<float> Samples = this->Samples();
    std::vector<std::pair<size_t, float>> Hidden = FHidden;
    int32_t Rows = FRows, Columns = FColumns;
    const render::TReadOptions& Wanted = FOptions.Reading;
    // The values a no-data value made missing come back when it changes; kept, they stay
    // missing, whatever other values their single-precision values equal.
    const bool NoDataChanged = Wanted.NoData != FOrientation.NoData;
    if (NoDataChanged) {
        for (const auto& [Index, Value] : Hidden)
            Samples[Index] = Value;
        Hidden.clear();
    }
    if (Wanted.Transpose != FOrientation.Transpose || Wanted.FlipRows != FOrientation.FlipRows ||
        Wanted.FlipColumns != FOrientation.FlipColumns) {
        const TLayout Drawn = SampleLayout(Samples.data(), Rows, Columns);
        const TLayout Given = Unoriented(Drawn, FOrientation);
        const TLayout Turned = Oriented(Given, Wanted);
        // Missing values are moved as they are: NaN is let through, nothing is hidden anew.
        render::TReadOptions Moving;
        Moving.Holes = true;
        std::vector<std::pair<size_t, float>> None;
        std::vector<float> Reordered(Samples.size());
        ReadSamples(Turned, TReading{Moving, &None}, Reordered.data());
        for (auto& [Index, Value] : Hidden) {
            const auto [Row, Column] =
                GivenPlace(FOrientation, Rows, Columns, static_cast<int32_t>(Index / Columns),
                           static_cast<int32_t>(Index % Columns));
            const auto [NewRow, NewColumn] =
                TurnedPlace(Wanted, Given.Rows, Given.Columns, Row, Column);
            Index = static_cast<size_t>(NewRow) * static_cast<size_t>(Turned.Columns) +
                    static_cast<size_t>(NewColumn);
        }
        std::sort(Hidden.begin(), Hidden.end());
        Samples = std::move(Reordered);
        Rows = Turned.Rows;
        Columns = Turned.Columns;
    }
    // The plot's values are read again as the reading options say; the no-data value is
    // compared with them in single precision, the array being read only when the plot is made.
    const TReading Reading{Wanted, &Hidden};
    const bool CompareNoData =
        NoDataChanged && Wanted.NoData && std::fabs(*Wanted.NoData) <= FLT_MAX;
    const float NoData = CompareNoData ? static_cast<float>(*Wanted.NoData) : 0.0f;
    for (size_t i = 0; i < Samples.size(); ++i) {
        if (CompareNoData && Samples[i] == NoData) {
            Hidden.emplace_back(i, Samples[i]);
            Samples[i] = std::numeric_limits<float>::quiet_NaN();
        } else if (Reading.Refused(Samples[i])) {
            Reading.Fail(SampleLayout(Samples.data(), Rows, Columns));
        }
    }
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    ApplySettings(*Graph, FOptions);
    SetData(*Graph, FOptions, Rows, Columns, Samples);
    render::ApplyMeshSettings(*Graph, FOptions);
    FGraph = std::move(Graph);
    FRows = Rows;
    FColumns = Columns;
    FOrientation = Wanted;
    FHidden = std::move(Hidden);
}

std::vector<float> TPlot::Samples() const
{
    std::vector<float> Samples(static_cast<size_t>(FRows) * static_cast<size_t>(FColumns));
    float* Out = Samples.data();
    for (int32_t Row = 0; Row < FRows; ++Row) {
        const TGraphLine& Line = FGraph->GetLine(Row);
        for (int32_t Column = 0; Column < FColumns; ++Column)
            *Out++ = Line.GetValue(Column);
    }
    return Samples;
}

void TPlot::SyncRecord()
{
    TGraph3D& G = *FGraph;
    FOptions.Theta = G.GetTheta();
    FOptions.Phi = G.GetPhi();
    FOptions.ZoomX = G.GetZoomX();
    FOptions.ZoomY = G.GetZoomY();
    if (!G.GetMeshBuilt())
        return;
    const TPoint Pan = G.GetPan();
    if (Pan.x != 0 || Pan.y != 0)
        FOptions.Pan = std::pair{Pan.x, Pan.y};
    else
        FOptions.Pan.reset();
    const auto Lines = DrawnLines();
    if (Lines != std::pair{0, FRows - 1})
        FOptions.Lines = Lines;
    else
        FOptions.Lines.reset();
}

std::pair<int32_t, int32_t> TPlot::DrawnLines() const
{
    // Until the mesh is built the control holds no line range; the build draws every line.
    if (!FGraph->GetMeshBuilt())
        return FOptions.Lines.value_or(std::pair{0, FRows - 1});
    return {std::max(FGraph->GetFirstLine(), 0), FGraph->GetLastLine()};
}

QImage TPlot::Picture()
{
    RequireApplication();
    return Locked([&] {
        const TPictureOptions Options = render::PictureOptions(FOptions, TPictureFormat::Png);
        if (Options.Scale != 1 || Options.Transparent || Options.Size)
            return PictureImage(*FGraph, Options);
        // The pixels of CopyToBitmap, which PictureImage copies: the bitmap's own, which the
        // image alone holds once the bitmap is gone.
        std::unique_ptr<TBitmap> Bitmap = FGraph->CopyToBitmap(Options.InWhite);
        QImage Image = BitmapImage(*Bitmap);
        Bitmap.reset();
        return Image;
    });
}

py::array TPlot::ToArray()
{
    // The picture's pixels become the array's, turned into RGBA where they are: no second
    // picture's worth of memory to fill.
    auto Held = std::make_unique<QImage>(Picture());
    QImage* Image = Held.get();
    {
        py::gil_scoped_release Release;
        if (Image->format() != QImage::Format_RGB32 && Image->format() != QImage::Format_ARGB32)
            *Image = Image->convertToFormat(QImage::Format_ARGB32);
        // The rows of a 32-bit image follow each other without padding.
        const size_t Count =
            static_cast<size_t>(Image->bytesPerLine() / 4) * static_cast<size_t>(Image->height());
        SwapRedAndBlue(reinterpret_cast<uint32_t*>(Image->bits()), Count);
    }
    static_assert(std::endian::native == std::endian::little);
    const py::ssize_t Width = Image->width(), Height = Image->height();
    const py::capsule Owner(Image, [](void* Pixels) { delete static_cast<QImage*>(Pixels); });
    Held.release();
    return py::array(
        py::dtype::of<uint8_t>(), {Height, Width, py::ssize_t{4}},
        {static_cast<py::ssize_t>(Image->bytesPerLine()), py::ssize_t{4}, py::ssize_t{1}},
        Image->constBits(), Owner);
}

py::bytes TPlot::ToPng()
{
    const QImage Image = Picture();
    std::string Data;
    {
        py::gil_scoped_release Release;
        // The export's PNG, the bytes graph3d-render writes, into memory of a file's kind.
        const int Descriptor = memfd_create("graph3d-png", MFD_CLOEXEC);
        if (Descriptor < 0)
            throw TFileError(std::string("cannot make the PNG: ") + std::strerror(errno));
        const auto Close = [Descriptor] { close(Descriptor); };
        try {
            {
                TOutputFile Output(Descriptor, "PNG bytes");
                SaveImage(Image, Output, TPictureFormat::Png,
                          render::PictureOptions(FOptions, TPictureFormat::Png).Quality);
            }
            struct stat Status;
            if (fstat(Descriptor, &Status) != 0)
                throw TFileError(std::string("cannot make the PNG: ") + std::strerror(errno));
            Data.resize(static_cast<size_t>(Status.st_size));
            size_t Done = 0;
            while (Done < Data.size()) {
                const ssize_t Read = pread(Descriptor, Data.data() + Done, Data.size() - Done,
                                           static_cast<off_t>(Done));
                if (Read <= 0)
                    throw TFileError(std::string("cannot make the PNG: ") +
                                     (Read < 0 ? std::strerror(errno) : "short read"));
                Done += static_cast<size_t>(Read);
            }
        } catch (...) {
            Close();
            throw;
        }
        Close();
    }
    return py::bytes(Data);
}

void TPlot::Save(const std::string& Path)
{
    TPictureFormat Format;
    try {
        Format = render::OutputFormat(Path, "");
    } catch (const render::TUsageError& e) {
        throw py::value_error(e.what());
    }
    RequireApplication();
    Locked([&] {
        // As graph3d-render writes its pictures: the output opened before the drawing.
        try {
            TOutputFile Output(Path);
            if (Format == TPictureFormat::Png || Format == TPictureFormat::Jpeg) {
                const QImage Picture =
                    PictureImage(*FGraph, render::PictureOptions(FOptions, TPictureFormat::Png));
                SaveImage(Picture, Output, Format,
                          render::PictureOptions(FOptions, Format).Quality);
            } else {
                SavePicture(*FGraph, Output, Format, render::PictureOptions(FOptions, Format));
            }
        } catch (const Exception& e) {
            if (std::string_view(e.what()).starts_with("cannot write \""))
                throw TFileError(e.what());
            throw;
        }
    });
}

void TPlot::Show()
{
    RequireWidgetApplication();
    // The window has a control of its own, made from the data and the options.
    render::TGrid Grid;
    TPlotOptions Record;
    std::string Title;
    Locked([&] {
        Grid.Rows = FRows;
        Grid.Columns = FColumns;
        Grid.Values = Samples();
        Record = FOptions;
        Title = FGraph->GetCaption().empty() ? std::string("graph3d") : FGraph->GetCaption();
    });
    const render::TRenderOptions Options = WindowOptions(Record);
    TPythonError Interrupt;
    TWindowView Shown, Left;
    {
        py::gil_scoped_release Release;
        std::shared_lock Drawing(ApplicationLock());
        FCloseWanted = false;
        try {
            RunWindow(
                std::move(Grid), Options, Title,
                [&](const TWindowView& View) {
                    Shown = View;
                    FShowing = true;
                },
                [&] {
                    if (FCloseWanted.exchange(false))
                        return true;
                    return Interrupt.Check();
                },
                Left);
        } catch (...) {
            FShowing = false;
            throw;
        }
        FShowing = false;
    }
    Interrupt.Raise();
    // The view as the window left it, when it was turned or zoomed there.
    if (Left == Shown)
        return;
    Locked([&] {
        const TPlotOptions Saved = FOptions;
        try {
            FOptions.Theta = Left.Theta;
            FOptions.Phi = Left.Phi;
            FOptions.ZoomX = Left.ZoomX;
            FOptions.ZoomY = Left.ZoomY;
            // A zoom chosen in the window is kept, not fitted again.
            if (Left.ZoomX != Shown.ZoomX || Left.ZoomY != Shown.ZoomY)
                FOptions.Fit = false;
            Rebuild();
            SyncRecord();
        } catch (...) {
            FOptions = Saved;
            throw;
        }
    });
}

bool TPlot::Close()
{
    if (!FShowing)
        return false;
    FCloseWanted = true;
    return true;
}

}  // namespace graph3d::python
