/*
 * Lists the addresses that can still be read in a page and gives each one a reason and a place.
 * AuditPage splits a web archive into its parts and hands each text to the reader asked for. The
 * raw reader is Auditor: it takes the harvested items in text order and tests each against the
 * link, raw-text and comment ranges worked out once in its constructor. The other two readers live
 * elsewhere, and their findings get line and column from placeFindings. The functions at the end
 * turn a reason into a sentence, a short name or a yes or no.
 */
#include "audit/PageAudit.h"

#include "audit/ClassicReach.h"
#include "audit/DecodedAudit.h"
#include "audit/HarvestedAddresses.h"
#include "audit/ParserAudit.h"
#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "html/BrowserLinks.h"
#include "html/HtmlTokenizer.h"
#include "html/LinkScheme.h"
#include "html/RawTextRanges.h"
#include "page/WebArchive.h"
#include "search/AddressLead.h"

#include <algorithm>

namespace veilpost {

namespace {

// The span of `spans` (sorted, not overlapping) that holds `pos`, or null.
const HtmlSpan* spanAt(const std::vector<HtmlSpan>& spans, std::size_t pos) {
    // Finds the first span that begins after pos. As the spans are sorted and do not overlap, only
    // the one before it can hold pos.
    const auto it = std::upper_bound(spans.begin(), spans.end(), pos,
                                     [](std::size_t p, const HtmlSpan& s) { return p < s.begin; });
    // No span begins at or before pos, which also covers an empty list; std::prev would step
    // before the start.
    if (it == spans.begin()) return nullptr;
    const HtmlSpan& span = *std::prev(it);
    // The end is exclusive, so a position right at span.end is outside.
    return pos < span.end ? &span : nullptr;
}

// The link whose attribute value holds pos, or null. Same search as spanAt, so links must be
// sorted by valueBegin with values that do not overlap. The pointer goes into the vector and holds
// only while that stays unchanged.
const BrowserLink* linkAt(const std::vector<BrowserLink>& links, std::size_t pos) {
    const auto it =
        std::upper_bound(links.begin(), links.end(), pos,
                         [](std::size_t p, const BrowserLink& l) { return p < l.valueBegin; });
    if (it == links.begin()) return nullptr;
    const BrowserLink& link = *std::prev(it);
    return pos < link.valueEnd ? &link : nullptr;
}

// Names one reason for a link of unusual shape, and the first test that fits wins. The element
// counts before the spelling, so a single-quoted link on an area element gives AreaElement. An
// anchor with a line break after its name and a single-quoted value gives AnchorLineBreak.
AuditReason linkShapeReason(const BrowserLink& link) {
    if (link.element == "link") return AuditReason::LinkElement;
    if (link.element == "area") return AuditReason::AreaElement;
    if (link.element == "form") return AuditReason::FormAction;
    if (link.afterName != ' ') return AuditReason::AnchorLineBreak;
    if (link.quote == '\'') return AuditReason::SingleQuoted;
    if (link.blanksAroundEquals) return AuditReason::BlanksAroundEquals;
    return AuditReason::OtherLinkShape;
}

// Audits one text as raw source. It keeps a view of the text, so the text must outlive the object.
class Auditor {
public:
    explicit Auditor(std::string_view text)
        : m_text(text), m_tokens(TokenizeHtml(text)), m_links(FindBrowserLinks(m_tokens, text)),
          m_rawText(text), m_classic(text) {}

