#include "SvgCanvas.h"

#include <graph3d/qt/QtBridge.h>

#include <QBuffer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace graph3d::platform
{

namespace
{

// A document's text is measured as a 96-dpi device measures it, as the raster canvas of a
// plain bitmap does.
const QPaintDevice& MetricsDevice()
{
    static const QImage Device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return Device;
}

// What XML 1.0 lets a document hold: tab, line feed, carriage return and everything from
// U+0020 on, except the surrogates and U+FFFE and U+FFFF.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text as XML character data or an attribute's value, with what XML cannot hold
// replaced by U+FFFD.
std::string Escaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case '&':
            escaped += u"&amp;";
            break;
        case '<':
            escaped += u"&lt;";
            break;
        case '>':
            escaped += u"&gt;";
            break;
        case '"':
            escaped += u"&quot;";
            break;
        default:
            escaped += QString::fromUcs4(AllowedInXml(c) ? &c : U"\uFFFD", 1);
        }
    }
    return escaped.toStdString();
}

constexpr size_t FlushSize = size_t{1} << 16;

void AppendInteger(std::string& out, int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Up to three decimals, without trailing zeros.
void AppendNumber(std::string& out, double value)
{
    const double rounded = std::round(value * 1000) / 1000;
    if (rounded == std::trunc(rounded) && std::abs(rounded) < 1e15) {
        AppendInteger(out, static_cast<int64_t>(rounded));
        return;
    }
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 3);
    std::string_view digits(text, static_cast<size_t>(result.ptr - text));
    while (digits.back() == '0')
        digits.remove_suffix(1);
    out += digits;
}

// The rectangle as the attributes x, y, width and height.
void AppendBox(std::string& out, const TRect& r)
{
    out += " x=\"";
    AppendInteger(out, r.left);
    out += "\" y=\"";
    AppendInteger(out, r.top);
    out += "\" width=\"";
    AppendInteger(out, int64_t{r.right} - r.left);
    out += "\" height=\"";
    AppendInteger(out, int64_t{r.bottom} - r.top);
    out += '"';
}

// A colour as SVG names it, or "none".
void AppendColour(std::string& out, uint32_t rgb, uint32_t none)
{
    if (rgb == none) {
        out += "none";
        return;
    }
    constexpr char Digits[] = "0123456789abcdef";
    // TColor keeps red in the low byte.
    const uint32_t bytes[] = {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    out += '#';
    for (const uint32_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 0xF];
    }
}

}  // namespace

TSvgCanvas::TSvgCanvas(QIODevice& device, const TSvgPage& page, int32_t width, int32_t height,
                       std::optional<TColor> whiteFor)
    : TFileCanvas(width, height, whiteFor), FDevice(device)
{
    FOut.reserve(2 * FlushSize);
    FOut += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
    AppendNumber(FOut, page.Width);
    FOut += "\" height=\"";
    AppendNumber(FOut, page.Height);
    FOut += "\" viewBox=\"";
    AppendNumber(FOut, page.ViewLeft);
    FOut += ' ';
    AppendNumber(FOut, page.ViewTop);
    FOut += ' ';
    AppendNumber(FOut, page.ViewWidth);
    FOut += ' ';
    AppendNumber(FOut, page.ViewHeight);
    FOut += "\">\n";
    if (!page.Title.empty())
        FOut += "<title>" + Escaped(QString::fromStdString(page.Title)) + "</title>\n";
    // One-pixel lines stay one pixel wide however large the picture is shown, as the
    // raster picture's lines are one device pixel wide at any pixel ratio.
    FOut += "<style>path,polyline{vector-effect:non-scaling-stroke}</style>\n"
            "<g fill-rule=\"evenodd\" stroke-linejoin=\"bevel\" stroke-width=\"1\">\n";
}

TSvgCanvas::TStyle TSvgCanvas::PenStyle(uint32_t fill) const
{
    TStyle style;
    style.Stroke = Shown(Pen.Color);
    style.Fill = fill;
    style.Width = std::max(Pen.Width, 1);
    // Dashes exist only for one-pixel pens, as on the raster canvas.
    style.Dashed = Pen.Style == psDash && style.Width == 1;
    return style;
}

