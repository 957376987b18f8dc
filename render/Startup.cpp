#include "render/Startup.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#if defined(GRAPH3D_RENDER_FONTCONFIG)
#include <fontconfig/fontconfig.h>

#include <unistd.h>
#endif

namespace graph3d::render
{

#if defined(GRAPH3D_RENDER_FONTCONFIG)

namespace
{

constexpr const char* Faces[] = {
    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Oblique.ttf",
    "DejaVuSans-BoldOblique.ttf",
};

// Debian's default rendering settings (hinting slight, antialiasing, the default LCD filter)
// and DejaVu's own rule: no hinting below 7.5 pixels, where its hints do harm.
constexpr const char* Settings = R"(
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test name="pixelsize" compare="less"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
)";

std::string Escaped(const std::string& Text)
{
    std::string Result;
    for (const char c : Text) {
        switch (c) {
        case '&':
            Result += "&amp;";
            break;
        case '<':
            Result += "&lt;";
            break;
        case '>':
            Result += "&gt;";
            break;
        case '"':
            Result += "&quot;";
            break;
        default:
            Result += c;
        }
    }
    return Result;
}

std::optional<std::string> FontFolder(const TFontPlaces& Places)
{
    for (const std::string& Folder : Places.Folders) {
        bool All = true;
        for (const char* Face : Faces)
            All = All && access((Folder + "/" + Face).c_str(), R_OK) == 0;
        if (All)
            return Folder;
    }
    return std::nullopt;
}

// The settings, the cache folders, and of the fonts of any folder the four faces alone (a
// glob matches the whole name, and none of these names holds a glob's special characters).
std::string Configuration(const TFontPlaces& Places, const std::string& Folder)
{
    std::string Xml = "<?xml version=\"1.0\"?>\n<fontconfig>";
    Xml += Settings;
    for (const std::string& Cache : Places.CacheFolders)
        Xml += "  <cachedir>" + Escaped(Cache) + "</cachedir>\n";
    if (Places.UserCache)
        Xml += "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    Xml += "  <selectfont>\n    <rejectfont><glob>*</glob></rejectfont>\n    <acceptfont>";
    for (const char* Face : Faces)
        Xml += "<glob>" + Escaped(Folder + "/" + Face) + "</glob>";
    Xml += "</acceptfont>\n  </selectfont>\n</fontconfig>\n";
    return Xml;
}

// The four faces into the configuration's application fonts: from the folder's cache when
// fontconfig has one that is up to date (which adding the folder would otherwise make by
// reading every font in it), else from the files themselves.
bool AddFaces(FcConfig* Config, const std::string& Folder)
{
    const auto* Name = reinterpret_cast<const FcChar8*>(Folder.c_str());
    if (FcCache* Cache = FcDirCacheLoad(Name, Config, nullptr)) {
        FcDirCacheUnload(Cache);
        return FcConfigAppFontAddDir(Config, Name) == FcTrue;
    }
    for (const char* Face : Faces) {
        const std::string File = Folder + "/" + Face;
        if (FcConfigAppFontAddFile(Config, reinterpret_cast<const FcChar8*>(File.c_str())) !=
            FcTrue)
            return false;
    }
    return true;
}

// The next character of UTF-8 Text from At on, or nothing at a malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view Text, size_t& At)
{
    const auto Lead = static_cast<unsigned char>(Text[At++]);
    if (Lead < 0x80)
        return Lead;
    int Count;
    char32_t Code;
    char32_t Least;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Count = 1, Code = Lead & 0x1Fu, Least = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Count = 2, Code = Lead & 0x0Fu, Least = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Count = 3, Code = Lead & 0x07u, Least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int k = 0; k < Count; ++k) {
        if (At >= Text.size())
            return std::nullopt;
        const auto Next = static_cast<unsigned char>(Text[At++]);
        if ((Next & 0xC0u) != 0x80)
            return std::nullopt;
        Code = Code << 6 | (Next & 0x3Fu);
    }
    if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return std::nullopt;
    return Code;
}

// Whether the face has a glyph for every character of the texts that is drawn as a glyph
// (control characters are not).
bool Covers(FcCharSet* Characters, std::span<const std::string> Texts)
{
    for (const std::string& Text : Texts) {
        size_t At = 0;
        while (At < Text.size()) {
            const std::optional<char32_t> Code = NextCharacter(Text, At);
            if (!Code)
                return false;
            if (*Code < 0x20 || (*Code >= 0x7F && *Code < 0xA0))
                continue;
            if (!FcCharSetHasChar(Characters, *Code))
                return false;
        }
    }
    return true;
}

// The character set of the face in File among the configuration's application fonts.
FcCharSet* CharactersOf(FcConfig* Config, const std::string& File)
{
    FcFontSet* Fonts = FcConfigGetFonts(Config, FcSetApplication);
    for (int k = 0; Fonts && k < Fonts->nfont; ++k) {
        FcChar8* Name = nullptr;
        FcCharSet* Characters = nullptr;
        if (FcPatternGetString(Fonts->fonts[k], FC_FILE, 0, &Name) == FcResultMatch &&
            File == reinterpret_cast<const char*>(Name) &&
            FcPatternGetCharSet(Fonts->fonts[k], FC_CHARSET, 0, &Characters) == FcResultMatch)
            return Characters;
    }
    return nullptr;
}

int ApplicationFontCount(FcConfig* Config)
{
    FcFontSet* Fonts = FcConfigGetFonts(Config, FcSetApplication);
    return Fonts ? Fonts->nfont : 0;
}

}  // namespace

TFontPlaces SystemFontPlaces()
{
    return TFontPlaces{
        .Folders = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
                    "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"},
        .CacheFolders = {"/var/cache/fontconfig", "/usr/lib/fontconfig/cache"},
        .UserCache = true,
    };
}

bool UseOwnFontConfiguration(std::span<const std::string> Texts, const TFontPlaces& Places)
{
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH"))
        return false;
    const std::optional<std::string> Folder = FontFolder(Places);
    if (!Folder)
        return false;
    FcConfig* Config = FcConfigCreate();
    if (!Config)
        return false;
    const std::string Xml = Configuration(Places, *Folder);
    bool Usable = FcConfigParseAndLoadFromMemory(
                      Config, reinterpret_cast<const FcChar8*>(Xml.c_str()), FcTrue) == FcTrue &&
                  AddFaces(Config, *Folder) && ApplicationFontCount(Config) == std::ssize(Faces);
    if (Usable) {
        FcCharSet* Characters = CharactersOf(Config, *Folder + "/" + Faces[0]);
        Usable = Characters && Covers(Characters, Texts) && FcConfigSetCurrent(Config) == FcTrue;
    }
    FcConfigDestroy(Config);  // the current configuration holds a reference of its own
    return Usable;
}

#else

TFontPlaces SystemFontPlaces()
{
    return {};
}

bool UseOwnFontConfiguration(std::span<const std::string>, const TFontPlaces&)
{
    return false;
}

#endif

std::vector<std::string> DrawnTexts(const TRenderOptions& Options)
{
    std::vector<std::string> Texts;
    if (Options.Caption)
        Texts.push_back(*Options.Caption);
    if (Options.Labels)
        Texts.insert(Texts.end(), Options.Labels->begin(), Options.Labels->end());
    return Texts;
}

void LeaveOutImagePlugins()
{
    QCoreApplication::setLibraryPaths(QStringList());
}

}  // namespace graph3d::render
