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
#include <graph3d/qt/QtBridge.h>

#include <QBuffer>
#include <QImageWriter>

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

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

// One data line per row, read from the array in place, each value rounded to the nearest
// float as graph3d-render's readers round it.
template <class T> void AddRowsOf(TGraph3D& Graph, const TRenderOptions& Options, const TLayout& Z)
{
    for (int32_t Row = 0; Row < Z.Rows; ++Row) {
        auto Line = render::NewDataLine(Options, Row, Z.Rows, Z.Columns);
        const char* p = Z.Data + Row * Z.RowStride;
        for (int32_t Column = 0; Column < Z.Columns; ++Column, p += Z.ColumnStride) {
            const T Value = Load<T>(p, Z.Swap);
            const auto Stored = static_cast<float>(Value);
            if constexpr (std::is_floating_point_v<T>) {
                if (!std::isfinite(Stored)) [[unlikely]]
                    render::FailValue("z", static_cast<size_t>(Row), static_cast<size_t>(Column),
                                      static_cast<double>(Value));
            }
            Line->SetValue(Column, Stored);
        }
        Graph.AddLine(std::move(Line));
    }
}

void AddRows(TGraph3D& Graph, const TRenderOptions& Options, const TLayout& Z)
{
    switch (Z.Kind) {
    case 'f':
        if (Z.Size == 4)
            return AddRowsOf<float>(Graph, Options, Z);
        if (Z.Size == 8)
            return AddRowsOf<double>(Graph, Options, Z);
        return AddRowsOf<long double>(Graph, Options, Z);
    case 'i':
        if (Z.Size == 1)
            return AddRowsOf<int8_t>(Graph, Options, Z);
        if (Z.Size == 2)
            return AddRowsOf<int16_t>(Graph, Options, Z);
        if (Z.Size == 4)
            return AddRowsOf<int32_t>(Graph, Options, Z);
        return AddRowsOf<int64_t>(Graph, Options, Z);
    default:  // 'u' and 'b', numpy's bool being one byte of 0 or 1
        if (Z.Size == 1)
            return AddRowsOf<uint8_t>(Graph, Options, Z);
        if (Z.Size == 2)
            return AddRowsOf<uint16_t>(Graph, Options, Z);
        if (Z.Size == 4)
            return AddRowsOf<uint32_t>(Graph, Options, Z);
        return AddRowsOf<uint64_t>(Graph, Options, Z);
    }
}

// 0xAARRGGBB as numbers, to bytes R, G, B, A in memory (0xAABBGGRR), opaque: a loop the
// compiler turns into vector instructions. (Shared between threads it costs more than it
// saves: waking them takes longer than the loop over a picture's pixels.)
void SwapRedAndBlue(uint32_t* __restrict Pixels, size_t Count)
{
    for (size_t i = 0; i < Count; ++i) {
        const uint32_t Pixel = Pixels[i];
        Pixels[i] =
            0xFF000000u | (Pixel & 0x0000FF00u) | ((Pixel >> 16) & 0xFFu) | ((Pixel & 0xFFu) << 16);
    }
}

// Qt's quality for a zlib level: its PNG writer uses level (100 - quality) × 9 / 91.
int PngQuality(int Level)
{
    return 100 - (Level * 91 + 8) / 9;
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
        const TAttribute* Attribute = FindAttribute(Name);
        if (!Attribute)
            throw py::type_error("Plot() got an unexpected keyword argument '" + Name +
                                 "' (graph3d.options lists the known ones)");
        Attribute->Store(FOptions, Value);
    }
    const TLayout Layout = LayoutOf(Array);
    FRows = Layout.Rows;
    FColumns = Layout.Columns;
    RequireApplication();
    py::gil_scoped_release Release;
    std::shared_lock Drawing(ApplicationLock());
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    render::ApplySettings(*Graph, FOptions);
    AddRows(*Graph, FOptions, Layout);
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
    auto Graph = std::make_unique<TGraph3D>(nullptr);
    render::ApplySettings(*Graph, FOptions);
    for (int32_t Row = 0; Row < FRows; ++Row) {
        auto Line = render::NewDataLine(FOptions, Row, FRows, FColumns);
        const TGraphLine& Old = FGraph->GetLine(Row);
        for (int32_t Column = 0; Column < FColumns; ++Column)
            Line->SetValue(Column, Old.GetValue(Column));
        Graph->AddLine(std::move(Line));
    }
    render::ApplyMeshSettings(*Graph, FOptions);
    FGraph = std::move(Graph);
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

