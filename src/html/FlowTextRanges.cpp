#include "html/FlowTextRanges.h"

#include "html/HtmlTokenizer.h"

#include <algorithm>

namespace veilpost {

namespace {

bool isSelfClosing(std::string_view page, const HtmlTag& tag) {
    return tag.end >= 2 && page[tag.end - 2] == '/';
}

// Whether the end of an element named `name` closes the element `open` began: its own end tag,
// or for an option the next choice or the end of the list.
bool closes(const HtmlTag& tag, std::string_view open) {
    if (open == "option") {
        if (!tag.endTag) return tag.name == "option" || tag.name == "optgroup";
        return tag.name == "option" || tag.name == "select" || tag.name == "datalist";
    }
    return tag.endTag && tag.name == open;
}

} // namespace

FlowTextRanges::FlowTextRanges(std::string_view page) : FlowTextRanges(page, TokenizeHtml(page)) {
}

FlowTextRanges::FlowTextRanges(std::string_view page, const HtmlTokens& tokens) {
    std::vector<Range> excluded;
    excluded.reserve(tokens.tags.size() + tokens.comments.size() + tokens.rawContents.size());
    for (const HtmlSpan& comment : tokens.comments)
        excluded.push_back({comment.begin, comment.end});
    for (const HtmlSpan& raw : tokens.rawContents)
        excluded.push_back({raw.begin, raw.end});
    // Elements whose content is no flow text: from their start tag to the tag that closes them
    // (nested ones of the same name counted), or the end of the page.
    std::string_view open;
    std::size_t openBegin = 0, depth = 0;
    for (const HtmlTag& tag : tokens.tags) {
        excluded.push_back({tag.begin, tag.end});
        const bool start = !tag.endTag && !isSelfClosing(page, tag);
        if (!open.empty()) {
            if (start && tag.name == open && open != "option") {
                ++depth;
                continue;
            }
            if (!closes(tag, open) || --depth > 0) continue;
            excluded.push_back({openBegin, tag.end});
            open = {};
        }
        if (!start) continue;
        for (std::string_view name : {"select", "datalist", "option", "svg", "math"})
            if (tag.name == name) {
                open = name;
                openBegin = tag.begin;
                depth = 1;
            }
    }
    if (!open.empty()) excluded.push_back({openBegin, page.size()});
    std::sort(excluded.begin(), excluded.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    for (const Range& range : excluded) {
        if (!m_excluded.empty() && range.begin <= m_excluded.back().end)
            m_excluded.back().end = std::max(m_excluded.back().end, range.end);
        else
            m_excluded.push_back(range);
    }
}

bool FlowTextRanges::contains(std::size_t pos, std::size_t end) const {
    // The first excluded range that ends after pos must begin at or after end.
    const auto next = std::upper_bound(m_excluded.begin(), m_excluded.end(), pos,
                                       [](std::size_t p, const Range& r) { return p < r.end; });
    return next == m_excluded.end() || next->begin >= end;
}

} // namespace veilpost
