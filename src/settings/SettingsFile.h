#pragma once

#include "settings/SettingsKeys.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veilpost {

// The user's settings file, shared by the desktop program and the command-line tool:
// $XDG_CONFIG_HOME/Veilpost/Veilpost.conf, else $HOME/.config/Veilpost/Veilpost.conf; empty
// when neither variable is set.
[[nodiscard]] std::filesystem::path userSettingsFile();

// The value of `key` in group kSettingsGroup of an INI settings file as the desktop program
// writes it (quotes and backslash escapes undone), or nothing when the file, the group or the
// key is missing. Never throws.
[[nodiscard]] std::optional<std::string> readSettingsValue(const std::filesystem::path& file,
                                                           const SettingKey& key);

// One value of an INI text as above; `iniText` is the whole file.
[[nodiscard]] std::optional<std::string> findSettingsValue(std::string_view iniText,
                                                           const SettingKey& key);

} // namespace veilpost
