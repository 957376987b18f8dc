#include "ColorDialog.h"

#include "platform/qt/QtBridge.h"

#include <QColorDialog>

TColorDialog::TColorDialog(QWidget* Parent)
    : Picker([Parent](TColor& Color) {
          const QColor picked = QColorDialog::getColor(ToQColor(Color), Parent);
          if (!picked.isValid())
              return false;
          Color = FromQColor(picked);
          return true;
      })
{
}
