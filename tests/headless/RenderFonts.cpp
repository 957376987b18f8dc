// graph3d-render's own font configuration, in a process of its own since it sets the
// process's fontconfig configuration: used only for texts the font covers and when no
// configuration is named, and then holding the four faces of DejaVu Sans alone, which Qt
// takes for its default font.

#include "Check.h"
#include "render/Startup.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

int FontCount(FcSetName Set)
{
    FcFontSet* Fonts = FcConfigGetFonts(FcConfigGetCurrent(), Set);
    return Fonts ? Fonts->nfont : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using Texts = std::vector<std::string>;
    // Characters the font lacks, and text that is not UTF-8: truncated, overlong, a
    // surrogate, beyond U+10FFFF, a stray continuation byte.
    const Texts Refused[] = {
        {"Title", "\xE4\xB8\xAD"},
        {"\xEE\x80\x80"},
        {"\xE0\xB8\x81"},
        {"abc\xC3"},
        {"\xC0\xAF"},
        {"\xE0\x80\xAF"},
        {"\xED\xA0\x80"},
        {"\xF4\x90\x80\x80"},
        {"\x80"},
        {"\xFF"},
        {"ok", "", "\xE2\x82"},
    };
    for (const Texts& Case : Refused)
        Check(!render::UseOwnFontConfiguration(Case), "a text the font cannot draw is refused");

    setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
    Check(!render::UseOwnFontConfiguration(Texts{"Title"}), "a named configuration is kept");
    unsetenv("FONTCONFIG_FILE");
    setenv("FONTCONFIG_PATH", "/etc/fonts", 1);
    Check(!render::UseOwnFontConfiguration(Texts{"Title"}), "a named folder is kept");
    unsetenv("FONTCONFIG_PATH");
    Check(FontCount(FcSetSystem) > 0, "the system's configuration is the one in use");

    Check(render::UseOwnFontConfiguration(
              Texts{"H\xC3\xB6he \xE2\x89\xA4 5 \xCE\xBCm\t", "X", "", "\xCE\xA9\n"}),
          "texts the font covers get the font's own configuration");
    Check(FontCount(FcSetSystem) == 0 && FontCount(FcSetApplication) == 4,
          "the configuration holds the four faces alone");

    static int QtArgc = 1;
    static char* QtArgv[] = {argv[0], nullptr};
    (void)argc;
    QGuiApplication Application(QtArgc, QtArgv);
    QFont Font = QGuiApplication::font();
    Font.setPixelSize(11);
    Font.setBold(true);
    const QFontInfo Info(Font);
    Check(Info.family() == "DejaVu Sans" && Info.bold() && Info.pixelSize() == 11,
          "Qt's default font is DejaVu Sans, bold from its bold face");
    return Failures == 0 ? 0 : 1;
}
