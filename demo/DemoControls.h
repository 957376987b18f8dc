#pragma once
// The standard controls the demonstration's windows are designed with, where Qt has no
// widget of that behaviour: a panel that acts as a button and shows its colour, a framed
// group of radio buttons arranged in columns, a picture holder for a bitmap and a text box
// for a log.

#include <graph3d/platform/Graphics.h>
#include <graph3d/platform/Types.h>

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace graph3d
{

// The font closest to the designed "MS Sans Serif" at height -11: the default sans family,
// 11 pixels high.
QFont DesignFont();

// Gives a window its designed size and centres it on the screen. The design gives the outer
// size; the client area is what the classic window frame (borders of 4 pixels, a caption of
// 23 with its border) leaves inside it, which is the area the designed controls fill exactly.
void PlaceDesignedWindow(QWidget& Window, int OuterWidth, int OuterHeight);

// A spin edit that reports every change of its text, also while the user types, when the
// text may be no number at all, and also when it tidies the text up itself.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
  public:
    TSpinEdit(int MinValue, int MaxValue, int Value, QWidget* Parent);

    // The number in the text brought into the range, a text that is no number counting as 0.
    int32_t Value() const;
    QLineEdit* Editor() const { return lineEdit(); }

  signals:
    void changed();

  protected:
    bool event(QEvent* Event) override;
    void fixup(QString& Input) const override;

  private:
    int32_t CountedValue(const QString& Text) const;
    void TextMayHaveChanged();

    QString FText;
};

// A multi-line text box for a log. Its text changes at once, wherever the change comes
// from, but the box repaints and scrolls only from the event loop: a line added from inside
// another widget's paint event (a plot reporting its drawing) would otherwise scroll the box
// while the window is being painted, and the strip that scrolling uncovers can be lost.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
  public:
    explicit TMemo(QWidget* Parent);

    // Adds a line at the end and keeps the end in view.
    void AppendLine(const QString& Line);
    void Clear();

  private:
    void HoldRepaint();

    bool FRepaintHeld = false;
};

// A raised panel with a centred caption, filled with its colour; a left click on it emits
// clicked().
class TColorPanel : public QLabel
{
    Q_OBJECT
  public:
    TColorPanel(const QString& Caption, TColor Color, QWidget* Parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

  private:
    TColor FColor;
    bool FPressed = false;
};

// A group box with a caption and one radio button per item, laid out in Columns columns.
// Exactly one item is chosen; whenever the choice changes, by the user or by SetItemIndex,
// it emits clicked().
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
  public:
    TRadioGroup(const QString& Caption, const QStringList& Items, int Columns, QWidget* Parent);

    int ItemIndex() const { return FButtons.checkedId(); }
    void SetItemIndex(int Value);
    QRadioButton* Button(int Index) const;

  signals:
    void clicked();

  protected:
    void resizeEvent(QResizeEvent* Event) override;

  private:
    void ArrangeButtons();

    QButtonGroup FButtons;
    int FColumns;
};

// Shows a bitmap at its natural size from the top-left corner, clipped to the holder's own
// size. It keeps its own copy of the pixels handed to it.
class TImage : public QLabel
{
    Q_OBJECT
  public:
    explicit TImage(QWidget* Parent);

    const TBitmap& Picture() const { return FPicture; }
    void SetPicture(const TBitmap& Bitmap);

  private:
    TBitmap FPicture;
};

}  // namespace graph3d