    // Turns each item into a finding and keeps those that classify accepts. Line and column are
    // carried along from item to item, so the text before the last item is scanned once; this
    // relies on the items coming in text order.
    std::vector<AuditFinding> run() {
        std::vector<AuditFinding> findings;
        std::size_t line = 1, column = 1, scanned = 0;
        for (const HarvestedItem& item : findHarvestedItems(m_text, {.referencesHide = true})) {
            for (; scanned < item.begin; ++scanned) {
                if (m_text[scanned] == '\n') {
                    ++line;
                    column = 1;
                } else if ((static_cast<unsigned char>(m_text[scanned]) & 0xC0) != 0x80) {
                    ++column;
                }
            }
            AuditFinding finding{.offset = item.begin,
                                 .line = line,
                                 .column = column,
                                 .text =
                                     std::string(m_text.substr(item.begin, item.end - item.begin))};
            // A rejected item is dropped here, but the line and column reached so far still serve
            // the next one.
            if (classify(item, finding)) findings.push_back(std::move(finding));
        }
        return findings;
    }

private:
    // Gives the finding its reason; false for a "mailto:" alone that is no link's: in a script
    // or style sheet ('mailto:' + user, a[href^="mailto:"]), or a word in the text, without
    // a scrambled address right after it.
    bool classify(const HarvestedItem& item, AuditFinding& finding) const {
        // The checks below run from the most specific to the most general, and the first that
        // settles the item ends the search: treated link, other mailto link, raw text, plain text,
        // comment.
        const std::size_t pos = item.begin;
        // Link targets in scripts and style sheets stay as they are.
        if (m_classic.reaches(pos) && !m_rawText.contains(pos)) {
            finding.reason = AuditReason::LinkNotScrambled;
            return true;
        }
        // Only a value whose target is mailto counts as a link here. An address inside another
        // target, such as a query string, goes on to the plain-text checks.
        if (const BrowserLink* link = linkAt(m_links, pos);
            link && isMailtoTarget(trimmedLinkValue(link->value(m_text)))) {
            // The whole value is tested, so an ill-formed byte anywhere in the link decides the
            // reason, even outside the address.
            if (holdsIllFormedUtf8(link->value(m_text))) {
                finding.reason = AuditReason::NotUtf8;
                return true;
            }
            // The plain-text pass may still replace an address inside the link, but never
            // the "mailto:" before it.
            textReason(item, finding);
            // Any verdict but TextNotScrambled gives way to the shape of the link. The character
            // that textReason may have stored belongs to AfterCharacter alone, so it is cleared.
            if (finding.reason != AuditReason::TextNotScrambled) {
                finding.reason = linkShapeReason(*link);
                finding.character.clear();
            }
            return true;
        }
        // From here on raw is non-null only for script, style, xmp and plaintext. Other raw
        // contents are treated as ordinary text.
        const HtmlSpan* raw = spanAt(m_tokens.rawContents, pos);
        if (raw && raw->element != "script" && raw->element != "style" && raw->element != "xmp" &&
            raw->element != "plaintext")
            raw = nullptr;
        // For "mailto:" alone item.at is npos, so there is no "@" to search back from.
        const bool mailtoAlone = item.at == std::string_view::npos;
        // Outside a link, "mailto:" alone is only a word, unless a scrambled address follows.
        if (mailtoAlone && m_text.compare(item.end, 2, "&#") != 0) return false;
        // raw may be null here, when m_rawText covers a place that the tokenizer's spans do not;
        // rawReason accepts that. The reason is set even when the item is then dropped.
        if (m_rawText.contains(pos)) {
            finding.reason = rawReason(raw);
            return !mailtoAlone;
        }
        textReason(item, finding);
        // Returns before the raw and comment tests on purpose of order: an address that the
        // plain-text pass replaces keeps TextNotScrambled even inside a comment.
        if (finding.reason == AuditReason::TextNotScrambled) return true;
        if (raw) {
            finding.reason = rawReason(raw);
            finding.character.clear();
            return !mailtoAlone;
        }
        // A comment replaces the more detailed reasons, such as AfterCharacter or PageStart, and
        // the stored character goes with them.
        if (spanAt(m_tokens.comments, pos)) {
            finding.reason = AuditReason::Comment;
            finding.character.clear();
        }
        return true;
    }

    // Maps a raw element to its reason, with null counted as a script. The type must equal
    // "application/ld+json" as a whole, in any case; with a parameter after it the reason is
    // Script. Given the filter in classify, the last return stands for xmp and plaintext.
    AuditReason rawReason(const HtmlSpan* raw) const {
        if (raw == nullptr || raw->element == "script") {
            if (raw) {
                const HtmlAttribute* type = m_tokens.tags[raw->startTag].attribute("type");
                if (type &&
                    equalsIgnoreCase(trimmedLinkValue(type->value(m_text)), "application/ld+json"))
                    return AuditReason::JsonLd;
            }
            return AuditReason::Script;
        }
        if (raw->element == "style") return AuditReason::Style;
        return AuditReason::LiteralText;
    }

