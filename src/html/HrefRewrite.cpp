/*
 * Searches the page for one target and replaces the whole href= attribute around each accepted
 * occurrence. A hit must fit the text on both sides and lie outside the raw text ranges; one that
 * fails moves the search on by a single byte. The result grows in a separate string, and the page
 * is replaced only when something was rewritten.
 */
#include "html/HrefRewrite.h"

#include "codec/CaseFold.h"
#include "html/HtmlText.h"
#include "html/RawTextRanges.h"
#include "search/TextSearch.h"

#include <optional>

namespace veilpost {

std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view)>& transform) {
    // The lambda takes two arguments, so this picks the other overload rather than calling itself.
    return rewriteHrefValues(
        pageText, target, [&transform](std::string_view value, char) { return transform(value); });
}

std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view, char)>& transform) {
    // One pass over the occurrences of the target (without the blank the scanner may keep after
    // an unquoted one); each counts when it stands as href="target" or as an unquoted
    // href=target ended by a blank or ">". "href=" is written in lower case either way.
    constexpr std::string_view kHref = "href=";
    const std::string_view bare = withoutTrailingBlanks(target);
    const std::string_view tail = target.substr(bare.size());
    const bool unquotedPossible = isUnquotedValue(bare);
    if (bare.empty()) return 0;
    const CaseInsensitivePattern pattern{std::string(bare)};
    const std::string& text = pageText;
    PatternScanner scanner(pattern, text);
    std::optional<RawTextRanges> rawText; // looked for once a candidate turns up
    std::string out;
    std::size_t copied = 0, count = 0, from = 0;
    while (auto match = scanner.next(from)) {
        const std::size_t p = match->pos, end = p + match->length;
        // The first test keeps the subtraction from wrapping below zero; the second keeps a match
        // from reaching back into text already replaced.
        const auto hrefBefore = [&](std::size_t length) {
            return p >= length && p - length >= copied &&
                   equalsIgnoreCase(std::string_view(text).substr(p - length, kHref.size()), kHref);
        };
        std::size_t replaceFrom = 0, replaceTo = 0;
        bool quoted = false;
        // A quoted value must match the target with its trailing blanks. In <a href="T"> the
        // target T is found at 9, so 6 back gives 3 and the range to replace is 3 to 11, just past
        // the closing quote.
        if (hrefBefore(6) && text[p - 1] == '"' && text.compare(end, tail.size(), tail) == 0 &&
            end + tail.size() < text.size() && text[end + tail.size()] == '"') {
            replaceFrom = p - 6;
            replaceTo = end + tail.size() + 1;
            quoted = true;
        } else if (unquotedPossible && hrefBefore(5) &&
                   (end == text.size() || isHtmlSpace(text[end]) || text[end] == '>')) {
            replaceFrom = p - 5;
            replaceTo = end;
        } else {
            from = p + 1;
            continue;
        }
        if (!rawText) rawText.emplace(text);
        if (rawText->contains(p)) {
            from = p + 1;
            continue;
        }
        // The transform gets the page's own spelling, which may differ in case from the target,
        // and for a quoted value the trailing blanks too.
        const std::string replacement =
            quoted ? "href=\"" +
                         transform(std::string_view(text).substr(p, replaceTo - 1 - p), '"') + '"'
                   : std::string(kHref) + transform(std::string_view(text).substr(p, end - p), 0);
        if (count == 0) out.reserve(text.size() + text.size() / 2);
        out.append(text, copied, replaceFrom - copied);
        out += replacement;
        copied = from = replaceTo;
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, copied, std::string::npos);
    pageText = std::move(out);
    return count;
}

} // namespace veilpost
