#pragma once

#include "search/TextSearch.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace veilpost {

// The contents of a page's <script>, <style>, <xmp> and <plaintext> elements. A browser does
// not read character references there, so text inside must never be scrambled or descrambled:
// a script that builds a "mailto:" link from a string would otherwise send "&#97;..." to the
// mail program, and <xmp> would show the references themselves. A script ends where a browser
// ends it (see scriptContentEnd); <plaintext> runs to the end of the page.
class RawTextRanges {
public:
    explicit RawTextRanges(std::string_view pageText);

    // True when byte `pos` lies inside the content of one of those elements.
    [[nodiscard]] bool contains(std::size_t pos) const;

    // True when the stretch [begin, end) overlaps one of the marks that decided the ranges: a
    // comment's "<!--" or "-->", or the "<script" or "</style" (and the character after it) of
    // a start or end tag of those elements. A change to the text anywhere else leaves the ranges as
    // they are.
    [[nodiscard]] bool touchesMarks(std::size_t begin, std::size_t end) const;

    // The stretch [begin, end) without the marks that reach into it: it begins after every mark
    // that reaches into its start and ends where the next mark begins. Changing only that part
    // leaves the ranges as they are. Both ends are equal when nothing is left.
    [[nodiscard]] std::pair<std::size_t, std::size_t> withoutMarks(std::size_t begin,
                                                                   std::size_t end) const;

private:
    struct Range {
        std::size_t begin, end;
    };
    std::vector<Range> m_ranges;
    std::vector<Range> m_marks; // in text order
};

// A match filter (for replaceAllIgnoreCase) that keeps only matches outside scripts and style
// sheets. The page is scanned for them only when the first match turns up.
[[nodiscard]] MatchFilter outsideRawText();

} // namespace veilpost
