// Pictures in files: PNG and JPEG through QImage from the control's drawing on a bitmap,
// SVG by the control's own drawing on a canvas that writes SVG, PDF by the same drawing on
// a painter canvas. Every file goes through TOutputFile.

#include <graph3d/qt/Export.h>

#include "BackgroundCanvas.h"
#include "PainterCanvas.h"
#include "SvgCanvas.h"
#include <graph3d/qt/QtBridge.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace graph3d
{
using namespace platform;

namespace
{

// Where the control's picture lies in the file: its own size, the device pixels per pixel
// of it, the file's size in its own pixels and the offset of the control's top-left corner.
struct TLayout {
    int32_t Width = 0, Height = 0;
    double Ratio = 1;
    // Only the SVG and PDF writers read these and the offsets; RasterPicture takes its margins
    // from the whole-pixel sizes of the images.
    double FileWidth = 0, FileHeight = 0;
    double Left = 0, Top = 0;
};

// QString::number drops trailing zeros, so a refused scale of 0.5 reads "0.5", not "0.500000".
std::string NumberText(double Value)
{
    return QString::number(Value).toStdString();
}

// The reason the options cannot make a picture of the control, or "" when they can.
std::string Fault(TGraph3D& Graph, TPictureFormat Format, const TPictureOptions& Options)
{
    // This comes first because the fit below, and later LayoutOf, divide by the width and the
    // height.
    if (Graph.Width() <= 0 || Graph.Height() <= 0)
        return "the picture is empty (the control is " + IntToStr(Graph.Width()) + " x " +
               IntToStr(Graph.Height()) + " pixels)";
    if (Options.Quality < -1 || Options.Quality > 100)
        return "the quality must be -1 or between 0 and 100, not " + IntToStr(Options.Quality);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(Options.Scale >= 1 && Options.Scale <= 16))
        return "the scale must be between 1 and 16, not " + NumberText(Options.Scale);
    if (Options.Size) {
        const TPictureSize& Size = *Options.Size;
        const std::string Text = IntToStr(Size.Width) + " x " + IntToStr(Size.Height);
        // A Scale of 1 is the default and cannot be told from one not given, so it passes beside a
        // Size.
        if (Options.Scale != 1)
            return "give a size or a scale, not both";
        if (Size.Width < 1 || Size.Height < 1 || Size.Width > 32767 || Size.Height > 32767)
            return "the size must be from 1 x 1 to 32767 x 32767 pixels, not " + Text;
        // The same minimum as Ratio in LayoutOf, so a size that passes keeps the ratio within the
        // range allowed for Scale. For a 400 x 300 control, 1000 x 290 gives 0.97 and is refused,
        // although it is wide enough.
        const double Fit = std::min(static_cast<double>(Size.Width) / Graph.Width(),
                                    static_cast<double>(Size.Height) / Graph.Height());
        const std::string Control = IntToStr(Graph.Width()) + " x " + IntToStr(Graph.Height());
        if (Fit < 1)
            return "the size " + Text + " is smaller than the control's " + Control;
        if (Fit > 16)
            return "the size " + Text + " is more than 16 times the control's " + Control;
    }
    if (Options.Transparent && Options.InWhite)
        return "InWhite and Transparent cannot both be set";
    // The only check that depends on the format: a bad Scale or Quality is refused for SVG and PDF
    // as well, which use neither.
    if (Options.Transparent && Format == TPictureFormat::Jpeg)
        return "JPEG has no transparency";
    return "";
}

// Vector pictures are as sharp at any size: the scale is for PNG and JPEG.
TLayout LayoutOf(TGraph3D& Graph, const TPictureOptions& Options, TPictureFormat Format)
{
    const bool Raster = Format == TPictureFormat::Png || Format == TPictureFormat::Jpeg;
    TLayout L;
    L.Width = Graph.Width();
    L.Height = Graph.Height();
    if (Options.Size) {
        L.FileWidth = Options.Size->Width;
        L.FileHeight = Options.Size->Height;
        // The tighter direction decides. A 400 x 300 control in a size of 1000 x 600 gets min(2.5,
        // 2) = 2 and covers 800 x 600, so Left is 100 and Top 0.
        L.Ratio = std::min(L.FileWidth / L.Width, L.FileHeight / L.Height);
        L.Left = (L.FileWidth - L.Width * L.Ratio) / 2;
        L.Top = (L.FileHeight - L.Height * L.Ratio) / 2;
    } else {
        L.Ratio = Raster ? Options.Scale : 1;
        L.FileWidth = L.Width * L.Ratio;
        L.FileHeight = L.Height * L.Ratio;
    }
    return L;
}

// The colour to be replaced by white, or nothing when no replacement is needed: InWhite is off, or
// the control is white already.
std::optional<TColor> WhiteFor(TGraph3D& Graph, bool InWhite)
{
    if (InWhite && Graph.Color() != clWhite)
        return Graph.Color();
    return std::nullopt;
}

// The control's drawing on a bitmap of the layout's pixel ratio; with `background`, the
// picture is cleared in that colour instead of the control's.
TBitmap Drawn(TGraph3D& Graph, const TLayout& L, std::optional<TColor> Background)
{
    TBitmap Bitmap;
    Bitmap.SetPixelRatio(L.Ratio);
    // The size stays in the control's pixels, so the drawing code uses the same coordinates at
    // every ratio; the pixel ratio alone adds device pixels.
    Bitmap.SetSize(L.Width, L.Height);
    if (Background) {
        platform::TBackgroundCanvas Canvas(Bitmap.Canvas(), Background);
        Graph.DrawPicture(Canvas);
    } else {
        Graph.DrawPicture(Bitmap.Canvas());
    }
    return Bitmap;
}

// The pixels of the picture, its options checked beforehand.
QImage RasterPicture(TGraph3D& Graph, const TPictureOptions& Options)
{
    const TLayout L = LayoutOf(Graph, Options, TPictureFormat::Png);
    // The plain case takes the overload with a bool, which goes through CopyToBitmap and does not
    // come back here.
    if (L.Ratio == 1 && !Options.Size && !Options.Transparent)
        return PictureImage(Graph, Options.InWhite);

    QImage Picture;
    // The colour around the picture when Size has other proportions than the control. Each branch
    // below adapts it to what it does with the background.
    QRgb Margin = ToQColor(Graph.Color()).rgb();
    if (Options.Transparent) {
        // Drawn twice, on black and on white: a pixel of the background is one that nothing
        // drew on, whatever its colour.
        const TBitmap OnBlack = Drawn(Graph, L, clBlack);
        const TBitmap OnWhite = Drawn(Graph, L, clWhite);
        // The bitmaps are named variables so that they outlive these references to their images.
        const QImage& Black = BitmapImage(OnBlack);
        const QImage& White = BitmapImage(OnWhite);
        // The drawing on black becomes the result, in a format with an alpha channel. A black line
        // is 000000 in both drawings and a white cell FFFFFF in both, so both stay; only 000000
        // here with FFFFFF there marks a pixel as background. The masks leave the alpha byte out
        // of the comparison.
        Picture = Black.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < Picture.height(); ++y) {
            auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
            const auto* OtherLine = reinterpret_cast<const QRgb*>(White.constScanLine(y));
            for (int x = 0; x < Picture.width(); ++x)
                if ((Line[x] & 0xFFFFFF) == 0 && (OtherLine[x] & 0xFFFFFF) == 0xFFFFFF)
                    Line[x] = 0;
        }
        // Zero is fully transparent, like the background pixels just cleared.
        Margin = 0;
    } else {
        // The bitmap is a temporary that ends with this statement, so its pixels are copied out
        // first.
        Picture = BitmapImage(Drawn(Graph, L, std::nullopt)).copy();
        // As CopyToBitmap's BrushCopy: exactly the pixels of the background's colour.
        if (const std::optional<TColor> From = WhiteFor(Graph, Options.InWhite)) {
            const QRgb Rgb = ToQColor(*From).rgb();
            // The margin turns white together with the background, or a frame in the old colour
            // would surround the picture.
            Margin = ToQColor(clWhite).rgb();
            for (int y = 0; y < Picture.height(); ++y) {
                auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
                for (int x = 0; x < Picture.width(); ++x)
                    if (Line[x] == Rgb)
                        Line[x] = Margin;
            }
        }
    }
    if (Options.Size) {
        // The picture's own format is kept, so that a transparent picture gets a page with an
        // alpha channel.
        QImage Page(Options.Size->Width, Options.Size->Height, Picture.format());
        if (Page.isNull())
            throw Exception("Out of memory for a picture of " + IntToStr(Options.Size->Width) +
                            " x " + IntToStr(Options.Size->Height));
        Page.fill(Margin);
        QPainter Painter(&Page);
        // Source mode copies the pixels, alpha included, instead of blending them with the margin
        // colour.
        Painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The picture was drawn at its final size and is only placed here. Halves are cut off: 800
        // pixels on a page of 1001 start at 100 and leave 101 on the right.
        Painter.drawImage((Page.width() - Picture.width()) / 2,
                          (Page.height() - Picture.height()) / 2, Picture);
        // The painter must let go of the page before the page is moved away.
        Painter.end();
        Picture = std::move(Page);
    }
    // 96 dots per inch for each pixel of the control.
    const int DotsPerMeter = static_cast<int>(std::lround(96 / 0.0254 * L.Ratio));
    // A ratio of 1 gives 3780 dots per metre, a ratio of 2 gives 7559.
    Picture.setDotsPerMeterX(DotsPerMeter);
    Picture.setDotsPerMeterY(DotsPerMeter);
    return Picture;
}

