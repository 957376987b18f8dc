#pragma once
// A canvas that writes SVG itself, compactly: shapes of one style share a group that
// carries it, a cell is one path of whole-number coordinates, the first point absolute and
// the others relative, and lines drawn on from where the last one ended join one polyline.
// A large grid's drawing is tens of bytes per cell instead of the hundreds of a general
// SVG generator, and as quick to write as to format the numbers.

#include "FileCanvas.h"

#include <QFont>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

namespace graph3d::platform
{

// Where the drawing lies in the document: Width x Height is its nominal size (in pixels,
// the file's own), and the view box the part of the control's pixels shown there.
struct TSvgPage {
    double Width = 0, Height = 0;
    double ViewLeft = 0, ViewTop = 0, ViewWidth = 0, ViewHeight = 0;
    std::string Title;
};

class TSvgCanvas final : public TFileCanvas
{
  public:
    // `width` × `height` is the area drawing can reach (the control's). With `whiteFor`,
    // every colour that is `whiteFor` is drawn white instead, as CopyToBitmap's white
    // background does it. The document's head is written at once.
    TSvgCanvas(QIODevice& device, const TSvgPage& page, int32_t width, int32_t height,
               std::optional<TColor> whiteFor);

    // Writes the document's end and hands everything to the device.
    void Finish();

    void FillRect(const TRect& r) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TPoint TextExtent(const std::string& text) override;
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

  private:
    static constexpr uint32_t None = 0xFFFFFFFFu;

    // What a shape is drawn with.
    struct TStyle {
        uint32_t Stroke = None;  // 0x00BBGGRR as TColor keeps it, or None
        uint32_t Fill = None;
        int32_t Width = 1;
        bool Dashed = false;
    };
    // Which colour a group holds for a run of shapes, the others varying from shape to shape
    // within it: the fill (the shapes' strokes vary), the stroke (their fills vary), or
    // neither, for shapes filled in their stroke's colour (filled cells), whose fill and
    // stroke change together.
    enum class TKept : uint8_t { Fill, Stroke, Neither };
    // The part of a style a group holds for a run of shapes.
    struct TBase {
        TKept Kept = TKept::Fill;
        uint32_t Colour = None;
        int32_t Width = 1;
        bool Dashed = false;
        friend bool operator==(const TBase&, const TBase&) = default;
    };
    enum class TRun : uint8_t { Empty, Pending, Group };

    TStyle PenStyle(uint32_t fill) const;
    // The font as the document's text is measured in.
    const QFont& MeasuredFont();
    // Writes the shape whose element name is `element` and whose attributes (and end) are
    // in FShape.
    void Emit(const TStyle& style, const char* element);
    // The group a shape of `style` is written in: the open one where it fits.
    TBase BaseFor(const TStyle& style) const;
    // The run's colours that the open group does not keep, as attributes.
    void AppendRunColours();
    void EndRun();
    void EndLine();
    void Write();

    QIODevice& FDevice;
    std::string FOut;
    std::string FShape;
    // The open group of the base style, and within it the run of shapes of the same
    // colours: a single shape is held back until the next shows whether the run is long
    // enough for a group of its own, or takes the colours the base does not keep as
    // attributes.
    bool FBaseOpen = false;
    TBase FBase;
    TRun FRun = TRun::Empty;
    // The run's fill and stroke (the group keeps one of them, or neither).
    uint32_t FRunFill = None;
    uint32_t FRunStroke = None;
    // The stroke of the shape written last, which tells a run of one stroke and many fills.
    uint32_t FLastStroke = None;
    const char* FPendingElement = "";
    std::string FPending;
    // The polyline being drawn, open until a shape of another kind or style comes.
    std::vector<TPoint> FLine;
    TStyle FLineStyle;
    // The last font measured, and its family as the document names it.
    std::optional<TFont> FMeasured;
    QFont FQFont;
    std::string FFamily;
};

}  // namespace graph3d::platform
