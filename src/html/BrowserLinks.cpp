/*
 * Finds the links of a page from its HTML tokens and rewrites their values by offset. Finding
 * records where each value begins and ends in the page text; rewriting uses those offsets to copy
 * the page around the new values. The offsets hold only for the text that was tokenized, so the
 * same page must go to both steps, and a changed page has to be searched again.
 */
#include "html/BrowserLinks.h"

#include "html/AnchorScanner.h"
#include "html/HtmlText.h"

#include <algorithm>

namespace veilpost {

namespace {

// The attribute that holds the link of a start tag with this name, or "".
std::string_view linkAttributeOf(std::string_view element) {
    if (element == "a" || element == "area" || element == "link") return "href";
    if (element == "form") return "action";
    return {};
}

} // namespace

std::vector<BrowserLink> FindBrowserLinks(const HtmlTokens& tokens, std::string_view page) {
    std::vector<BrowserLink> links;
    for (const HtmlTag& tag : tokens.tags) {
        if (tag.endTag) continue;
        const std::string_view attributeName = linkAttributeOf(tag.name);
        if (attributeName.empty()) continue;
        for (const HtmlAttribute& attribute : tag.attributes) {
            if (attribute.name != attributeName || !attribute.hasValue ||
                attribute.valueBegin == attribute.valueEnd)
                continue;
            const std::size_t nameEnd = tag.begin + 1 + tag.name.size();
            // Reading one byte past the "=" stays inside the page because the value is known not
            // to be empty here.
            links.push_back({
                .element = tag.name,
                .attribute = attribute.name,
                .tagBegin = tag.begin,
                .valueBegin = attribute.valueBegin,
                .valueEnd = attribute.valueEnd,
                .quote = attribute.quote,
                .blanksAroundEquals = attribute.equals != attribute.nameEnd ||
                                      isHtmlSpace(page[attribute.equals + 1]),
                .afterName = nameEnd < page.size() ? page[nameEnd] : ' ',
            });
        }
    }
    return links;
}

std::string_view trimmedLinkValue(std::string_view value) {
    while (!value.empty() && isHtmlSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isHtmlSpace(value.back()))
        value.remove_suffix(1);
    return value;
}

std::vector<BrowserLink> FindBrowserLinks(std::string_view page) {
    return FindBrowserLinks(TokenizeHtml(page), page);
}

std::vector<std::string> FindAnchorTagsOutsideTags(std::string_view page) {
    std::vector<std::size_t> tagStarts;
    // Tags come in page order, so the starts are already sorted, as the binary search below
    // requires.
    for (const HtmlTag& tag : TokenizeHtml(page).tags)
        if (!tag.endTag && tag.name == "a") tagStarts.push_back(tag.begin);
    std::vector<std::string> targets;
    for (AnchorTarget& anchor : FindAnchorTargets(page))
        if (!std::binary_search(tagStarts.begin(), tagStarts.end(), anchor.tagBegin))
            targets.push_back(std::move(anchor.target));
    return targets;
}

bool fitsQuoting(std::string_view value, char quote) {
    if (quote != 0) return value.find(quote) == std::string_view::npos;
    // Left empty, an unquoted value would let the next word of the tag be read as the link.
    if (value.empty()) return false;
    for (char c : value)
        if (isHtmlSpace(c) || c == '"' || c == '\'' || c == '<' || c == '=' || c == '>' || c == '`')
            return false;
    return true;
}

std::vector<BrowserLink> rewriteLinkValues(std::string& page, const std::vector<BrowserLink>& links,
                                           const LinkValueRewrite& rewrite) {
    std::vector<BrowserLink> rewritten;
    std::string out;
    std::size_t copied = 0;
    for (const BrowserLink& link : links) {
        // A value that begins before the end of the last replaced one, such as a rewritten link
        // listed twice, is passed over, as its bytes are already replaced.
        if (link.valueBegin < copied) continue;
        const std::optional<std::string> value = rewrite(link);
        if (!value || *value == link.value(page) || !fitsQuoting(*value, link.quote)) continue;
        if (rewritten.empty()) out.reserve(page.size() + page.size() / 4);
        // The page stays unchanged until the loop is done, so the offsets remain valid throughout.
        // For <a href="x"> with the value at 9 to 10 and the new value yy, this appends bytes 0 to
        // 8, then yy follows, and the tail "> is added after the loop.
        out.append(page, copied, link.valueBegin - copied);
        out += *value;
        copied = link.valueEnd;
        rewritten.push_back(link);
    }
    if (rewritten.empty()) return rewritten;
    out.append(page, copied, std::string::npos);
    page = std::move(out);
    return rewritten;
}

} // namespace veilpost
