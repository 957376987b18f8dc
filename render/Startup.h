#pragma once
// What graph3d-render sets up before it draws, at a small picture's pace: the one font its
// text is drawn with, and no Qt plugin a picture does not need.

#include "render/RenderOptions.h"

#include <span>
#include <string>
#include <vector>

namespace graph3d::render
{

// Where DejaVu Sans may be installed, in order, and where fontconfig keeps its caches of
// those folders.
struct TFontPlaces {
    std::vector<std::string> Folders;
    std::vector<std::string> CacheFolders;
    bool UserCache = false;  // also the user's own cache folder (under XDG_CACHE_HOME)
};

// The usual places on Debian, Ubuntu, Fedora, Arch and openSUSE.
TFontPlaces SystemFontPlaces();

// Before the QGuiApplication exists: when the four faces of DejaVu Sans are installed in one
// of the folders and the font has every character of Texts, the process's font configuration
// holds those four faces alone, with the rendering settings of Debian's default
// configuration; they come from fontconfig's cache of their folder when it is up to date,
// else from the four files (no folder is scanned, no cache written). The text is then drawn
// as the default configuration of a Debian system with that font draws it, whatever the
// system's own configuration says. Otherwise, and when FONTCONFIG_FILE or FONTCONFIG_PATH
// names a configuration, nothing changes, and neither does anything when Qt draws text
// without fontconfig. Returns whether the configuration was set.
bool UseOwnFontConfiguration(std::span<const std::string> Texts,
                             const TFontPlaces& Places = SystemFontPlaces());

// The texts of the options that the control draws: the caption and the axes' labels.
std::vector<std::string> DrawnTexts(const TRenderOptions& Options);

// After the QGuiApplication exists, for pictures Qt writes without a plugin (PNG): leaves
// the image format plugins out, which Qt's image writer would otherwise load, every one, to
// ask whether one of them writes the format itself.
void LeaveOutImagePlugins();

}  // namespace graph3d::render
