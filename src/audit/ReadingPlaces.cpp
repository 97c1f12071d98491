#include "audit/ReadingPlaces.h"

#include "audit/HarvestedAddresses.h"
#include "audit/SourceMappedText.h"
#include "codec/CaseFold.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "html/BrowserLinks.h"
#include "html/LinkScheme.h"
#include "search/AddressLead.h"

#include <algorithm>

namespace veilpost {

namespace {

template <typename T> const T* holding(const std::vector<T>& sorted, std::size_t pos) {
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), pos,
                                     [](std::size_t p, const T& item) { return p < item.begin; });
    if (it == sorted.begin()) return nullptr;
    const T& item = *std::prev(it);
    return pos < item.end ? &item : nullptr;
}

bool isLinkAttribute(const HtmlTag& tag, const HtmlAttribute& attribute) {
    if (tag.name == "a" || tag.name == "area" || tag.name == "link")
        return attribute.name == "href";
    return tag.name == "form" && attribute.name == "action";
}

} // namespace

ReadingPlaces::ReadingPlaces(std::string_view page, const HtmlTokens& tokens)
    : m_page(page), m_tokens(tokens) {
}

const HtmlSpan* ReadingPlaces::rawContentAt(std::size_t pos) const {
    return holding(m_tokens.rawContents, pos);
}

bool ReadingPlaces::inComment(std::size_t pos) const {
    return holding(m_tokens.comments, pos) != nullptr;
}

const HtmlTag* ReadingPlaces::tagAt(std::size_t pos) const {
    return holding(m_tokens.tags, pos);
}

std::optional<AuditReason> ReadingPlaces::rawContentReason(const HtmlSpan& content) const {
    if (content.element == "script") {
        const HtmlAttribute* type = m_tokens.tags[content.startTag].attribute("type");
        if (type && equalsIgnoreCase(trimmedLinkValue(decodeReferences(
                                         type->value(m_page), ReadingContext::AttributeValue)),
                                     "application/ld+json"))
            return AuditReason::JsonLd;
        return AuditReason::Script;
    }
    if (content.element == "style") return AuditReason::Style;
    if (content.element == "xmp" || content.element == "plaintext") return AuditReason::LiteralText;
    return std::nullopt;
}

AuditReason ReadingPlaces::attributeReason(const HtmlTag& tag, const HtmlAttribute& attribute,
                                           std::string_view decodedValue, std::size_t pos) {
    if (isLinkAttribute(tag, attribute) && isMailtoTarget(trimmedLinkValue(decodedValue))) {
        // The anchor scan's targets as a scramble rewrites them, already scrambled or not.
        if (!m_classicReach)
            m_classicReach.emplace(m_page, [](std::string_view target) {
                return isMailtoTarget(
                    trimmedLinkValue(decodeReferences(target, ReadingContext::AttributeValue)));
            });
        return m_classicReach->reaches(pos) ? AuditReason::LinkNotProtected
                                            : AuditReason::LinkShapeNotProtected;
    }
    if (attribute.name == "value") return AuditReason::FormValue;
    return AuditReason::AttributeValue;
}

void ReadingPlaces::textReason(std::size_t addressBegin, AuditFinding& finding) const {
    // Where the plain-text pass's address begins: the characters it takes before, up to the
    // last reference.
    std::size_t start = addressBegin;
    while (start > 0) {
        const std::size_t prev = previousCharStart(m_page, start);
        if (!isPassAddressChar(decodeUtf8At(m_page, prev).codePoint)) break;
        start = prev;
    }
    for (std::size_t amp = m_page.find('&', start); amp < addressBegin;
         amp = m_page.find('&', amp + 1))
        if (const auto reference = htmlReferenceAt(m_page, amp)) {
            amp += reference->length - 1;
            if (amp < addressBegin) start = amp + 1;
        }
    finding.character.clear();
    if (start == 0) {
        finding.reason = AuditReason::TextAfterCharacterNotProtected;
        return;
    }
    const std::size_t before = previousCharStart(m_page, start);
    if (before >= 6 && equalsIgnoreCase(m_page.substr(before - 6, 6), "value=")) {
        finding.reason = AuditReason::FormValue;
        return;
    }
    const auto reference = htmlReferenceEndingAt(m_page, start);
    const bool afterLead =
        reference ? reference->second == 0 && isAddressLeadCharacter(reference->character)
                  : isAddressLeadCharacter(decodeUtf8At(m_page, before).codePoint);
    if (afterLead) {
        finding.reason = AuditReason::TextNotProtected;
        return;
    }
    finding.reason = AuditReason::TextAfterCharacterNotProtected;
    // After "&lt;" the user sees the reference in the source.
    const std::size_t characterBegin = reference ? start - reference->length : before;
    finding.character = std::string(m_page.substr(characterBegin, start - characterBegin));
}

} // namespace veilpost