void TSvgCanvas::Write()
{
    if (FOut.size() < FlushSize)
        return;
    // A device that failed keeps its reason for the caller; the rest is not written.
    FDevice.write(FOut.data(), static_cast<qint64>(FOut.size()));
    FOut.clear();
}

TSvgCanvas::TBase TSvgCanvas::BaseFor(const TStyle& style) const
{
    if (FBaseOpen && style.Width == FBase.Width && style.Dashed == FBase.Dashed &&
        (FBase.Kept == TKept::Fill     ? style.Fill == FBase.Colour
         : FBase.Kept == TKept::Stroke ? style.Stroke == FBase.Colour
                                       : style.Fill == style.Stroke))
        return FBase;
    if (style.Fill == style.Stroke && style.Fill != None)
        return TBase{TKept::Neither, None, style.Width, style.Dashed};
    // Shapes of one stroke and changing fills, as the cells outlined in one colour and
    // filled in many are, keep the stroke.
    if (style.Stroke == FLastStroke && style.Fill != None)
        return TBase{TKept::Stroke, style.Stroke, style.Width, style.Dashed};
    return TBase{TKept::Fill, style.Fill, style.Width, style.Dashed};
}

void TSvgCanvas::AppendRunColours()
{
    if (FBase.Kept != TKept::Fill) {
        FOut += " fill=\"";
        AppendColour(FOut, FRunFill, None);
        FOut += '"';
    }
    if (FBase.Kept != TKept::Stroke) {
        FOut += " stroke=\"";
        AppendColour(FOut, FRunStroke, None);
        FOut += '"';
    }
}

void TSvgCanvas::EndRun()
{
    if (FRun == TRun::Pending) {
        FOut += '<';
        FOut += FPendingElement;
        AppendRunColours();
        FOut += FPending;
    } else if (FRun == TRun::Group) {
        FOut += "</g>\n";
    }
    FRun = TRun::Empty;
}

// A group costs more than a shape's colour attributes, two shapes' attributes more than a
// group: a run of one shape takes the attributes, a longer run a group.
void TSvgCanvas::Emit(const TStyle& style, const char* element)
{
    const TBase base = BaseFor(style);
    if (!FBaseOpen || base != FBase) {
        EndRun();
        if (FBaseOpen)
            FOut += "</g>\n";
        FOut += "<g";
        if (base.Kept != TKept::Neither) {
            FOut += base.Kept == TKept::Fill ? " fill=\"" : " stroke=\"";
            AppendColour(FOut, base.Colour, None);
            FOut += '"';
        }
        if (base.Width > 1) {
            FOut += " stroke-width=\"";
            AppendInteger(FOut, base.Width);
            FOut += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        }
        if (base.Dashed)
            FOut += " stroke-dasharray=\"18,6\"";
        FOut += ">\n";
        FBase = base;
        FBaseOpen = true;
    }
    FLastStroke = style.Stroke;
    // Within the group, the colour it keeps is every shape's.
    if (FRun != TRun::Empty && style.Fill == FRunFill && style.Stroke == FRunStroke) {
        if (FRun == TRun::Pending) {
            FOut += "<g";
            AppendRunColours();
            FOut += ">\n<";
            FOut += FPendingElement;
            FOut += FPending;
            FRun = TRun::Group;
        }
        FOut += '<';
        FOut += element;
        FOut += FShape;
    } else {
        EndRun();
        FRun = TRun::Pending;
        FRunFill = style.Fill;
        FRunStroke = style.Stroke;
        FPendingElement = element;
        std::swap(FPending, FShape);
    }
    FShape.clear();
    Write();
}

void TSvgCanvas::EndLine()
{
    if (FLine.empty())
        return;
    FShape = " points=\"";
    for (size_t i = 0; i < FLine.size(); ++i) {
        if (i > 0)
            FShape += ' ';
        AppendInteger(FShape, FLine[i].x);
        FShape += ',';
        AppendInteger(FShape, FLine[i].y);
    }
    FShape += "\"/>\n";
    FLine.clear();
    Emit(FLineStyle, "polyline");
}

void TSvgCanvas::Finish()
{
    EndLine();
    EndRun();
    if (FBaseOpen)
        FOut += "</g>\n";
    FBaseOpen = false;
    FOut += "</g>\n</svg>\n";
    FDevice.write(FOut.data(), static_cast<qint64>(FOut.size()));
    FOut.clear();
}

