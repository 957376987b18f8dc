#include "ScriptedHost.h"

void TScriptedHost::Repaint(TCustomControl& control)
{
    if (!FPaintRequested || control.Parent() != this)
        return;
    FPaintRequested = false;
    control.PaintIfInvalid();
}
