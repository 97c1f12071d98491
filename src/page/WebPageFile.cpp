/*
 * Judges a path by its text alone, without touching the disk: only the last dot of its last
 * component counts.
 */
#include "page/WebPageFile.h"

#include "codec/CaseFold.h"

#include <array>

namespace veilpost {

bool IsWebPageFile(std::string_view path) {
    // Cutting off the folders first keeps their dots out of it: "site.html/README" leaves
    // "README", which has no dot.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    static constexpr std::array<std::string_view, 4> kPageExtensions = {"htm", "html", "mht",
                                                                        "mhtml"};
    for (std::string_view page : kPageExtensions)
        if (extension.size() == page.size() && equalsIgnoreCase(extension, page)) return true;
    return false;
}

} // namespace veilpost
