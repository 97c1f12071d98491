/*
 * Cuts link targets out of a page by plain text search. The scan looks for "<a ", takes the text
 * up to the next ">" as the tag, finds "href=" in it and cuts the value with strLeft. The variant
 * that gives strings only runs this same scan and moves the targets out, so both agree in order
 * and content.
 */
#include "html/AnchorScanner.h"

#include "search/TextSearch.h"

namespace veilpost {

std::string_view strLeft(std::string_view sString, std::string_view vDelimiter) {
    const std::size_t hit = findExact(sString, vDelimiter);
    return hit == std::string_view::npos ? sString : sString.substr(0, hit + vDelimiter.size());
}

std::vector<std::string> FindAnchorTags(std::string_view text) {
    std::vector<std::string> targets;
    for (AnchorTarget& anchor : FindAnchorTargets(text))
        targets.push_back(std::move(anchor.target));
    return targets;
}

std::vector<AnchorTarget> FindAnchorTargets(std::string_view text) {
    static const CaseInsensitivePattern kAnchorStart("<a ");
    static const CaseInsensitivePattern kHref("href=");
    std::vector<AnchorTarget> targets;
    PatternScanner anchors(kAnchorStart, text);
    std::size_t from = 0;
    while (auto anchor = anchors.next(from)) {
        const std::size_t start = anchor->pos;
        const std::size_t close = text.find('>', start);
        // Without a ">" further on, no later anchor can close either.
        if (close == std::string_view::npos) break;
        const std::string_view candidate = text.substr(start, close - start);
        // A further "<" means this anchor lacks its own ">" and a later tag's was found.
        if (candidate.find('<', 1) != std::string_view::npos) {
            // One character on, not past the ">", so that an "<a " inside this candidate is still
            // tried: in <a <a href="T"> the second one gives T.
            from = start + 1;
            continue;
        }
        const std::string_view attributes = candidate.substr(anchor->length);
        const auto href = kHref.findIn(attributes);
        if (!href) {
            from = start + 1;
            continue;
        }
        std::string_view value = attributes.substr(href->pos + href->length);
        if (!value.empty() && value.front() == '"')
            value = strLeft(value.substr(1), "\"");
        else
            value = strLeft(value, " ");
        // strLeft keeps the delimiter, so the closing quote is still on the value here; href=""
        // ends up as an empty target, which is kept.
        if (!value.empty() && value.back() == '"') value.remove_suffix(1);
        targets.push_back({std::string(value), start});
        from = close;
    }
    return targets;
}

} // namespace veilpost
