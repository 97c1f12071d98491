#include "audit/DecodedAudit.h"

#include "audit/HarvestedAddresses.h"
#include "audit/ReadingPlaces.h"
#include "audit/SourceMappedText.h"
#include "codec/Utf8.h"
#include "html/LinkScheme.h"

#include <optional>

namespace veilpost {

namespace {

// The reason of a finding that begins at page byte `pos`, whose address (without "mailto:")
// begins at `addressBegin`.
AuditReason reasonAt(std::string_view page, ReadingPlaces& places, std::size_t pos,
                     std::size_t addressBegin, AuditFinding& finding) {
    if (const HtmlSpan* raw = places.rawContentAt(pos)) {
        if (const auto reason = places.rawContentReason(*raw)) return *reason;
    } else if (places.inComment(pos)) {
        return AuditReason::Comment;
    } else if (const HtmlTag* tag = places.tagAt(pos)) {
        if (!tag->endTag)
            for (const HtmlAttribute& attribute : tag->attributes)
                if (attribute.hasValue && attribute.valueBegin <= pos && pos < attribute.valueEnd)
                    return places.attributeReason(
                        *tag, attribute,
                        decodeReferences(attribute.value(page), ReadingContext::AttributeValue));
        return AuditReason::AttributeValue;
    }
    places.textReason(addressBegin, finding);
    return finding.reason;
}

} // namespace

std::vector<AuditFinding> AuditDecodedPage(std::string_view page) {
    // html.unescape reads the whole page as one text.
    SourceMappedText decoded(page);
    decoded.reserve(page.size());
    decoded.appendDecoded(0, page.size(), ReadingContext::Text);
    const std::string& text = decoded.text();
    std::vector<AuditFinding> findings;
    // The page's structure is read only for a page that has something to place.
    std::optional<HtmlTokens> tokens;
    std::optional<ReadingPlaces> places;
    for (const HarvestedItem& item : findHarvestedItems(text, {.percentEscapesHide = true})) {
        // "mailto:" alone hides nothing from a harvester that reads the address behind it.
        if (item.at == std::string_view::npos) continue;
        if (!places) {
            tokens = TokenizeHtml(page);
            places.emplace(page, *tokens);
        }
        AuditFinding finding{.offset = decoded.pageOffset(item.begin),
                             .text = text.substr(item.begin, item.end - item.begin)};
        const std::size_t addressBegin =
            decoded.pageOffset(item.mailto ? item.begin + kMailtoScheme.size() : item.begin);
        finding.reason = holdsIllFormedUtf8(finding.text)
                             ? AuditReason::NotUtf8
                             : reasonAt(page, *places, finding.offset, addressBegin, finding);
        findings.push_back(std::move(finding));
    }
    return findings;
}

} // namespace veilpost
