/*
 * Reads a file-list document for the commands that take one, choosing the cipher key and turning a
 * failed load into a reason that fits on one line.
 */
#include "cli/FileListPages.h"

#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/XMLConfigurationError.h"
#include "settings/SettingsFile.h"

#include <filesystem>

namespace veilpost::cli {

std::string fileListCipherKey() {
    return cipherKeyOrBuiltIn(readSettingsValue(userSettingsFile(), settings::CipherKey)
                                  .value_or(settings::CipherKey.defaultValue));
}

bool appendFileListPages(const std::string& path, std::vector<std::string>& pages,
                         std::string& error) {
    std::error_code status;
    // With the error code given, a path that cannot be looked up counts as not found instead of
    // throwing; a folder gets the same answer.
    if (!std::filesystem::is_regular_file(path, status)) {
        error = "file-list document not found";
        return false;
    }
    try {
        // Loaded into a local list first, so that a load that throws leaves `pages` as it was.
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