void TSvgCanvas::FillRect(const TRect& r)
{
    if (Brush.Style == bsClear || r.Width() <= 0 || r.Height() <= 0)
        return;
    EndLine();
    FShape.clear();
    AppendBox(FShape, r);
    FShape += "/>\n";
    Emit(TStyle{None, Shown(Brush.Color), 1, false}, "rect");
}

void TSvgCanvas::LineTo(int32_t x, int32_t y)
{
    const TPoint to{x, y};
    if (to != FPenPos) {
        const TStyle style = PenStyle(None);
        if (!FLine.empty() &&
            (style.Stroke != FLineStyle.Stroke || style.Width != FLineStyle.Width ||
             style.Dashed != FLineStyle.Dashed || FLine.back() != FPenPos))
            EndLine();
        if (FLine.empty()) {
            FLineStyle = style;
            FLine.push_back(FPenPos);
        }
        FLine.push_back(to);
    }
    FPenPos = to;
}

void TSvgCanvas::Polygon(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    EndLine();
    FShape = " d=\"M";
    AppendInteger(FShape, points[0].x);
    FShape += ' ';
    AppendInteger(FShape, points[0].y);
    if (points.size() > 1)
        FShape += 'l';
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t dx = int64_t{points[i].x} - points[i - 1].x;
        const int64_t dy = int64_t{points[i].y} - points[i - 1].y;
        // A minus sign separates two numbers by itself.
        if (i > 1 && dx >= 0)
            FShape += ' ';
        AppendInteger(FShape, dx);
        if (dy >= 0)
            FShape += ' ';
        AppendInteger(FShape, dy);
    }
    FShape += "z\"/>\n";
    Emit(PenStyle(Brush.Style == bsClear ? None : Shown(Brush.Color)), "path");
}

// Placed as on the raster canvas: the top-left corner of the text at (x, y), the pen
// position moved to its end.
void TSvgCanvas::TextOut(int32_t x, int32_t y, const std::string& text)
{
    EndLine();
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(MeasuredFont(), &MetricsDevice());
    const int width = metrics.horizontalAdvance(s);
    const int64_t right = int64_t{x} + width;
    if (TextReaches(x, y, right, metrics.height())) {
        if (Brush.Style != bsClear)
            FillRect(TRect{
                x, y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                static_cast<int32_t>(std::min<int64_t>(int64_t{y} + metrics.height(), INT32_MAX))});
        if (!s.isEmpty()) {
            const double size =
                FQFont.pixelSize() > 0 ? FQFont.pixelSize() : FQFont.pointSizeF() * 96 / 72;
            FShape = " x=\"";
            AppendInteger(FShape, x);
            FShape += "\" y=\"";
            AppendInteger(FShape, int64_t{y} + metrics.ascent());
            FShape += "\" font-family=\"" + FFamily + "\" font-size=\"";
            AppendNumber(FShape, size);
            FShape += '"';
            if (FQFont.bold())
                FShape += " font-weight=\"bold\"";
            if (FQFont.italic())
                FShape += " font-style=\"italic\"";
            FShape += " xml:space=\"preserve\">" + Escaped(s) + "</text>\n";
            Emit(TStyle{None, Shown(Font.Color), 1, false}, "text");
        }
    }
    FPenPos = TextEnd(right, y);
}

const QFont& TSvgCanvas::MeasuredFont()
{
    if (!FMeasured || *FMeasured != Font) {
        FQFont = ToQFont(Font);
        FFamily = Escaped(QFontInfo(FQFont).family());
        FMeasured = Font;
    }
    return FQFont;
}

TPoint TSvgCanvas::TextExtent(const std::string& text)
{
    const QFontMetrics metrics(MeasuredFont(), &MetricsDevice());
    return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void TSvgCanvas::BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                           TColor color)
{
    if (sourceRect.Width() <= 0 || sourceRect.Height() <= 0 || dest.Width() <= 0 ||
        dest.Height() <= 0)
        return;
    EndLine();
    const QImage part = BrushCopyPixels(source, sourceRect, color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    part.save(&buffer, "PNG");
    FShape.clear();
    AppendBox(FShape, dest);
    FShape += " preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
    FShape += png.toBase64().toStdString();
    FShape += "\"/>\n";
    Emit(TStyle{}, "image");
}

}  // namespace graph3d::platform
