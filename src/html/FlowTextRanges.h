#pragma once

#include "html/HtmlTokenizer.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace veilpost {

// The stretches of a page that a browser reads as the text of ordinary elements, where an
// element such as a <span> can be put in without changing how anything around it is read:
// everything but tags, comments, the content of elements read as text (script, style, title,
// textarea, xmp, iframe, noembed, noframes, plaintext), and the content of select, datalist and
// option (whose text is a choice's label) and of svg and math (where a <span> would end the
// drawing or formula).
class FlowTextRanges {
public:
    explicit FlowTextRanges(std::string_view pageText);
    // The same, from the page's tokens (TokenizeHtml of it).
    FlowTextRanges(std::string_view pageText, const HtmlTokens& tokens);

    // True when an element can be put in right before byte `pos`, and so can the text from
    // `pos` up to `end` stay where it is read as text: both lie in one such stretch.
    [[nodiscard]] bool contains(std::size_t pos, std::size_t end) const;

private:
    struct Range {
        std::size_t begin, end;
    };
    std::vector<Range> m_excluded; // sorted, none overlapping
};

} // namespace veilpost
