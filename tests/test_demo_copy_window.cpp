// "copy plot" and the copy window: a bitmap copy of the plot, with or without a white
// background, shown at its natural size in a scrolling box.

#include "support/DemoWindows.h"

#include <QScrollBar>
#include <QTimer>

using namespace graph3d;

namespace
{

class CopyWindow : public DemoWindowsTest
{
  protected:
    // The base creates the windows, so it goes first. The painting then gives the copy something
    // to show and leaves the log with its first entry, which a later test expects to be the only
    // one.
    void SetUp() override
    {
        DemoWindowsTest::SetUp();
        ShowAndPaint();
    }

    // Clicks "copy plot"; while the copy window is up, `look` runs, then the window closes.
    void CopyPlot(const std::function<void()>& look)
    {
        bool shown = false;
        // Queued before the click, because the click does not return until the modal window has
        // closed. The timer fires inside that window's own event loop, and reject() is what ends
        // it. The locals captured by reference are still alive then, as CopyPlot is waiting in
        // Click.
        QTimer::singleShot(0, copyWindow.get(), [&] {
            shown = copyWindow->isVisible();
            look();
            copyWindow->reject();
        });
        Click(form->btnCopy);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(copyWindow->isVisible());
    }
};

TEST_F(CopyWindow, DesignedWindow)
{
    EXPECT_EQ(copyWindow->windowTitle(), "frmCopy");
    EXPECT_EQ(copyWindow->size(), QSize(688, 566));
    EXPECT_EQ(copyWindow->Image1->geometry(), QRect(0, 0, 429, 341));
    EXPECT_FALSE(copyWindow->isVisible());
    CopyPlot([this] { EXPECT_EQ(copyWindow->ScrollBox1->geometry(), QRect(0, 0, 688, 566)); });
}

TEST_F(CopyWindow, ShowsTheCopyAtItsSize)
{
    // The plot's size: 650 less 153 for the options is 497 wide, 516 less 37 for the top panel is
    // 479 high.
    CopyPlot([this] {
        EXPECT_EQ(copyWindow->Image1->size(), QSize(497, 479));
        EXPECT_EQ(copyWindow->Image1->pos(), QPoint(0, 0));
    });
    EXPECT_EQ(copyWindow->Image1->Picture().Width(), 497);
    // Copying fires no AfterDraw.
    EXPECT_EQ(LogLines(), QStringList({"Mess", "1: AfterDraw"}));
}

TEST_F(CopyWindow, CopyEqualsThePlotOnScreen)
{
    // The picture stays in Image1 after the window has closed, so it can be read without a
    // callback.
    CopyPlot([] {});
    const TBitmap& copy = copyWindow->Image1->Picture();
    const TBitmap& screen = Graph().Surface();
    ASSERT_EQ(copy.Width(), screen.Width());
    ASSERT_EQ(copy.Height(), screen.Height());
    for (int y = 0; y < copy.Height(); ++y)
        for (int x = 0; x < copy.Width(); ++x)
            ASSERT_EQ(copy.Pixel(x, y), screen.Pixel(x, y)) << x << "," << y;
}

TEST_F(CopyWindow, InWhiteTurnsOnlyTheBackgroundWhite)
{
    // Color() may name a system colour while pixels hold plain RGB, so it is resolved before
    // comparing.
    const TColor face = ColorToRGB(Graph().Color());
    ASSERT_NE(face, clWhite);
    CopyPlot([] {});
    // A copy, not a reference: the next CopyPlot replaces the picture in Image1.
    const TBitmap plain = copyWindow->Image1->Picture();

    Click(form->cbInWhite);
    CopyPlot([] {});
    const TBitmap& white = copyWindow->Image1->Picture();
    ASSERT_EQ(white.Width(), plain.Width());
    int background = 0;
    for (int y = 0; y < plain.Height(); ++y) {
        for (int x = 0; x < plain.Width(); ++x) {
            const bool isBackground = plain.Pixel(x, y) == face;
            background += isBackground;
            ASSERT_EQ(white.Pixel(x, y), isBackground ? clWhite : plain.Pixel(x, y))
                << x << "," << y;
        }
    }
    // Most of the picture is background, but not all of it: the surface is drawn.
    EXPECT_GT(background, plain.Width() * plain.Height() / 4);
    EXPECT_LT(background, plain.Width() * plain.Height());
}

TEST_F(CopyWindow, LargerCopyScrollsAndANewCopyResizesThePicture)
{
    const QScrollBar* across = copyWindow->ScrollBox1->horizontalScrollBar();
    const QScrollBar* down = copyWindow->ScrollBox1->verticalScrollBar();
    // Resizing reaches the plot through events, so the test waits for the new width. The copy is
    // then 1200 - 153 = 1047 by 900 - 37 = 863, larger than the 688 by 566 box, and each bar's
    // maximum is the part that does not fit.
    form->resize(1200, 900);
    ASSERT_TRUE(ProcessEventsUntil([this] { return Graph().Width() == 1200 - 153; }));
    CopyPlot([&] {
        EXPECT_EQ(copyWindow->Image1->size(), QSize(1047, 863));
        EXPECT_EQ(across->maximum(), 1047 - copyWindow->ScrollBox1->viewport()->width());
        EXPECT_EQ(down->maximum(), 863 - copyWindow->ScrollBox1->viewport()->height());
    });

    form->resize(400, 300);
    ASSERT_TRUE(ProcessEventsUntil([this] { return Graph().Width() == 400 - 153; }));
    CopyPlot([&] {
        // 247 by 263 fits in the box, so neither bar has anywhere to go.
        EXPECT_EQ(copyWindow->Image1->size(), QSize(247, 263));
        EXPECT_EQ(copyWindow->Image1->pos(), QPoint(0, 0));
        EXPECT_EQ(across->maximum(), 0);
        EXPECT_EQ(down->maximum(), 0);
    });
}

TEST_F(CopyWindow, KeepsItsOwnPixels)
{
    CopyPlot([] {});
    const TColor before = copyWindow->Image1->Picture().Pixel(5, 5);
    // Repaints the plot on another background, which would show in the copy if Image1 shared the
    // plot's surface.
    Graph().SetColor(clWhite);
    Graph().Paint();
    EXPECT_EQ(copyWindow->Image1->Picture().Pixel(5, 5), before);
}

}  // namespace
