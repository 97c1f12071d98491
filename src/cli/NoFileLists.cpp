// The file-list calls of the WebAssembly build, which has no XML reader (pugixml comes as a
// native library only): a run given --list stops with this reason, before any page is touched.
#include "cli/FileListPages.h"

namespace veilpost::cli {

std::string fileListCipherKey() {
    return {};
}

bool appendFileListPages(const std::string&, std::vector<std::string>&, std::string& error) {
    error = "file-list documents are read by the native veilpost-cli only";
    return false;
}

} // namespace veilpost::cli
