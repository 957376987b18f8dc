// System colours: from the running application's palette, or the desktop platform's
// standard values when a program has no QGuiApplication.

#include <graph3d/platform/Types.h>

#include <QGuiApplication>
#include <QPalette>

namespace graph3d::platform
{

namespace
{

TColor FromPalette(QPalette::ColorRole role)
{
    const QColor c = QGuiApplication::palette().color(QPalette::Active, role);
    return RGB(static_cast<uint32_t>(c.red()), static_cast<uint32_t>(c.green()),
               static_cast<uint32_t>(c.blue()));
}

struct TSystemColor {
    TColor Color;
    QPalette::ColorRole Role;
    TColor Standard;
};

constexpr TSystemColor SystemColors[] = {
    {clBtnFace, QPalette::Button, RGB(240, 240, 240)},
    {clBtnShadow, QPalette::Dark, RGB(160, 160, 160)},
    {clBtnHighlight, QPalette::Light, RGB(255, 255, 255)},
    {clWindow, QPalette::Base, RGB(255, 255, 255)},
    {clWindowText, QPalette::Text, RGB(0, 0, 0)},
};

}  // namespace

// A system colour this layer does not know resolves to black.
TColor ColorToRGB(TColor c)
{
    if (!IsSystemColor(c))
        return c;
    const bool palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    for (const TSystemColor& s : SystemColors)
        if (s.Color == c)
            return palette ? FromPalette(s.Role) : s.Standard;
    return clBlack;
}

}  // namespace graph3d::platform
