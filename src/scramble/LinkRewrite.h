#pragma once

#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"
#include "html/LinkScheme.h"
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Which link targets a scramble treats.
enum class TagFilter {
    None,  // nothing is treated or counted
    Urls,  // targets beginning "http://"
    Both,  // "http://" and "mailto:"
    Email, // targets beginning "mailto:"
};

// Protection against harvesters that read a page through an HTML parser, which reads references
// as the browser does. Each is opt-in: without them a scramble writes what it always wrote.
struct ProtectionLevels {
    // A mailto: target's addresses are percent-encoded (percentEncodeMailtoAddresses) before
    // the target is scrambled: the mail program decodes them, such a harvester does not.
    bool links = false;
    // A plain-text address in the text of an ordinary element gets a hidden element before its
    // "@" (kTextBreak): the page's text as a parser joins it holds no address.
    bool text = false;
};

struct LinkRewriteOptions {
    TagFilter filter = TagFilter::Email;
    ScrambleMethod method = ScrambleMethod::Mixed;
    // Also scramble a treated web address wherever it stands in the page as plain text.
    bool includeText = true;
    // Treat "https://" targets like "http://" ones.
    bool httpsLikeHttp = false;
    // Find links as a browser does (ScrambleBrowserLinks) besides the anchor scan's own.
    bool allLinks = false;
    // Replace a plain-text e-mail address whatever stands before it, not only after a lead
    // character (AddressLeads::AnyCharacter of the address pass).
    bool allAddresses = false;
    ProtectionLevels protect{};
};

// True when the target begins with "http://" (any letter case), or "https://" where the options
// treat it like "http://". (isMailtoTarget stands in html/LinkScheme.h.)
[[nodiscard]] bool isWebTarget(std::string_view target, const LinkRewriteOptions& options);

// The part of a target that its record shows scrambled: under the Email filter the target without
// every exact "mailto:", under URLs without every exact "http://", under Both all of it.
[[nodiscard]] std::string linkDisplayText(std::string_view target,
                                          const LinkRewriteOptions& options);

// The text of a link target that a scramble turns into references: with the links protection a
// mailto: target with its addresses percent-encoded (one scrambled before read as characters
// first), otherwise the target as it is.
[[nodiscard]] std::string protectedLinkText(std::string_view target,
                                            const LinkRewriteOptions& options);

// True when a target that was scrambled before (it begins with "&#") is a mailto: target that
// the links protection, with a filter that treats mailto:, would still change: its addresses
// are not percent-encoded yet. It is then scrambled again, protected, rather than left alone
// as already scrambled, so that a page scrambled without the protection gets it too.
[[nodiscard]] bool awaitsLinkProtection(std::string_view target, const LinkRewriteOptions& options);

// Handles one link target of a page:
// - one beginning "&#" is already scrambled: a record, counted, the page untouched (unless it
//   awaits the links protection: then it is treated);
// - one the filter does not treat counts under other tags;
// - a treated one that stands in the page only where no rewrite goes (in scripts and style
//   sheets, or in no href shape the rewrite takes) is left alone: no record, no count;
// - any other treated one gets a record, and every href="target" (any letter case) and unquoted
//   href=target of the page outside scripts and style sheets is scrambled, keeping the references
//   that already stand in it and writing "href=" in lower case; each occurrence is scrambled from
//   its own text. With includeText, a web address is then also scrambled wherever else it stands in
//   the page (outside scripts and style sheets).
// Returns true when the target was treated (the page may have changed).
bool ProcessLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics);

} // namespace veilpost
