#include "scramble/BrowserLinkScramble.h"

#include "codec/CharacterReferences.h"
#include "codec/Utf8.h"
#include "html/BrowserLinks.h"
#include "html/HrefRewrite.h"
#include "html/RawTextRanges.h"
#include "search/TextSearch.h"

namespace veilpost {

namespace {

bool treats(TagFilter filter, bool mailto, bool web) {
    switch (filter) {
    case TagFilter::Urls:
        return web;
    case TagFilter::Both:
        return web || mailto;
    case TagFilter::Email:
        return mailto;
    case TagFilter::None:
        break;
    }
    return false;
}

} // namespace

bool ScrambleBrowserLinks(std::string& pageText, std::string_view fileName, std::string_view path,
                          const LinkRewriteOptions& options, ScrambleRandom& random,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics) {
    const auto scramble = [&](std::string_view text) {
        return ScrambleKeepingReferences(text, options.method, random);
    };
    // A link a browser follows is protected; the same href="..." elsewhere (an example in the
    // text) is shown, and must show what it showed.
    const auto scrambleLink = [&](std::string_view text) {
        return scramble(protectedLinkText(text, options));
    };
    std::vector<std::string> treated, webAddresses;
    const std::vector<BrowserLink> links = FindBrowserLinks(pageText);
    const auto rewritten = rewriteLinkValues(
        pageText, links, [&](const BrowserLink& link) -> std::optional<std::string> {
            const std::string value(link.value(pageText));
            const std::string_view target = trimmedLinkValue(value);
            const bool awaitsProtection = awaitsLinkProtection(target, options);
            if (target.substr(0, 2) == "&#" && !awaitsProtection) {
                records.push_back({RecordKind::AlreadyScrambledLink, std::string(fileName),
                                   std::string(path), value});
                ++statistics.alreadyScrambledTags;
                return std::nullopt;
            }
            // As the anchor scan's rewrite: a target with a byte that is no UTF-8 stays.
            if (options.filter == TagFilter::None || holdsIllFormedUtf8(target))
                return std::nullopt;
            const bool mailto = awaitsProtection || isMailtoTarget(target);
            const bool web = !awaitsProtection && isWebTarget(target, options);
            if (!treats(options.filter, mailto, web)) {
                ++statistics.otherTags;
                return std::nullopt;
            }
            records.push_back({RecordKind::RewrittenLink, std::string(fileName), std::string(path),
                               value,
                               ScrambleKeepingReferences(
                                   linkDisplayText(protectedLinkText(target, options), options),
                                   options.method, random)});
            ++statistics.replacedTags;
            treated.push_back(value);
            if (web && options.includeText && options.filter != TagFilter::Email)
                webAddresses.emplace_back(target);
            return scrambleLink(value);
        });
    // Like the anchor scan's rewrite, the same href="target" elsewhere too (an example in the
    // text, a tag the tokenizer does not read as a link), so that no link is ever reached
    // less than without allLinks.
    for (const std::string& target : treated)
        rewriteHrefValues(pageText, target, scramble);
    // A web address in the text may stand in an attribute value or in the text.
    const auto scrambleAnywhere = [&](std::string_view text) {
        return ScrambleKeepingReferences(text, options.method, random,
                                         ReferenceContext::AttributeOrText);
    };
    for (const std::string& address : webAddresses) {
        replaceAllIgnoreCase(pageText, CaseInsensitivePattern(address), scrambleAnywhere,
                             outsideRawText());
        ++statistics.replacedTexts;
    }
    return !rewritten.empty() || !webAddresses.empty();
}

} // namespace veilpost
