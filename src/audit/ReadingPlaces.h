#pragma once

#include "audit/PageAudit.h"
#include "html/FlowTextRanges.h"
#include "html/HtmlTokenizer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace veilpost {

// Where in a page stands an address that a reader decoding references finds, and the reason
// that place gives it: what hides it there, or why it stays by design.
class ReadingPlaces {
public:
    // `page` and `tokens` (its TokenizeHtml) must outlive the object.
    ReadingPlaces(std::string_view page, const HtmlTokens& tokens);

    // The raw content (script, style, title, ...) that holds page byte `pos`, or null.
    [[nodiscard]] const HtmlSpan* rawContentAt(std::size_t pos) const;

    // True when page byte `pos` lies in a comment.
    [[nodiscard]] bool inComment(std::size_t pos) const;

    // The tag that holds page byte `pos` (from its "<" to its ">"), or null.
    [[nodiscard]] const HtmlTag* tagAt(std::size_t pos) const;

    // The reason raw content gives what it holds: a script, JSON-LD, a style sheet, <xmp> or
    // <plaintext>; nothing for the rest (title, textarea, ...), which is text.
    [[nodiscard]] std::optional<AuditReason> rawContentReason(const HtmlSpan& content) const;

    // The reason of a finding in the value of `attribute` of the start tag `tag`, a value that
    // reads `decodedValue`: a mailto: link target (--protect links, with --all-links for a link
    // the anchor scan does not reach), a form field's value, or any other attribute value.
    [[nodiscard]] AuditReason attributeReason(const HtmlTag& tag, const HtmlAttribute& attribute,
                                              std::string_view decodedValue);

    // The reason of a finding in the text whose address (without "mailto:") begins at page byte
    // `addressBegin`: in text where the break of --protect text cannot stand (a title, a text
    // area, ...: see FlowTextRanges), or as the plain-text pass would take it, after a lead
    // character (--protect text), after another one or at the page start (with
    // --all-addresses, the character as the page writes it into finding.character), or in a
    // form field's value.
    void textReason(std::size_t addressBegin, AuditFinding& finding) const;

private:
    // Whether the anchor scan's link rewrite writes over this link value: a target that the
    // scan takes from an "<a " tag (a mailto: one once its references are decoded), written
    // href="target" or href=target, in any letter case, wherever it stands.
    [[nodiscard]] bool reachedByAnchorScan(const HtmlAttribute& attribute);

    std::string_view m_page;
    const HtmlTokens& m_tokens;
    // The anchor scan's mailto: targets, case folded: as written, and without the blanks the
    // scan leaves after an unquoted one. Made when a link first needs them.
    struct AnchorTargets {
        std::unordered_set<std::string> quoted, unquoted;
    };
    std::optional<AnchorTargets> m_anchorTargets;
    mutable std::optional<FlowTextRanges> m_flowText; // made when the text first needs it
};

} // namespace veilpost
