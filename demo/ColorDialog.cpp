/*
 * Installs Qt's colour dialog as the default picker; it keeps the Parent pointer, so that widget
 * must outlive its use.
 */
#include "ColorDialog.h"

#include <graph3d/qt/QtBridge.h>

#include <QColorDialog>

namespace graph3d
{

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

}  // namespace graph3d
