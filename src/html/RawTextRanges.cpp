/*
 * Scans a page once from front to back and stores what it finds as byte offsets in two lists: the
 * raw contents, and the marks that decided where they lie. The queries binary-search these lists,
 * so they rely on the constructor appending in page order. The filter at the end keeps one such
 * scan for the matches it is asked about.
 */
#include "html/RawTextRanges.h"

#include "codec/CaseFold.h"
#include "html/HtmlTokenizer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace veilpost {

namespace {

bool isTagNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '>' || c == '/';
}

// The raw-text element whose start tag begins at `lt`, or "".
std::string_view rawTextElementAt(std::string_view text, std::size_t lt) {
    for (std::string_view name : {std::string_view("script"), std::string_view("style"),
                                  std::string_view("xmp"), std::string_view("plaintext")}) {
        const std::size_t end = lt + 1 + name.size();
        // A character that ends the name must follow, so "<styles>" starts nothing, and neither
        // does "<style" cut off at the page's end.
        if (end < text.size() && isTagNameEnd(text[end]) &&
            equalsIgnoreCase(text.substr(lt + 1, name.size()), name))
            return name;
    }
    return {};
}

// Position of the end tag "</name" at or after `from` (any case), or npos.
std::size_t findEndTag(std::string_view text, std::string_view name, std::size_t from) {
    for (std::size_t lt = text.find("</", from); lt != std::string_view::npos;
         lt = text.find("</", lt + 2)) {
        const std::size_t end = lt + 2 + name.size();
        if (end <= text.size() && equalsIgnoreCase(text.substr(lt + 2, name.size()), name) &&
            (end == text.size() || isTagNameEnd(text[end])))
            return lt;
    }
    return std::string_view::npos;
}

} // namespace

RawTextRanges::RawTextRanges(std::string_view text) {
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        if (text.compare(pos, 4, "<!--") == 0) {
            // A comment may mention "<script" without starting one.
            m_marks.push_back({pos, pos + 4});
            const std::size_t close = text.find("-->", pos + 4);
            // An unclosed comment stops the scan, so nothing after it counts as raw text.
            if (close == std::string_view::npos) break;
            m_marks.push_back({close, close + 3});
            pos = close + 3;
            continue;
        }
        const std::string_view name = rawTextElementAt(text, pos);
        if (name.empty()) {
            ++pos;
            continue;
        }
        // Covers the "<", the name and the character after it, since changing any of them could
        // undo the match: for "<xmp>" at 0 that is [0, 5).
        m_marks.push_back({pos, pos + name.size() + 2});
        const std::size_t tagEnd = text.find('>', pos);
        if (tagEnd == std::string_view::npos) break;
        // No end tag ends <plaintext>: the rest of the page is its text.
        std::size_t contentEnd = std::string_view::npos;
        if (name == "script") {
            contentEnd = scriptContentEnd(text, tagEnd + 1);
            // The page's length means that no end tag was found; as npos it adds no end mark
            // below.
            if (contentEnd == text.size()) contentEnd = std::string_view::npos;
        } else if (name != "plaintext") {
            contentEnd = findEndTag(text, name, tagEnd + 1);
        }
        const std::size_t end = contentEnd == std::string_view::npos ? text.size() : contentEnd;
        if (contentEnd != std::string_view::npos)
            m_marks.push_back({end, std::min(end + name.size() + 3, text.size())});
        m_ranges.push_back({tagEnd + 1, end});
        pos = end;
    }
}

bool RawTextRanges::contains(std::size_t pos) const {
    // Ranges are in order and don't overlap, so only the last one beginning at or before `pos` can
    // hold it.
    const auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), pos,
                                     [](std::size_t p, const Range& r) { return p < r.begin; });
    return it != m_ranges.begin() && pos < std::prev(it)->end;
}

bool RawTextRanges::touchesMarks(std::size_t begin, std::size_t end) const {
    // The first mark that ends after `begin`; marks never overlap, so they end in order.
    const auto it = std::upper_bound(m_marks.begin(), m_marks.end(), begin,
                                     [](std::size_t p, const Range& r) { return p < r.end; });
    return it != m_marks.end() && it->begin < end;
}

std::pair<std::size_t, std::size_t> RawTextRanges::withoutMarks(std::size_t begin,
                                                                std::size_t end) const {
    auto it = std::upper_bound(m_marks.begin(), m_marks.end(), begin,
                               [](std::size_t p, const Range& r) { return p < r.end; });
    // Marks may adjoin, as [0, 5) and [5, 11) do in "<xmp></xmp>", so one step may not be enough.
    for (; it != m_marks.end() && it->begin <= begin; ++it)
        begin = it->end;
    if (it != m_marks.end() && it->begin < end) end = it->begin;
    // Where marks cover the whole stretch, `begin` may have moved past `end`: with a mark [0, 5),
    // the stretch [0, 4) gives {4, 4}.
    return {std::min(begin, end), end};
}

// Copies of the lambda share one scan through the pointer. It is not redone for another text, so
// each page needs a filter of its own.
MatchFilter outsideRawText() {
    auto ranges = std::make_shared<std::optional<RawTextRanges>>();
    return [ranges](std::string_view text, TextMatch match) {
        if (!*ranges) ranges->emplace(text);
        return !(*ranges)->contains(match.pos);
    };
}

} // namespace veilpost
