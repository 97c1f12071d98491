#pragma once

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace veilpost::testing_support {

// The pages (.htm, .html) of ../shared/corpus, sorted; none where the corpus is absent.
inline std::vector<std::filesystem::path> corpusPages() {
    namespace fs = std::filesystem;
    std::vector<fs::path> pages;
    std::error_code error;
    if (!fs::is_directory(VEILPOST_CORPUS, error)) return pages;
    for (const auto& entry : fs::recursive_directory_iterator(VEILPOST_CORPUS)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || ext == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace veilpost::testing_support
