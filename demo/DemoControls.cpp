#include "DemoControls.h"

#include <graph3d/qt/QtBridge.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace graph3d
{

QFont DesignFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    // The designed font is a narrow one; the captions are sized for it.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

void PlaceDesignedWindow(QWidget& Window, int OuterWidth, int OuterHeight)
{
    constexpr int FrameSide = 4;
    constexpr int FrameTop = 23;  // the caption with the border above it
    Window.resize(OuterWidth - 2 * FrameSide, OuterHeight - FrameTop - FrameSide);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        Window.move(area.left() + (area.width() - OuterWidth) / 2,
                    area.top() + (area.height() - OuterHeight) / 2);
    }
}

TSpinEdit::TSpinEdit(int MinValue, int MaxValue, int Value, QWidget* Parent) : QSpinBox(Parent)
{
    setRange(MinValue, MaxValue);
    setValue(Value);
    FText = text();
    // The spin box signals the texts of valid numbers only, its editor every text but those
    // the spin box writes itself; together they see every change, some twice.
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::TextMayHaveChanged);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextMayHaveChanged);
}

void TSpinEdit::TextMayHaveChanged()
{
    if (text() == FText)
        return;
    FText = text();
    Q_EMIT changed();
}

// The spin box rewrites its text on its own when it leaves editing or is shown again, with
// every signal held back; seen after each event, such a rewrite is reported as well.
bool TSpinEdit::event(QEvent* Event)
{
    const bool handled = QSpinBox::event(Event);
    TextMayHaveChanged();
    return handled;
}

// A text that is no number, left with Tab or Enter, becomes the number it counted as while
// it was typed, where the spin box would put back the last number it held: the field then
// shows the value its readers were given.
void TSpinEdit::fixup(QString& Input) const
{
    Input = textFromValue(CountedValue(Input));
}

int32_t TSpinEdit::Value() const
{
    return CountedValue(cleanText());
}

int32_t TSpinEdit::CountedValue(const QString& Text) const
{
    bool isNumber = false;
    const int typed = Text.trimmed().toInt(&isNumber);
    return std::clamp(isNumber ? typed : 0, minimum(), maximum());
}

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent)
{
}

void TMemo::AppendLine(const QString& Line)
{
    HoldRepaint();
    appendPlainText(Line);
    moveCursor(QTextCursor::End);
}

void TMemo::Clear()
{
    HoldRepaint();
    clear();
}

// With its updates off the box only takes note of where it is scrolled to; turning them on
// again from the event loop repaints all of it, whatever window painting was under way when
// it changed.
void TMemo::HoldRepaint()
{
    if (FRepaintHeld)
        return;
    FRepaintHeld = true;
    setUpdatesEnabled(false);
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRepaintHeld = false;
            setUpdatesEnabled(true);
        },
        Qt::QueuedConnection);
}

TColorPanel::TColorPanel(const QString& Caption, TColor Color, QWidget* Parent)
    : QLabel(Caption, Parent), FColor(Color)
{
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    SetColor(Color);
}

void TColorPanel::SetColor(TColor Value)
{
    FColor = Value;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(Value));
    setPalette(colours);
}

void TColorPanel::mousePressEvent(QMouseEvent* Event)
{
    FPressed = Event->button() == Qt::LeftButton;
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    // Like a button: the click counts only when the press started here and the release
    // ends here too.
    const bool click = FPressed && Event->button() == Qt::LeftButton &&
                       rect().contains(Event->position().toPoint());
    FPressed = false;
    if (click)
        Q_EMIT clicked();
}

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, int Columns,
                         QWidget* Parent)
    : QGroupBox(Caption, Parent), FColumns(std::max(Columns, 1))
{
    for (int i = 0; i < Items.size(); ++i)
        FButtons.addButton(new QRadioButton(Items[i], this), i);
    connect(&FButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT clicked();
    });
}

void TRadioGroup::SetItemIndex(int Value)
{
    if (QAbstractButton* button = FButtons.button(Value))
        button->setChecked(true);
}

QRadioButton* TRadioGroup::Button(int Index) const
{
    return static_cast<QRadioButton*>(FButtons.button(Index));
}

void TRadioGroup::resizeEvent(QResizeEvent* Event)
{
    QGroupBox::resizeEvent(Event);
    ArrangeButtons();
}

void TRadioGroup::ArrangeButtons()
{
    // The items fill the area under the caption, column by column, in equal cells.
    const int count = static_cast<int>(FButtons.buttons().size());
    if (count == 0)
        return;
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int textHeight = fontMetrics().height();
    const int cellWidth = (width() - 10) / FColumns;
    const int room = height() - textHeight - 5;
    const int cellHeight = std::max(room / perColumn, 1);
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        FButtons.button(i)->setGeometry((i / perColumn) * cellWidth + 8,
                                        (i % perColumn) * cellHeight + topMargin, cellWidth,
                                        cellHeight);
    }
}

TImage::TImage(QWidget* Parent) : QLabel(Parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const TBitmap& Bitmap)
{
    FPicture.Assign(Bitmap);
    setPixmap(QPixmap::fromImage(BitmapImage(FPicture)));
}

}  // namespace graph3d
