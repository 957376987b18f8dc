/*
 * Paints on request, clearing the flag first so that requests made meanwhile survive.
 */
#include "ScriptedHost.h"

namespace graph3d
{

void TScriptedHost::Repaint(TCustomControl& control)
{
    if (!FPaintRequested || control.Parent() != this)
        return;
    FPaintRequested = false;
    control.PaintIfInvalid();
}

}  // namespace graph3d