// The picture's colours as a palette, when it has no more than 256 (a plot drawn without
// antialiasing has a few dozen). Deflating one byte per pixel instead of three is several
// times faster, and the pixels stay exactly the same.
QImage Indexed(const QImage& Picture)
{
    // The loop reads each line as 32-bit pixels, so other formats are turned down. A null image
    // tells SaveImage to write the original.
    if (Picture.format() != QImage::Format_RGB32 && Picture.format() != QImage::Format_ARGB32)
        return {};
    const bool Opaque = Picture.format() == QImage::Format_RGB32;
    QImage Result(Picture.size(), QImage::Format_Indexed8);
    // Without memory for the copy, the picture is still written, just not as a palette.
    if (Result.isNull())
        return {};
    QList<QRgb> Palette;
    // A small open-addressed table from colour to palette index.
    constexpr size_t Slots = 1024;
    std::vector<QRgb> Keys(Slots);
    // An index of -1 marks a free slot. The key cannot do so, because 0 is itself a colour: the
    // transparent pixel.
    std::vector<int> Index(Slots, -1);
    QRgb Last = 0;
    // Forces a lookup for the first pixel, which may equal the initial value of Last.
    int LastIndex = -1;
    const int Width = Picture.width();
    const int Height = Picture.height();
    for (int y = 0; y < Height; ++y) {
        const auto* In = reinterpret_cast<const QRgb*>(Picture.constScanLine(y));
        uchar* Out = Result.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            // The top byte of an RGB32 pixel has no meaning; setting it keeps one colour from
            // taking several palette entries.
            const QRgb Pixel = Opaque ? In[x] | 0xFF000000u : In[x];
            // Runs of one colour, such as the background, skip the table.
            if (Pixel != Last || LastIndex < 0) {
                // The product wraps at 32 bits and its top 10 bits give a slot from 0 to 1023;
                // opaque white, FFFFFFFF, lands in slot 391.
                size_t Slot = (Pixel * 2654435761u) >> 22;  // 10 bits: Slots
                // The search ends because at most 256 of the 1024 slots are ever taken, so a free
                // one is always reached.
                while (Index[Slot] >= 0 && Keys[Slot] != Pixel)
                    Slot = (Slot + 1) % Slots;
                if (Index[Slot] < 0) {
                    // A 257th colour ends the attempt; up to there the indexes run from 0 to 255
                    // and fit the byte written below.
                    if (Palette.size() == 256)
                        return {};
                    Keys[Slot] = Pixel;
                    Index[Slot] = static_cast<int>(Palette.size());
                    Palette.push_back(Pixel);
                }
                Last = Pixel;
                LastIndex = Index[Slot];
            }
            Out[x] = static_cast<uchar>(LastIndex);
        }
    }
    Result.setColorTable(Palette);
    // The new image does not inherit the resolution, which would otherwise be lost from the file.
    Result.setDotsPerMeterX(Picture.dotsPerMeterX());
    Result.setDotsPerMeterY(Picture.dotsPerMeterY());
    return Result;
}

