#include "cli/PageCollector.h"

#include "page/WebPageFile.h"

#include <algorithm>
#include <filesystem>

namespace veilpost::cli {

namespace fs = std::filesystem;

std::vector<std::string> collectPages(const std::vector<std::string>& paths) {
    std::vector<std::string> pages;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(path, error)) {
            pages.push_back(path);
            continue;
        }
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(
                 path, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_directory(error) && IsWebPageFile(it->path().filename().string()))
                found.push_back(it->path().string());
        }
        std::sort(found.begin(), found.end());
        pages.insert(pages.end(), found.begin(), found.end());
    }
    return pages;
}

} // namespace veilpost::cli
