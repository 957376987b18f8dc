// graph3d-render's own font configuration, in a process of its own since it sets the
// process's fontconfig configuration: used only for texts the font covers and when no
// configuration is named, and then holding the four faces of DejaVu Sans alone, which Qt
// takes for its default font, whether they come from an up-to-date cache of their folder or
// from the files, without writing a cache.

#include "Check.h"
#include "render/Startup.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace graph3d;

namespace
{

int FontCount(FcSetName Set)
{
    FcFontSet* Fonts = FcConfigGetFonts(FcConfigGetCurrent(), Set);
    return Fonts ? Fonts->nfont : 0;
}

bool FourFacesAlone()
{
    return FontCount(FcSetSystem) == 0 && FontCount(FcSetApplication) == 4;
}

bool Empty(const std::filesystem::path& Folder)
{
    return std::filesystem::is_empty(Folder);
}

// A folder of the four faces and one more font, and an empty cache folder, under a temporary
// folder; gone with the object.
struct TFontCopy {
    TFontCopy()
    {
        char Template[] = "/tmp/graph3d-fonts-XXXXXX";
        Root = mkdtemp(Template);
        std::filesystem::create_directory(Root / "fonts");
        std::filesystem::create_directory(Root / "cache");
        const std::string Installed = render::SystemFontPlaces().Folders[0];
        for (const char* Face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf"})
            std::filesystem::copy_file(Installed + "/" + Face, Root / "fonts" / Face);
    }
    ~TFontCopy() { std::filesystem::remove_all(Root); }

    render::TFontPlaces Places() const
    {
        return {.Folders = {(Root / "nowhere").string(), (Root / "fonts").string()},
                .CacheFolders = {(Root / "cache").string()}};
    }

    // Writes fontconfig's cache of the font folder into the cache folder, as fc-cache does.
    void WriteCache() const
    {
        FcConfig* Config = FcConfigCreate();
        const std::string Xml =
            "<fontconfig><cachedir>" + (Root / "cache").string() + "</cachedir></fontconfig>";
        FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(Xml.c_str()),
                                       FcTrue);
        const std::string Fonts = (Root / "fonts").string();
        FcCache* Cache =
            FcDirCacheRead(reinterpret_cast<const FcChar8*>(Fonts.c_str()), FcFalse, Config);
        if (Cache)
            FcDirCacheUnload(Cache);
        FcConfigDestroy(Config);
    }

    // Makes the cache out of date: the folder has changed since.
    void TouchFolder() const
    {
        const timespec Times[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, (Root / "fonts").c_str(), Times, 0);
    }

    std::filesystem::path Root;
};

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

    const Texts Covered{"H\xC3\xB6he \xE2\x89\xA4 5 \xCE\xBCm\t", "X", "", "\xCE\xA9\n"};
    {
        const TFontCopy Copy;
        Check(render::UseOwnFontConfiguration(Covered, Copy.Places()) && FourFacesAlone(),
              "without a cache, the four faces come from their files");
        Check(Empty(Copy.Root / "cache"), "and no cache is written");
        Copy.WriteCache();
        Check(!Empty(Copy.Root / "cache"), "a cache of the folder is written");
        Check(render::UseOwnFontConfiguration(Covered, Copy.Places()) && FourFacesAlone(),
              "from the folder's cache, the four faces and not the fifth font");
        Copy.TouchFolder();
        Check(render::UseOwnFontConfiguration(Covered, Copy.Places()) && FourFacesAlone(),
              "beside a cache out of date, the four faces from their files");
        Check(!render::UseOwnFontConfiguration(
                  Covered, {.Folders = {(Copy.Root / "cache").string()}, .CacheFolders = {}}),
              "without the font, the configuration is kept");
    }

    Check(render::UseOwnFontConfiguration(Covered),
          "texts the font covers get the font's own configuration");
    Check(FourFacesAlone(), "the configuration holds the four faces alone");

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
