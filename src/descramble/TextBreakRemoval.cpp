/*
 * Removes the breaks that split an address before its "@", in two stages. A plain text search
 * first gathers candidates by their neighbours, and the page is tokenized only when there are
 * some. Candidates that prove to be real tags are then skipped while the rest is copied to a new
 * string.
 */
#include "descramble/TextBreakRemoval.h"

#include "codec/Ascii.h"
#include "codec/HtmlReferences.h"
#include "html/HtmlTokenizer.h"
#include "html/TextBreak.h"
#include "search/TextSearch.h"

#include <algorithm>
#include <vector>

namespace veilpost {

namespace {

bool atSignAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return false;
    if (text[pos] == '@') return true;
    const auto reference = htmlReferenceAt(text, pos);
    // A reference that stands for two characters is no "@", even if its first one is.
    return reference && reference->character == '@' && reference->second == 0;
}

// The end of an address's part before its "@": a letter, digit, ".", "-", "_", "+", a byte of
// a character beyond ASCII, or a reference.
bool addressPartEndsAt(std::string_view text, std::size_t end) {
    if (end == 0) return false;
    const char c = text[end - 1];
    // A ";" counts only as the end of a reference: "a&#98;" passes, "a;" does not.
    if (c == ';') return htmlReferenceEndingAt(text, end).has_value();
    return isAsciiAlphanumeric(c) || c == '.' || c == '-' || c == '_' || c == '+' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool tagAt(const std::vector<HtmlTag>& tags, std::size_t begin, bool endTag) {
    // The binary search relies on the tags being in order of their begin.
    const auto found =
        std::lower_bound(tags.begin(), tags.end(), begin,
                         [](const HtmlTag& tag, std::size_t pos) { return tag.begin < pos; });
    return found != tags.end() && found->begin == begin && found->name == "span" &&
           found->endTag == endTag;
}

} // namespace

std::size_t RemoveTextBreaks(std::string& pageText) {
    const std::string_view text = pageText;
    std::vector<std::size_t> candidates;
    // Two breaks in a row both stay: the first has no "@" after it, the second has ">" before it.
    for (std::size_t p = findExact(text, kTextBreak); p != std::string_view::npos;
         p = findExact(text, kTextBreak, p + kTextBreak.size()))
        if (addressPartEndsAt(text, p) && atSignAt(text, p + kTextBreak.size()))
            candidates.push_back(p);
    if (candidates.empty()) return 0;
    // Read as a browser reads the page: only a real pair of tags is a break.
    const HtmlTokens tokens = TokenizeHtml(text);
    constexpr std::size_t kEndTag = std::string_view("</span>").size();
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0, removed = 0;
    for (const std::size_t p : candidates) {
        // "</span>" has 7 characters, so the end tag must begin 7 before the end of the break.
        if (!tagAt(tokens.tags, p, false) ||
            !tagAt(tokens.tags, p + kTextBreak.size() - kEndTag, true))
            continue;
        out.append(text, copied, p - copied);
        copied = p + kTextBreak.size();
        ++removed;
    }
    if (removed == 0) return 0;
    out.append(text, copied, std::string_view::npos);
    // text views pageText, so this must follow the last append.
    pageText = std::move(out);
    return removed;
}

} // namespace veilpost