void WriteSvg(TGraph3D& Graph, TOutputFile& File, const TPictureOptions& Options)
{
    const TLayout L = LayoutOf(Graph, Options, TPictureFormat::Svg);
    platform::TSvgPage Page;
    Page.Width = L.FileWidth;
    Page.Height = L.FileHeight;
    // The view is the whole file measured in the control's pixels, so the drawing needs no
    // transformation. With a ratio of 2 and a Left of 100 in a file 1000 wide, it starts at -50
    // and is 500 wide.
    Page.ViewLeft = -L.Left / L.Ratio;
    Page.ViewTop = -L.Top / L.Ratio;
    Page.ViewWidth = L.FileWidth / L.Ratio;
    Page.ViewHeight = L.FileHeight / L.Ratio;
    Page.Title = Graph.GetCaption();
    platform::TSvgCanvas Canvas(File.Device(), Page, L.Width, L.Height,
                                WhiteFor(Graph, Options.InWhite));
    // The control's own clearing covers only its rectangle, so the margins are filled beforehand.
    // The control's Color serves for InWhite too, as the canvas was given that colour to turn
    // white. Rounding outward keeps a fraction of a pixel at the edges from staying bare.
    if (Options.Size && !Options.Transparent) {
        Canvas.Brush.Color = Graph.Color();
        Canvas.FillRect(TRect{static_cast<int32_t>(std::floor(Page.ViewLeft)),
                              static_cast<int32_t>(std::floor(Page.ViewTop)),
                              static_cast<int32_t>(std::ceil(Page.ViewLeft + Page.ViewWidth)),
                              static_cast<int32_t>(std::ceil(Page.ViewTop + Page.ViewHeight))});
    }
    if (Options.Transparent) {
        // With no colour given, the clearing fill is dropped and all later fills pass.
        platform::TBackgroundCanvas WithoutBackground(Canvas, std::nullopt);
        Graph.DrawPicture(WithoutBackground);
    } else {
        Graph.DrawPicture(Canvas);
    }
    // The document has to be completed before SavePicture commits the file.
    Canvas.Finish();
}

