/*
 * Works out, for an address found at a page offset or in an attribute value, which audit reason
 * its place gives it. The offset look-ups are binary searches over the tokenizer's sorted lists,
 * and the reason methods rest on the tag, the raw element or the characters around the address.
 * Two costly results are made on first use and kept for the object's life: the anchor scan's
 * mailto: targets and the flow text ranges. Both are filled without a lock, so one object serves
 * one thread at a time.
 */
#include "audit/ReadingPlaces.h"

#include "audit/HarvestedAddresses.h"
#include "audit/SourceMappedText.h"
#include "codec/CaseFold.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "html/AnchorScanner.h"
#include "html/BrowserLinks.h"
#include "html/HtmlText.h"
#include "html/LinkScheme.h"
#include "search/AddressLead.h"

#include <algorithm>

namespace veilpost {

namespace {

// The items must be sorted by `begin` and must not overlap, as only the last one that begins at or
// before `pos` is tested. With spans [10,20) and [30,40), 15 gives the first, while 20 and 25 give
// null because `end` is exclusive.
template <typename T> const T* holding(const std::vector<T>& sorted, std::size_t pos) {
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), pos,
                                     [](std::size_t p, const T& item) { return p < item.begin; });
    if (it == sorted.begin()) return nullptr;
    const T& item = *std::prev(it);
    return pos < item.end ? &item : nullptr;
}

// The names are compared exactly, so the tokens must carry them in lower case.
bool isLinkAttribute(const HtmlTag& tag, const HtmlAttribute& attribute) {
    if (tag.name == "a" || tag.name == "area" || tag.name == "link")
        return attribute.name == "href";
    return tag.name == "form" && attribute.name == "action";
}

// A key under which texts that equalsIgnoreCase takes for equal are equal.
std::string caseFolded(std::string_view text) {
    // Advances by the length each decoded character reports, so folding works on whole characters
    // and not on bytes.
    std::string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const DecodedChar c = decodeUtf8At(text, i);
        appendUtf8(key, foldCase(c.codePoint));
        i += c.length;
    }
    return key;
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
        // `startTag` is an index into the same token list, so `content` must come from the tokens
        // this object was built with.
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
                                           std::string_view decodedValue) {
    if (isLinkAttribute(tag, attribute) && isMailtoTarget(trimmedLinkValue(decodedValue))) {
        return reachedByAnchorScan(attribute) ? AuditReason::LinkNotProtected
                                              : AuditReason::LinkShapeNotProtected;
    }
    if (attribute.name == "value") return AuditReason::FormValue;
    return AuditReason::AttributeValue;
}

bool ReadingPlaces::reachedByAnchorScan(const HtmlAttribute& attribute) {
    // As rewriteHrefValues finds a target: right after "href=\"" and before the closing quote,
    // or right after "href=" and before a blank or ">".
    const std::string_view value = attribute.value(m_page);
    // In href="mailto:..." with "=" at 4, the quote is at 5 and the value at 6, which is equals +
    // 2. A blank after "=" moves the value on and a single quote fails both tests, so such links
    // count as not reached.
    const bool quoted = attribute.quote == '"' && attribute.valueBegin == attribute.equals + 2;
    const bool unquoted = attribute.quote == 0 && attribute.valueBegin == attribute.equals + 1 &&
                          isUnquotedValue(value);
    if (attribute.name != "href" || attribute.nameEnd != attribute.equals || !(quoted || unquoted))
        return false;
    if (!m_anchorTargets) {
        // One look-up per link instead of a rewrite of the page per target.
        m_anchorTargets.emplace();
        for (const std::string& target : FindAnchorTags(m_page)) {
            if (!isMailtoTarget(
                    trimmedLinkValue(decodeReferences(target, ReadingContext::AttributeValue))))
                continue;
            // Targets are stored as the page writes them, references included, because the value
            // is looked up undecoded below. Decoding above only tells which targets are mailto:
            // ones. Both sides must go through caseFolded, or letter case would break the match.
            m_anchorTargets->quoted.insert(caseFolded(target));
            const std::string_view bare = withoutTrailingBlanks(target);
            if (isUnquotedValue(bare)) m_anchorTargets->unquoted.insert(caseFolded(bare));
        }
    }
    return (quoted ? m_anchorTargets->quoted : m_anchorTargets->unquoted)
        .contains(caseFolded(value));
}

void ReadingPlaces::textReason(std::size_t addressBegin, AuditFinding& finding) const {
    if (!m_flowText) m_flowText.emplace(m_page, m_tokens);
    // The first byte of the address alone decides whether it stands in flow text.
    if (!m_flowText->contains(addressBegin, addressBegin + 1)) {
        finding.character.clear();
        finding.reason = AuditReason::TextWithoutBreakPlace;
        return;
    }
    // Where the plain-text pass's address begins: the characters it takes before, up to the
    // last reference.
    std::size_t start = addressBegin;
    while (start > 0) {
        const std::size_t prev = previousCharStart(m_page, start);
        if (!isPassAddressChar(decodeUtf8At(m_page, prev).codePoint)) break;
        start = prev;
    }
    // (Searched only up to the address: a page without "&" after it is not read to its end.)
    const std::string_view upToAddress = m_page.substr(0, addressBegin);
    for (std::size_t amp = upToAddress.find('&', start); amp != std::string_view::npos;
         amp = upToAddress.find('&', amp + 1))
        if (const auto reference = htmlReferenceAt(m_page, amp)) {
            amp += reference->length - 1;
            if (amp < addressBegin) start = amp + 1;
        }
    finding.character.clear();
    if (start == 0) {
        finding.reason = AuditReason::TextAfterCharacterNotProtected;
        return;
    }
    // `start` is above 0 here, so there is a character before it to judge.
    const std::size_t before = previousCharStart(m_page, start);
    if (before >= 6 && equalsIgnoreCase(m_page.substr(before - 6, 6), "value=")) {
        finding.reason = AuditReason::FormValue;
        return;
    }
    // A reference that decodes to two characters never counts as a lead. Without a reference, the
    // plain character before `start` is judged.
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
