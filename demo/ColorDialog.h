#pragma once
// The colour picker dialog: Execute shows a picker starting from Color and answers whether
// the user confirmed; Color then holds the colour picked. The picker itself is replaceable,
// so tests can accept or cancel without a dialog on screen.

#include <graph3d/platform/Types.h>

#include <functional>

class QWidget;

namespace graph3d
{

class TColorDialog
{
  public:
    // Shows a picker starting from Color; on confirmation stores the choice in Color and
    // answers true, on cancel leaves Color alone and answers false.
    using TPicker = std::function<bool(TColor& Color)>;

    explicit TColorDialog(QWidget* Parent);

    bool Execute() { return Picker(Color); }

    TColor Color = clBlack;
    TPicker Picker;
};

}  // namespace graph3d