    // What the plain-text pass does with the address: it replaces it where it follows a lead
    // character, except in a form field's value; "mailto:" before it always stays.
    void textReason(const HarvestedItem& item, AuditFinding& finding) const {
        // This return also keeps "mailto:" alone, whose item.at is npos, away from the search
        // below.
        if (item.mailto) {
            finding.reason = AuditReason::MailtoOnly;
            return;
        }
        std::size_t start = item.at;
        while (start > 0) {
            const std::size_t prev = previousCharStart(m_text, start);
            if (!isPassAddressChar(decodeUtf8At(m_text, prev).codePoint)) break;
            start = prev;
        }
        // The pass's address begins after the last character reference before the "@".
        for (std::size_t amp = m_text.find('&', start); amp < item.at;
             amp = m_text.find('&', amp + 1))
            if (const auto reference = htmlReferenceAt(m_text, amp)) {
                amp += reference->length - 1;
                if (amp < item.at) start = amp + 1;
            }
        // Covers just the stretch from the pass's start to the end of the address; ill-formed
        // bytes elsewhere do not matter.
        if (holdsIllFormedUtf8(m_text.substr(start, item.end - start))) {
            finding.reason = AuditReason::NotUtf8;
            return;
        }
        // Nothing stands before the address, so there is no character to look at; the lines below
        // need start above 0.
        if (start == 0) {
            finding.reason = AuditReason::PageStart;
            return;
        }
        const std::size_t before = previousCharStart(m_text, start);
        if (before >= 6 && equalsIgnoreCase(m_text.substr(before - 6, 6), "value=")) {
            finding.reason = AuditReason::FormValue;
            return;
        }
        // A reference that ends right before the address counts as the character it stands for:
        // after "&lt;" the "<" is tested, not the ";". One that decodes to two code points is
        // never a lead.
        const auto reference = htmlReferenceEndingAt(m_text, start);
        const bool afterLead =
            reference ? reference->second == 0 && isAddressLeadCharacter(reference->character)
                      : isAddressLeadCharacter(decodeUtf8At(m_text, before).codePoint);
        if (afterLead) {
            finding.reason = AuditReason::TextNotScrambled;
            return;
        }
        finding.reason = AuditReason::AfterCharacter;
        // After "&lt;" the user sees the reference in the source, not its ";".
        std::size_t characterBegin = before;
        if (m_text[before] == ';') {
            const std::size_t amp = m_text.rfind('&', before);
            if (amp != std::string_view::npos && before - amp < 32 &&
                characterReferenceLength(m_text, amp) == start - amp)
                characterBegin = amp;
        }
        finding.character = std::string(m_text.substr(characterBegin, start - characterBegin));
    }

