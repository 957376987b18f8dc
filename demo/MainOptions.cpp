// The handlers behind the main window's option controls: they pass the user's choices to
// the plot control and, where it does not redraw by itself, ask for a repaint.

#include "MainUnit.h"
#include "Unit2.h"

namespace graph3d
{
using namespace platform;

void TForm1::cmdClearClick()
{
    FGraph->ClearPlot();
}

void TForm1::cmdCentreClick()
{
    FGraph->Centre();
    FGraph->Invalidate();
}

void TForm1::btnCopyClick()
{
    std::unique_ptr<TBitmap> bitmap = FGraph->CopyToBitmap(cbInWhite->isChecked());
    frmCopy->Image1->SetPicture(*bitmap);
    // The image holder has its own copy of the pixels, so this bitmap is freed now rather than
    // held until ShowModal returns.
    bitmap.reset();
    frmCopy->ShowModal();
}

// The cases follow the order of the radio items; with no item checked the index is -1 and the
// mouse mode stays as it was.
void TForm1::rgMouseClick()
{
    switch (rgMouse->ItemIndex()) {
    case 0:
        FGraph->SetMouseControl(mcNone);
        break;
    case 1:
        FGraph->SetMouseControl(mcRotate);
        break;
    case 2:
        FGraph->SetMouseControl(mcMove);
        break;
    case 3:
        FGraph->SetMouseControl(mcZoom);
        break;
    default:
        break;
    }
}

// Setter is the plot's colour setter to call, so one routine serves the data and axes colours. A
// cancelled dialog leaves both panel and plot unchanged.
void TForm1::PickColor(TColorPanel& Panel, void (TGraph3D::*Setter)(TColor))
{
    if (!ColorDialog1.Execute())
        return;
    Panel.SetColor(ColorDialog1.Color);
    (*FGraph.*Setter)(Panel.Color());
    FGraph->Invalidate();
}

void TForm1::cmdDcolorClick()
{
    PickColor(*cmdDcolor, &TGraph3D::SetDataColor);
}

void TForm1::cmdAxesColorClick()
{
    PickColor(*cmdAxesColor, &TGraph3D::SetAxesColor);
}

// A panel's position here is its band number, which BandPanelClick and Button2Click use as an
// index, so the order matters.
std::array<TColorPanel*, 10> TForm1::BandPanels() const
{
    return {p0, p1, p2, p3, p4, p5, p6, p7, p8, p9};
}

// N must be 0 to 9, since it indexes the panels unchecked. The band's value is 10 * N + 5: 5 for
// band 0, 35 for band 3, 95 for band 9.
void TForm1::BandPanelClick(int N)
{
    if (!ColorDialog1.Execute())
        return;
    TColorPanel& panel = *BandPanels()[static_cast<size_t>(N)];
    panel.SetColor(ColorDialog1.Color);
    FGraph->SetIsodose(static_cast<uint8_t>(N), panel.Color(), static_cast<float>(10 * N + 5));
}

void TForm1::p0Click()
{
    BandPanelClick(0);
}
void TForm1::p1Click()
{
    BandPanelClick(1);
}
void TForm1::p2Click()
{
    BandPanelClick(2);
}
void TForm1::p3Click()
{
    BandPanelClick(3);
}
void TForm1::p4Click()
{
    BandPanelClick(4);
}
void TForm1::p5Click()
{
    BandPanelClick(5);
}
void TForm1::p6Click()
{
    BandPanelClick(6);
}
void TForm1::p7Click()
{
    BandPanelClick(7);
}
void TForm1::p8Click()
{
    BandPanelClick(8);
}
void TForm1::p9Click()
{
    BandPanelClick(9);
}

// Sets the ten bands again from the panels, which keep their colours when the water level handlers
// overwrite bands in the plot.
void TForm1::Button2Click()
{
    const std::array<TColorPanel*, 10> panels = BandPanels();
    for (int N = 0; N < 10; ++N)
        FGraph->SetIsodose(static_cast<uint8_t>(N), panels[static_cast<size_t>(N)]->Color(),
                           static_cast<float>(10 * N + 5));
    FGraph->Invalidate();
}

void TForm1::rgWaterlevelClick()
{
    // The item index is cast straight to TWaterMode, so the radio items must stand in the order of
    // that enum.
    const int mode = rgWaterlevel->ItemIndex();
    const int32_t level = edWater->Value();
    FGraph->SetWaterLevel(static_cast<TWaterMode>(mode), static_cast<float>(level));
    if (mode == wmAbove || mode == wmBelow)
        FGraph->SetIsodose(9, clNone, static_cast<float>(level));
}

void TForm1::Button3Click()
{
    const int mode = rgWaterlevel->ItemIndex();
    if (mode == wmNone)
        return;
    // The half step decides the side of a height equal to the level: with 20 typed, wmAbove gives
    // 20.5 and a height of 20 is white, while wmBelow gives 19.5 and it is black.
    const Extended shift = mode == wmAbove ? 0.5L : -0.5L;
    const float level = ToSingle(edWater->Value() + shift);
    // Heights up to the level are drawn white, heights above it black.
    for (uint8_t N = 0; N < 10; ++N)
        FGraph->SetIsodose(N, clWhite, level);
    // Must follow the loop, which sets band 9 to white as well.
    FGraph->SetIsodose(9, clBlack, level);
}

void TForm1::cbUseColoursClick()
{
    FGraph->SetUseColors(cbUseColours->isChecked());
}

void TForm1::cbHiddenLinesClick()
{
    FGraph->SetDrawHiddenLines(cbHiddenLines->isChecked());
}

void TForm1::cbAxesClick()
{
    FGraph->SetDrawAxes(cbAxes->isChecked());
}

void TForm1::cbIncScrollClick()
{
    FGraph->SetIncrementalScroll(cbIncScroll->isChecked());
}

// A text that is no number, such as an emptied field, counts as 0. The range up to 100 also keeps
// the cast to int8_t exact, as that type ends at 127.
void TForm1::edPercentChange()
{
    // The text may hold anything while the user types; Value keeps it within 0..100.
    FGraph->SetViewPercentage(static_cast<int8_t>(edPercent->Value()));
    FGraph->Invalidate();
}

void TForm1::edPercentExit()
{
    // The plot keeps its percentage within 1..100, so a field left at 0 shows the 1 it took.
    edPercent->setValue(FGraph->GetViewPercentage());
}

}  // namespace graph3d
