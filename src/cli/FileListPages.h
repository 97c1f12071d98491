#pragma once

#include <string>
#include <vector>

namespace veilpost::cli {

// The cipher key of file-list documents: the desktop program's "CipherKey" setting when the
// user has one, the built-in key otherwise.
[[nodiscard]] std::string fileListCipherKey();

// Appends the entries of the file-list document at `path` to `pages`. A missing or unreadable
// document gives false and the reason in `error` (the tool never creates one by reading).
bool appendFileListPages(const std::string& path, std::vector<std::string>& pages,
                         std::string& error);

} // namespace veilpost::cli
