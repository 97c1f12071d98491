#include "cli/FileListPages.h"

#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/XMLConfigurationError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace veilpost::cli {

namespace {

// The desktop program keeps its settings in Qt's INI file; only one value is needed here.
std::filesystem::path settingsFile() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "Veilpost" / "Veilpost.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "Veilpost" / "Veilpost.conf";
    return {};
}

} // namespace

std::string fileListCipherKey() {
    const std::filesystem::path file = settingsFile();
    std::ifstream in(file);
    std::string line;
    bool inOptions = false;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inOptions = line == "[Options]";
            continue;
        }
        if (inOptions && line.rfind("CipherKey=", 0) == 0)
            return cipherKeyOrBuiltIn(line.substr(10));
    }
    return kBuiltInCipherKey;
}

bool appendFileListPages(const std::string& path, std::vector<std::string>& pages,
                         std::string& error) {
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "file-list document not found";
        return false;
    }
    try {
        const std::vector<std::string> entries = LoadFileListDocument(path, fileListCipherKey());
        pages.insert(pages.end(), entries.begin(), entries.end());
        return true;
    } catch (const XMLConfigurationError& e) {
        std::string description = e.description();
        for (char& c : description)
            if (c == '\r' || c == '\n') c = ' ';
        error = "error " + std::to_string(e.number()) + ": " + description;
        return false;
    }
}

} // namespace veilpost::cli
