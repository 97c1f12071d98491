#pragma once

#include "codec/Charset.h"
#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veilpost {

// Length of the complete character reference that starts at byte `pos`: "&name;",
// "&#digits;" or "&#xhex;" (either "x"), or 0 when none starts there.
[[nodiscard]] std::size_t characterReferenceLength(std::string_view text, std::size_t pos);

// Where a text that is scrambled stands. It decides how a browser reads a legacy named
// reference without ";" ("&copy"): in an attribute value only where no letter, digit or "="
// follows it ("&copy=1" is text there), in the page's text always.
enum class ReferenceContext {
    AttributeValue,
    AttributeOrText, // either: such a reference is kept with the character after it
};

// Scrambles `text` like ScrambleString, but every character reference that already stands in
// it is kept as written: "a?b=1&amp;c=2" keeps its "&amp;", which a browser reads as "&".
// Scrambling the reference itself would make the browser read "&amp;" literally. A reference
// without ";" counts as a browser reads it: "&#65" is kept, and so is "&copy" where `context`
// reads it as one (see ReferenceContext); the numbers of the scramble that follow it end it
// as the character after it did.
[[nodiscard]] std::string
ScrambleKeepingReferences(std::string_view text, ScrambleMethod method, ScrambleRandom& random,
                          ReferenceContext context = ReferenceContext::AttributeValue);
// ScrambleKeepingReferences of `text`, written to `out`, which has room for its length and
// 16 bytes more (it may write a few bytes beyond what it gives); returns the end of it.
char* scrambleKeepingReferencesTo(char* out, std::string_view text, ScrambleMethod method,
                                  ScrambleRandom& random,
                                  ReferenceContext context = ReferenceContext::AttributeValue);
// The length of ScrambleKeepingReferences(text, method, random), tossing the coin as it does.
[[nodiscard]] std::size_t
scrambledLengthKeepingReferences(std::string_view text, ScrambleMethod method,
                                 ScrambleRandom& random,
                                 ReferenceContext context = ReferenceContext::AttributeValue);

// Turns the numeric references of a page text back into characters without losing anything:
// only complete references ("&#digits;" or "&#xhex;", lower-case "x") are replaced, everything
// else stays as it stands ("Mail:&#109;&#97;" gives "Mail:ma"). Codes 0 to 255 read through
// Windows-1252, higher codes as Unicode code points. A reference stays as written when its
// character is markup (< > & " '), a control character other than tab, line feed and
// carriage return, outside what `reach` can hold, or would follow a literal "&" (it could
// form a new reference there) or, as a letter or digit, a number without ";" ("&#65&#49;"
// reads "A1", "&#651" would not).
[[nodiscard]] std::string DecodeReferencesLossless(std::string_view text, CharsetReach reach);

} // namespace veilpost
