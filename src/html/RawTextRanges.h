#pragma once

#include "search/TextSearch.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace veilpost {

// The contents of a page's <script> and <style> elements. A browser does not read character
// references there, so text inside must never be scrambled or descrambled: a script that
// builds a "mailto:" link from a string would otherwise send "&#97;..." to the mail program.
class RawTextRanges {
public:
    explicit RawTextRanges(std::string_view pageText);

    // True when byte `pos` lies inside the content of a script or style element.
    [[nodiscard]] bool contains(std::size_t pos) const;

private:
    struct Range {
        std::size_t begin, end;
    };
    std::vector<Range> m_ranges;
};

// A match filter (for replaceAllIgnoreCase) that keeps only matches outside scripts and style
// sheets. The page is scanned for them only when the first match turns up.
[[nodiscard]] MatchFilter outsideRawText();

} // namespace veilpost
