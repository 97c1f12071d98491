/*
 * Looks up one value in the user's INI settings file. userSettingsFile works out the path from the
 * environment, readSettingsValue loads the whole file, and findSettingsValue goes through its
 * lines and decodes the value. A path that can't be worked out, a file that doesn't open and a key
 * that isn't there all end as an empty optional.
 */
#include "settings/SettingsFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veilpost {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Lines are split at "\n" alone, so the "\r" of a CRLF ending is dropped here.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A value as the INI writer stores it: optionally in double quotes, with \\ \" \n \r \t \0
// escaped; unknown escapes keep the character after the backslash.
std::string unescaped(std::string_view raw) {
    raw = trimmed(raw);
    // Blanks outside the quotes are gone by now, while those inside stay: `" a "` keeps both its
    // spaces.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
        raw = raw.substr(1, raw.size() - 2);
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        switch (const char c = raw[++i]) {
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case '0':
            value += '\0';
            break;
        default:
            value += c;
            break;
        }
    }
    return value;
}

} // namespace

std::filesystem::path userSettingsFile() {
    const std::filesystem::path relative = std::filesystem::path("Veilpost") / "Veilpost.conf";
    // A variable set to an empty string counts as unset, which keeps the result from becoming a
    // relative path.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / relative;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / relative;
    return {};
}

std::optional<std::string> findSettingsValue(std::string_view iniText, const SettingKey& key) {
    const std::string groupHeader = std::string("[") + kSettingsGroup + "]";
    bool inGroup = false;
    std::optional<std::string> found;
    while (!iniText.empty()) {
        const std::size_t lineEnd = iniText.find('\n');
        const std::string_view line = trimmed(iniText.substr(0, lineEnd));
        // Without the test for the last line, npos + 1 would wrap to 0, nothing would be removed
        // and the loop would never end.
        iniText.remove_prefix(lineEnd == std::string_view::npos ? iniText.size() : lineEnd + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other header leaves the group, and a later repeat of the right one enters it
            // again.
            inGroup = line == groupHeader;
            continue;
        }
        // The first "=" splits the line, so `a=b=c` gives key `a` and value `b=c`.
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) continue;
        // The last one wins, as a second write of the same key would leave it.
        if (trimmed(line.substr(0, equals)) == key.name) found = unescaped(line.substr(equals + 1));
    }
    return found;
}

std::optional<std::string> readSettingsValue(const std::filesystem::path& file,
                                             const SettingKey& key) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until the call returns, and the result holds its own copy of the
    // value.
    return findSettingsValue(text.str(), key);
}

} // namespace veilpost