    // A view, not a copy; the offsets in the members below refer to it.
    std::string_view m_text;
    // Must be declared before m_links, which the constructor builds from it: members are
    // initialized in the order of declaration.
    HtmlTokens m_tokens;
    std::vector<BrowserLink> m_links;
    RawTextRanges m_rawText;
    ClassicReach m_classic;
};

// Replaces the first "%1" only, and returns the text unchanged if it has none. The argument is not
// searched again, so a "%1" inside it stays. The text comes by value, so the caller's string is
// not altered.
std::string withArgument(std::string text, std::string_view argument) {
    const std::size_t placeholder = text.find("%1");
    if (placeholder != std::string::npos) text.replace(placeholder, 2, argument);
    return text;
}

// Gives each finding (in page order) the line and column of its offset.
void placeFindings(std::string_view pageText, std::vector<AuditFinding>& findings) {
    // Counts as Auditor::run does, in one forward scan. The offsets must not go down, since an
    // earlier offset would get the place already reached, and none may exceed the length of the
    // text.
    std::size_t line = 1, column = 1, scanned = 0;
    for (AuditFinding& finding : findings) {
        for (; scanned < finding.offset; ++scanned) {
            if (pageText[scanned] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(pageText[scanned]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        finding.line = line;
        finding.column = column;
    }
}

// Reads one text that is already taken out of any archive. Offsets in the result are relative to
// that text, and the caller must still place the findings.
std::vector<AuditFinding> readPage(std::string_view pageText, AuditReader reader) {
    switch (reader) {
    case AuditReader::Raw:
        return Auditor(pageText).run();
    case AuditReader::Decoded:
        return AuditDecodedPage(pageText);
    case AuditReader::Parser:
        return AuditParsedPage(pageText);
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// What follows "%1" in a reason: the option that hides the address, on the command line or in
// the desktop program, with the one that reaches it where the default does not.
std::string protectAdvice(const StringTable& strings, AuditAdvice advice, int commandLine,
                          int option, int reachOption = 0) {
    // The command-line text is used as it is, and both option ids are ignored. For the window, a
    // reachOption of 0 means that one option is enough.
    if (advice == AuditAdvice::CommandLine) return strings.text(commandLine);
    if (reachOption == 0) return strings.format(str::AdviceTickOption, {strings.text(option)});
    return strings.format(str::AdviceTickTwoOptions,
                          {strings.text(option), strings.text(reachOption)});
}

} // namespace

std::vector<AuditFinding> AuditPage(std::string_view pageText) {
    return AuditPage(pageText, AuditReader::Raw);
}

// Decides between a plain page and a web archive, and gives findings whose offset, line and column
// refer to pageText in both cases.
std::vector<AuditFinding> AuditPage(std::string_view pageText, AuditReader reader) {
    if (pageText.empty()) return {};
    // No parts means that the text is read as one plain page.
    const std::vector<WebArchivePart> parts = readWebArchive(pageText);
    if (parts.empty()) {
        // The raw reader places its findings as it goes.
        if (reader == AuditReader::Raw) return Auditor(pageText).run();
        std::vector<AuditFinding> findings = readPage(pageText, reader);
        placeFindings(pageText, findings);
        return findings;
    }
    // A web archive: the HTML of each part as a browser reads it, each finding placed where
    // the archive writes it.
    std::vector<AuditFinding> findings;
    for (const WebArchivePart& part : parts)
        for (AuditFinding& finding : readPage(part.text, reader)) {
            // Must come before placeFindings, which counts in the archive's text and not in the
            // part's. It also overwrites the line and column that the raw reader counted within
            // the part.
            finding.offset = part.archiveOffset(finding.offset);
            findings.push_back(std::move(finding));
        }
    // Relies on the parts, and so the mapped offsets, following the order of the archive.
    placeFindings(pageText, findings);
    return findings;
}

const char* auditReaderName(AuditReader reader) {
    switch (reader) {
    case AuditReader::Raw:
        return "raw";
    case AuditReader::Decoded:
        return "decoded";
    case AuditReader::Parser:
        return "parser";
    }
    return "";
}

// Builds the sentence in one of three ways: a fixed text, a text whose "%1" takes the advice or
// the character, or a format filled by protectAdvice. The switch has no default, so a new reason
// needs its own case here and in auditReasonName, or it falls through to the empty result.
std::string auditReasonText(const AuditFinding& finding, const StringTable& strings,
                            AuditAdvice advice) {
    // Chosen once for all the link-shape cases below, which differ only in the sentence around it.
    const std::string& allLinks =
        strings.text(advice == AuditAdvice::CommandLine ? str::AdviceAllLinksCommandLine
                                                        : str::AdviceAllLinksWindow);
    switch (finding.reason) {
    case AuditReason::LinkNotScrambled:
        return strings.text(str::ReasonLinkNotScrambled);
    case AuditReason::TextNotScrambled:
        return strings.text(str::ReasonTextNotScrambled);
    case AuditReason::Script:
        return strings.text(str::ReasonScript);
    case AuditReason::JsonLd:
        return strings.text(str::ReasonJsonLd);
    case AuditReason::Style:
        return strings.text(str::ReasonStyle);
    case AuditReason::Comment:
        return strings.text(str::ReasonComment);
    case AuditReason::AnchorLineBreak:
        return withArgument(strings.text(str::ReasonAnchorLineBreak), allLinks);
    case AuditReason::BlanksAroundEquals:
        return withArgument(strings.text(str::ReasonBlanksAroundEquals), allLinks);
    case AuditReason::SingleQuoted:
        return withArgument(strings.text(str::ReasonSingleQuoted), allLinks);
    case AuditReason::LinkElement:
        return withArgument(strings.text(str::ReasonLinkElement), allLinks);
    case AuditReason::AreaElement:
        return withArgument(strings.text(str::ReasonAreaElement), allLinks);
    case AuditReason::FormAction:
        return withArgument(strings.text(str::ReasonFormAction), allLinks);
    case AuditReason::OtherLinkShape:
        return withArgument(strings.text(str::ReasonOtherLinkShape), allLinks);
    case AuditReason::MailtoOnly:
        return strings.text(str::ReasonMailtoOnly);
    case AuditReason::AfterCharacter:
        return withArgument(strings.text(str::ReasonAfterCharacter), finding.character);
    case AuditReason::PageStart:
        return strings.text(str::ReasonPageStart);
    case AuditReason::FormValue:
        return strings.text(str::ReasonFormValue);
    case AuditReason::NotUtf8:
        return strings.text(str::ReasonNotUtf8);
    case AuditReason::LiteralText:
        return strings.text(str::ReasonLiteralText);
    case AuditReason::LinkNotProtected:
        return strings.format(str::ReasonLinkNotProtected,
                              {protectAdvice(strings, advice, str::AdviceProtectLinksCommandLine,
                                             str::ProtectLinksOption)});
    // Uses the same sentence as LinkNotProtected, but the advice names two options, as protecting
    // links does not reach this shape by itself.
    case AuditReason::LinkShapeNotProtected:
        return strings.format(
            str::ReasonLinkNotProtected,
            {protectAdvice(strings, advice, str::AdviceProtectLinksAllLinksCommandLine,
                           str::ProtectLinksOption, str::AllLinksOption)});
    case AuditReason::TextNotProtected:
        return strings.format(str::ReasonTextNotProtected,
                              {protectAdvice(strings, advice, str::AdviceProtectTextCommandLine,
                                             str::ProtectTextOption)});
    case AuditReason::TextAfterCharacterNotProtected: {
        const std::string reach =
            protectAdvice(strings, advice, str::AdviceProtectTextAllAddressesCommandLine,
                          str::ProtectTextOption, str::AllAddressesOption);
        // An empty character marks an address at the page start, where no character can be quoted,
        // so it has a sentence of its own.
        if (finding.character.empty())
            return strings.format(str::ReasonTextAtPageStartNotProtected, {reach});
        return strings.format(str::ReasonTextAfterCharacterNotProtected,
                              {finding.character, reach});
    }
    // Gets the same advice as TextNotProtected; only the sentence around it differs.
    case AuditReason::JoinedText:
        return strings.format(str::ReasonJoinedText,
                              {protectAdvice(strings, advice, str::AdviceProtectTextCommandLine,
                                             str::ProtectTextOption)});
    case AuditReason::AttributeValue:
        return strings.text(str::ReasonAttributeValue);
    case AuditReason::TextWithoutBreakPlace:
        return strings.text(str::ReasonTextWithoutBreakPlace);
    }
    return {};
}

// Returns string literals, so the pointer stays valid for the whole run and must not be freed. The
// names do not depend on the string table. A value outside the enumeration gives an empty name,
// not null.
const char* auditReasonName(AuditReason reason) {
    switch (reason) {
    case AuditReason::LinkNotScrambled:
        return "link-not-scrambled";
    case AuditReason::TextNotScrambled:
        return "text-not-scrambled";
    case AuditReason::Script:
        return "script";
    case AuditReason::JsonLd:
        return "json-ld";
    case AuditReason::Style:
        return "style";
    case AuditReason::Comment:
        return "comment";
    case AuditReason::AnchorLineBreak:
        return "anchor-line-break";
    case AuditReason::BlanksAroundEquals:
        return "blanks-around-equals";
    case AuditReason::SingleQuoted:
        return "single-quoted";
    case AuditReason::LinkElement:
        return "link-element";
    case AuditReason::AreaElement:
        return "area-element";
    case AuditReason::FormAction:
        return "form-action";
    case AuditReason::OtherLinkShape:
        return "other-link-shape";
    case AuditReason::MailtoOnly:
        return "mailto-only";
    case AuditReason::AfterCharacter:
        return "after-character";
    case AuditReason::PageStart:
        return "page-start";
    case AuditReason::FormValue:
        return "form-value";
    case AuditReason::NotUtf8:
        return "not-utf-8";
    case AuditReason::LiteralText:
        return "literal-text";
    case AuditReason::LinkNotProtected:
        return "link-not-protected";
    case AuditReason::LinkShapeNotProtected:
        return "link-shape-not-protected";
    case AuditReason::TextNotProtected:
        return "text-not-protected";
    case AuditReason::TextAfterCharacterNotProtected:
        return "text-after-character-not-protected";
    case AuditReason::JoinedText:
        return "joined-text";
    case AuditReason::AttributeValue:
        return "attribute-value";
    case AuditReason::TextWithoutBreakPlace:
        return "text-without-break-place";
    }
    return "";
}

// The cases are exactly the reasons that linkShapeReason can return, so a shape added there
// belongs here too. LinkShapeNotProtected gives false. Because of the default, a reason left out
// gives false without notice.
bool reachedByAllLinks(AuditReason reason) {
    switch (reason) {
    case AuditReason::AnchorLineBreak:
    case AuditReason::BlanksAroundEquals:
    case AuditReason::SingleQuoted:
    case AuditReason::LinkElement:
    case AuditReason::AreaElement:
    case AuditReason::FormAction:
    case AuditReason::OtherLinkShape:
        return true;
    default:
        return false;
    }
}

} // namespace veilpost