// One point of the page is one pixel of the picture.
void WritePdf(TGraph3D& Graph, TOutputFile& File, const TPictureOptions& Options)
{
    const TLayout L = LayoutOf(Graph, Options, TPictureFormat::Pdf);
    QPdfWriter Writer(&File.Device());
    // At 72 dots per inch one painter unit is one point.
    Writer.setResolution(72);
    Writer.setPageSize(QPageSize(QSizeF(L.FileWidth, L.FileHeight), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch));
    // Without margins the painter's origin is the corner of the page, as the offsets assume.
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    Writer.setTitle(QString::fromStdString(Graph.GetCaption()));
    Writer.setCreator("Graph3D");
    // Declared after the writer, so that it is destroyed first when drawing raises an exception.
    QPainter Painter;
    if (!Painter.begin(&Writer))
        File.Fail("the PDF could not be started");
    const std::optional<TColor> White = WhiteFor(Graph, Options.InWhite);
    // This fill goes past the canvas and its colour replacement, so white is chosen here by hand.
    if (Options.Size && !Options.Transparent)
        Painter.fillRect(QRectF(0, 0, L.FileWidth, L.FileHeight),
                         ToQColor(White ? clWhite : Graph.Color()));
    // The offsets are in page points, so they come before the scaling; the other way round, a Left
    // of 100 at a ratio of 2 would shift the picture by 200.
    Painter.translate(L.Left, L.Top);
    Painter.scale(L.Ratio, L.Ratio);
    platform::TPainterCanvas Canvas(Painter, L.Width, L.Height, White);
    if (Options.Transparent) {
        platform::TBackgroundCanvas WithoutBackground(Canvas, std::nullopt);
        Graph.DrawPicture(WithoutBackground);
    } else {
        Graph.DrawPicture(Canvas);
    }
    // Ended explicitly because the destructor could not report a failure.
    if (!Painter.end())
        File.Fail("the PDF could not be finished");
}

}  // namespace

TPictureFormat PictureFormatOf(const std::string& Path)
{
    const size_t dot = Path.find_last_of('.');
    const size_t slash = Path.find_last_of('/');
    std::string extension;
    // A dot in a folder's name does not count: "plots.v2/surface" has no extension and is refused.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = Path.substr(dot + 1);
    // The unsigned char matters: std::tolower is undefined for the negative values plain char can
    // give for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png")
        return TPictureFormat::Png;
    if (extension == "jpg" || extension == "jpeg")
        return TPictureFormat::Jpeg;
    if (extension == "svg")
        return TPictureFormat::Svg;
    if (extension == "pdf")
        return TPictureFormat::Pdf;
    CannotWrite(Path,
                "unknown picture format (the name must end in .png, .jpg, .jpeg, .svg or .pdf)");
}

void SavePicture(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    // The format is worked out before any output file is made, so an unknown extension fails
    // early.
    SavePicture(Graph, Path, PictureFormatOf(Path), Options);
}

