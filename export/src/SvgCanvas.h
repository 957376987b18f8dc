#pragma once
// A canvas that writes SVG itself, compactly: shapes of one style share a group that
// carries it, a cell is one path of whole-number coordinates, the first point absolute and
// the others relative, and lines drawn on from where the last one ended join one polyline.
// A large grid's drawing is tens of bytes per cell instead of the hundreds of a general
// SVG generator, and as quick to write as to format the numbers.

#include <graph3d/platform/Graphics.h>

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

class TSvgCanvas final : public TCanvas
{
  public:
    // `width` × `height` is the area drawing can reach (the control's). With `replaced`,
    // every colour that is `replaced` is drawn in `replacement` instead, or not at all
    // without one (a transparent background). The document's head is written at once.
    TSvgCanvas(QIODevice& device, const TSvgPage& page, int32_t width, int32_t height,
               std::optional<TColor> replaced, std::optional<TColor> replacement);

    // Writes the document's end and hands everything to the device.
    void Finish();

    void FillRect(const TRect& r) override;
    void LineTo(int32_t x, int32_t y) override;
    void Polygon(std::span<const TPoint> points) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    TRect ClipRect() const override;
    void BrushCopy(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                   TColor color) override;

  private:
    static constexpr uint32_t None = 0xFFFFFFFFu;

    // What a group says about the shapes inside it.
    struct TStyle {
        uint32_t Stroke = None;  // 0x00RRGGBB or None
        uint32_t Fill = None;
        int32_t Width = 1;
        bool Dashed = false;
        friend bool operator==(const TStyle&, const TStyle&) = default;
    };

    uint32_t Rgb(TColor color) const;
    TStyle PenStyle(uint32_t fill) const;
    void Use(const TStyle& style);
    void EndLine();
    void Integer(int64_t value);
    void Number(double value);
    void Hex(uint32_t rgb);
    void Text(const QString& text);
    void Write();

    QIODevice& FDevice;
    int32_t FWidth;
    int32_t FHeight;
    std::optional<TColor> FReplaced;
    std::optional<TColor> FReplacement;
    std::string FOut;
    bool FInGroup = false;
    TStyle FGroup;
    // The polyline being drawn, open until a shape of another kind or style comes.
    std::vector<TPoint> FLine;
    TStyle FLineStyle;
    // The last font measured, and its family as the document names it.
    std::optional<TFont> FMeasured;
    QFont FQFont;
    std::string FFamily;
};

}  // namespace graph3d::platform
