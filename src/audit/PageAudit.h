#pragma once

#include "strings/StringTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Why an address is still readable, in terms of what a scramble with the default options
// (mailto: targets, plain text included) does with it.
enum class AuditReason {
    LinkNotScrambled,   // a mailto: link that a scramble rewrites
    TextNotScrambled,   // plain text that a scramble replaces
    Script,             // inside a script, left as it is
    JsonLd,             // inside JSON-LD structured data, left as it is
    Style,              // inside a style sheet, left as it is
    Comment,            // inside an HTML comment, where nothing replaces it
    AnchorLineBreak,    // <a + line break (or tab, "/"): only --all-links reaches the link
    BlanksAroundEquals, // href = "..."
    SingleQuoted,       // href='...'
    LinkElement,        // <link href>
    AreaElement,        // <area href>
    FormAction,         // <form action>
    OtherLinkShape,     // any other link that the anchor scan misses
    MailtoOnly,         // "mailto:" whose address is hidden or replaced, outside a treated link
    AfterCharacter,     // a plain address after a character that is no lead character
    PageStart,          // a plain address at the very start of the page
    FormValue,          // a plain address in value="..."
    NotUtf8,            // holds a byte that is no UTF-8: a scramble leaves it as it is
    LiteralText,        // inside <xmp> or <plaintext>, shown literally, left as it is
};

// One address (or "mailto:") that a harvester reading the page source finds.
struct AuditFinding {
    std::size_t offset = 0; // byte offset in the page text
    std::size_t line = 1;   // from 1, lines end at "\n"
    std::size_t column = 1; // from 1, counting characters
    std::string text;       // as the page writes it: "mailto:a@b.c", "a@b.c" or "mailto:"
    AuditReason reason = AuditReason::TextNotScrambled;
    std::string character{}; // AfterCharacter: the character before the address

    friend bool operator==(const AuditFinding&, const AuditFinding&) = default;
};

// Reads a page text (UTF-8) the way an address harvester does, as raw source with no
// character reference decoded, and lists every e-mail address and every "mailto:" that it
// can read, in page order, with the reason it is still there. An address that the page
// writes wholly or partly as character references counts as hidden; so does "logo@2x.png"
// and the like, whose "domain" ends in a file type. "mailto:" alone counts in a link, or
// before a scrambled address; elsewhere, and always in scripts and style sheets, it is only
// a word. An empty page gives an empty list. In a web archive (.mht) the HTML of each part is
// read as a browser reads it (quoted-printable undone), each finding placed where the archive
// writes it.
[[nodiscard]] std::vector<AuditFinding> AuditPage(std::string_view pageText);

// Where the advice to reach every link points: the command line's --all-links, or the
// desktop program's option.
enum class AuditAdvice { CommandLine, Window };

// The reason in words a user can act on: "inside a script: left as it is, browsers read
// scripts literally", "after '(': not one of the characters after which plain addresses are
// replaced".
[[nodiscard]] std::string auditReasonText(const AuditFinding& finding, const StringTable& strings,
                                          AuditAdvice advice);

// A short stable name of the reason for reports: "script", "after-character", ...
[[nodiscard]] const char* auditReasonName(AuditReason reason);

// True for the reasons that --all-links (or its option) takes away.
[[nodiscard]] bool reachedByAllLinks(AuditReason reason);

} // namespace veilpost