void SavePicture(TGraph3D& Graph, const std::string& Path, TPictureFormat Format,
                 const TPictureOptions& Options)
{
    // Checked before the file is touched, so that bad options leave no trace.
    if (const std::string Reason = Fault(Graph, Format, Options); !Reason.empty())
        CannotWrite(Path, Reason);
    // If drawing raises an exception, this object is destroyed without Commit and the existing
    // file stays.
    TOutputFile File(Path);
    SavePicture(Graph, File, Format, Options);
}

void SavePicture(TGraph3D& Graph, TOutputFile& File, TPictureFormat Format,
                 const TPictureOptions& Options)
{
    // Repeated here for callers that bring their own output file; Fail raises and discards the new
    // bytes.
    if (const std::string Reason = Fault(Graph, Format, Options); !Reason.empty())
        File.Fail(Reason);
    switch (Format) {
    case TPictureFormat::Png:
    case TPictureFormat::Jpeg:
        // SaveImage commits the file itself, hence the return past the Commit below.
        SaveImage(RasterPicture(Graph, Options), File, Format, Options.Quality);
        return;
    case TPictureFormat::Svg:
        WriteSvg(Graph, File, Options);
        break;
    case TPictureFormat::Pdf:
        WritePdf(Graph, File, Options);
        break;
    }
    File.Commit();
}

void SaveImage(const QImage& Image, TOutputFile& File, TPictureFormat Format, int Quality)
{
    if (Format != TPictureFormat::Png && Format != TPictureFormat::Jpeg)
        File.Fail("SaveImage writes PNG or JPEG only");
    if (Quality < -1 || Quality > 100)
        File.Fail("the quality must be -1 or between 0 and 100, not " + IntToStr(Quality));
    // The format is named because a bare device has no file extension to take it from.
    QImageWriter Writer(&File.Device(), Format == TPictureFormat::Png ? "png" : "jpeg");
    Writer.setQuality(Quality);
    bool Written;
    if (Format == TPictureFormat::Png) {
        const QImage Palette = Indexed(Image);
        Written = Writer.write(Palette.isNull() ? Image : Palette);
    } else {
        Written = Writer.write(Image);
    }
    // A refused write that the encoder does not notice passes here and is raised by Commit.
    if (!Written)
        File.Fail(Writer.errorString().toStdString());
    File.Commit();
}

void SavePng(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SavePicture(Graph, Path, TPictureFormat::Png, Options);
}

void SaveJpeg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SavePicture(Graph, Path, TPictureFormat::Jpeg, Options);
}

void SaveSvg(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SavePicture(Graph, Path, TPictureFormat::Svg, Options);
}

void SavePdf(TGraph3D& Graph, const std::string& Path, const TPictureOptions& Options)
{
    SavePicture(Graph, Path, TPictureFormat::Pdf, Options);
}

QImage PictureImage(TGraph3D& Graph, bool InWhite)
{
    const std::unique_ptr<TBitmap> copy = Graph.CopyToBitmap(InWhite);
    // A deep copy, since the bitmap is destroyed on return.
    return BitmapImage(*copy).copy();
}

QImage PictureImage(TGraph3D& Graph, const TPictureOptions& Options)
{
    // PNG stands for the raster formats here, and unlike JPEG it admits Transparent.
    if (const std::string Reason = Fault(Graph, TPictureFormat::Png, Options); !Reason.empty())
        throw Exception("PictureImage: " + Reason);
    QImage Image = RasterPicture(Graph, Options);
    // With Size, the ratio is the fit: 1000 x 600 pixels at a ratio of 2 count as 500 x 300,
    // margins included.
    Image.setDevicePixelRatio(LayoutOf(Graph, Options, TPictureFormat::Png).Ratio);
    return Image;
}

void PaintPicture(TGraph3D& Graph, QPainter& Painter, bool InWhite)
{
    // The painter must already be active, and it is left open for the caller.
    platform::TPainterCanvas canvas(Painter, Graph.Width(), Graph.Height(),
                                    WhiteFor(Graph, InWhite));
    Graph.DrawPicture(canvas);
}

void CopyPictureToClipboard(TGraph3D& Graph, bool InWhite)
{
    // Checked first, as the clipboard belongs to the application object.
    RequireGuiApplication();
    QGuiApplication::clipboard()->setImage(PictureImage(Graph, InWhite));
}

}  // namespace graph3d
