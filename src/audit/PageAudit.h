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
    // What the readers that decode references read (AuditReader::Decoded and Parser):
    LinkNotProtected,               // a mailto: link target: --protect links hides it
    LinkShapeNotProtected,          // the same in a link only --all-links reaches
    TextNotProtected,               // an address in the text: --protect text hides it
    TextAfterCharacterNotProtected, // the same after a character that only --all-addresses
                                    // reaches, or at the page start (no character)
    JoinedText,                     // split over elements or comments, which a parser joins
    AttributeValue,                 // in an attribute value other than a link or a form value
    TextWithoutBreakPlace,          // in text where no element can stand (title, textarea, ...)
};

// How the harvester reads a page.
enum class AuditReader {
    Raw,     // the page source as it stands: references hide what they write
    Decoded, // the source with every character reference decoded (html.unescape)
    Parser,  // what an HTML parser gives: attribute values and the text, references decoded
};

// One address (or "mailto:") that a harvester reading the page finds, placed where it begins in
// the page source.
struct AuditFinding {
    std::size_t offset = 0; // byte offset in the page text
    std::size_t line = 1;   // from 1, lines end at "\n"
    std::size_t column = 1; // from 1, counting characters
    // As the harvester reads it: for the raw reader as the page writes it ("mailto:a@b.c",
    // "a@b.c" or "mailto:"), for the others with its references decoded.
    std::string text;
    AuditReason reason = AuditReason::TextNotScrambled;
    // AfterCharacter and TextAfterCharacterNotProtected: the character before the address as
    // the page writes it ("(", "&lt;")
    std::string character{};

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

// Reads a page text as `reader` does and lists what it reads, in page order. Raw is
// AuditPage(pageText). Decoded decodes every character reference of the page (named, legacy
// names without ";", decimal and hexadecimal, as html.unescape and entities.decodeHTML do),
// then looks for addresses as the raw reader does. Parser reads every attribute value as an
// HTML parser decodes it, and the page's text as a parser joins it: its text nodes run
// together with nothing between (hidden elements included, comments left out), references
// decoded; each script and style sheet is a text of its own, read as it stands. Neither reads
// "mailto:" alone, nor an address that a percent escape hides ("%61nn@b.de", as --protect
// links writes it): they do not percent-decode. A web archive is read part by part.
[[nodiscard]] std::vector<AuditFinding> AuditPage(std::string_view pageText, AuditReader reader);

// The short stable name of a reader, for reports: "raw", "decoded" or "parser".
[[nodiscard]] const char* auditReaderName(AuditReader reader);

// Where the advice points: the command line's options (--all-links, --protect links), or the
// desktop program's.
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
