#pragma once
// What graph3d-render sets up before it draws, at a small picture's pace: the one font its
// text is drawn with, and no Qt plugin a picture does not need.

#include "render/RenderOptions.h"

#include <span>
#include <string>
#include <vector>

namespace graph3d::render
{

// Before the QGuiApplication exists: when DejaVu Sans (its four faces) is installed in one of
// the usual places and has every character of Texts, the process's font configuration holds
// those four faces alone, with the rendering settings of Debian's default configuration, so
// that no font directory is scanned and no configuration file parsed. The text is then drawn
// as the default configuration of a Debian system with that font draws it, whatever the
// system's own configuration says. Otherwise, and when FONTCONFIG_FILE or FONTCONFIG_PATH
// names a configuration, or Qt draws text without fontconfig, nothing changes. Returns
// whether the configuration was set.
bool UseOwnFontConfiguration(std::span<const std::string> Texts);

// The texts of the options that the control draws: the caption and the axes' labels.
std::vector<std::string> DrawnTexts(const TRenderOptions& Options);

// After the QGuiApplication exists, for pictures Qt writes without a plugin (PNG): leaves
// the image format plugins out, which Qt's image writer would otherwise load, every one, to
// ask whether one of them writes the format itself.
void LeaveOutImagePlugins();

}  // namespace graph3d::render