std::unique_ptr<TBitmap> TPlot::Picture()
{
    RequireApplication();
    return Locked([&] { return FGraph->CopyToBitmap(FOptions.White); });
}

py::array TPlot::ToArray()
{
    // The copy's pixels become the array's, turned into RGBA where they are: no second
    // picture's worth of memory to fill.
    auto Held = std::make_unique<QImage>();
    QImage* Image = Held.get();
    {
        std::unique_ptr<TBitmap> Bitmap = Picture();
        *Image = BitmapImage(*Bitmap);
        Bitmap.reset();  // the image now holds the only reference to the pixels
    }
    {
        py::gil_scoped_release Release;
        if (Image->format() != QImage::Format_RGB32 && Image->format() != QImage::Format_ARGB32)
            *Image = Image->convertToFormat(QImage::Format_RGB32);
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
    const std::unique_ptr<TBitmap> Bitmap = Picture();
    QByteArray Data;
    {
        py::gil_scoped_release Release;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::WriteOnly);
        QImageWriter Writer(&Buffer, "png");
        Writer.setQuality(PngQuality(FOptions.PngCompression));
        if (!Writer.write(BitmapImage(*Bitmap)))
            throw std::runtime_error("cannot make the PNG: " + Writer.errorString().toStdString());
    }
    return py::bytes(Data.constData(), static_cast<size_t>(Data.size()));
}

void TPlot::Save(const std::string& Path)
{
    TPictureFormat Format;
    try {
        Format = render::OutputFormat(Path);
    } catch (const render::TUsageError& e) {
        throw py::value_error(e.what());
    }
    RequireApplication();
    Locked([&] {
        TPictureOptions Picture{.InWhite = FOptions.White};
        if (Format == TPictureFormat::Png)
            Picture.Quality = PngQuality(FOptions.PngCompression);
        else if (Format == TPictureFormat::Jpeg)
            Picture.Quality = FOptions.JpegQuality;
        try {
            SavePicture(*FGraph, Path, Format, Picture);
        } catch (const Exception& e) {
            if (std::string_view(e.what()).starts_with("Cannot save the picture"))
                throw TFileError(e.what());
            throw;
        }
    });
}

void TPlot::Show()
{
    RequireWidgetApplication();
    const std::string Title = Locked([&] {
        return FGraph->GetCaption().empty() ? std::string("graph3d") : FGraph->GetCaption();
    });
    TPythonError Interrupt;
    {
        py::gil_scoped_release Release;
        std::shared_lock Drawing(ApplicationLock());
        std::lock_guard Lock(FMutex);
        TGraph3D& G = *FGraph;
        const int32_t Width = G.Width(), Height = G.Height();
        const TMouseControl Mouse = G.GetMouseControl();
        // The window's host lends the control its background while it holds it.
        const TColor Background = G.Color();
        const bool ParentBackground = G.ParentColor();
        const auto Restore = [&] {
            G.SetMouseControl(Mouse);
            G.SetColor(Background);
            G.SetParentColor(ParentBackground);
        };
        G.SetMouseControl(mcRotate);
        FCloseWanted = false;
        try {
            RunWindow(
                G, Title, [&] { FShowing = true; },
                [&] {
                    if (FCloseWanted.exchange(false))
                        return true;
                    return Interrupt.Check();
                });
        } catch (...) {
            FShowing = false;
            Restore();
            throw;
        }
        FShowing = false;
        // The picture keeps its size and look; the view stays as the window left it.
        Restore();
        G.SetSize(Width, Height);
        SyncRecord();
    }
    Interrupt.Raise();
}

bool TPlot::Close()
{
    if (!FShowing)
        return false;
    FCloseWanted = true;
    return true;
}

}  // namespace graph3d::python
