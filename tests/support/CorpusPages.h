#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace veilpost::testing_support {

// The pages (.htm, .html) of ../shared/corpus, sorted; none where the corpus is absent. The
// environment variable VEILPOST_CORPUS names another folder (a checkout that does not sit
// beside the corpus).
inline std::vector<std::filesystem::path> corpusPages() {
    namespace fs = std::filesystem;
    std::vector<fs::path> pages;
    const char* named = std::getenv("VEILPOST_CORPUS");
    const fs::path folder = named && *named ? fs::path(named) : fs::path(VEILPOST_CORPUS);
    std::error_code error;
    if (!fs::is_directory(folder, error)) return pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || ext == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace veilpost::testing_support
