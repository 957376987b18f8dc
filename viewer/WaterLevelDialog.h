#pragma once
// The water level: none, above (the water covers the low ground) or below (the surface is
// cut off above the level), at a percentage of the height range.

#include <graph3d/Graph3D.h>

#include <QDialog>

class QButtonGroup;
class QDoubleSpinBox;

namespace graph3d::viewer
{

class TWaterLevelDialog : public QDialog
{
    Q_OBJECT
  public:
    // Starts from the control's water mode and level.
    TWaterLevelDialog(const TGraph3D& Graph, QWidget* Parent);

    TWaterMode Mode() const;
    float Level() const;

  private:
    QButtonGroup* FMode;
    QDoubleSpinBox* FLevel;
};

}  // namespace graph3d::viewer
