/*
 * Descrambles link values in a page and logs the outcome for each link it handles. The callback
 * decides value by value whether to replace it, and a second pass over the changed page applies
 * the same decoding to href values that match the replaced ones.
 */
#include "descramble/BrowserLinkDescramble.h"

#include "descramble/Descrambler.h"
#include "html/BrowserLinks.h"
#include "html/HrefRewrite.h"

namespace veilpost {

bool DescrambleBrowserLinks(std::string& pageText, std::string_view fileName, std::string_view path,
                            CharsetReach reach, std::vector<ReplacementRecord>& records,
                            RunStatistics& statistics) {
    const std::vector<BrowserLink> links = FindBrowserLinks(pageText);
    std::vector<std::string> scrambled;
    const auto rewritten = rewriteLinkValues(
        pageText, links, [&](const BrowserLink& link) -> std::optional<std::string> {
            const std::string value(link.value(pageText));
            std::string decoded = descrambleLinkValue(value, link.quote, reach);
            // The quoting test needs the decoded text, so decoding comes first even for values
            // that are then left alone.
            if (trimmedLinkValue(value).substr(0, 2) != "&#" || !fitsQuoting(decoded, link.quote)) {
                records.push_back(
                    {RecordKind::OtherLink, std::string(fileName), std::string(path), value});
                ++statistics.otherTags;
                return std::nullopt;
            }
            records.push_back({RecordKind::DescrambledLink, std::string(fileName),
                               std::string(path), value, decoded});
            ++statistics.replacedTags;
            // Kept as it stood in the page, since the second pass looks for that spelling and not
            // for the decoded text.
            scrambled.push_back(value);
            return decoded;
        });
    // As the anchor scan's rewrite does: the same href="target" elsewhere too.
    std::size_t elsewhere = 0;
    // This pass adds no records and leaves the counters alone; its hits matter only for the return
    // value.
    for (const std::string& target : scrambled)
        elsewhere +=
            rewriteHrefValues(pageText, target, [reach](std::string_view value, char quote) {
                return descrambleLinkValue(value, quote, reach);
            });
    return !rewritten.empty() || elsewhere > 0;
}

} // namespace veilpost
