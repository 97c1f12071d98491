#pragma once

#include "codec/Charset.h"

#include <string>
#include <string_view>

namespace veilpost {

// Where descrambled text is written back, which decides the markup characters that may stand
// there as themselves.
enum class DescramblePlace {
    Text,         // page text, or text whose surroundings are not known: "&" only
    DoubleQuoted, // an attribute value in double quotes: also "'", "<" and ">"
    SingleQuoted, // an attribute value in single quotes: also '"', "<" and ">"
    Unquoted,     // an unquoted attribute value: "&" only
};

// The page text around the text that is descrambled.
struct DescrambleSurroundings {
    DescramblePlace place = DescramblePlace::Text;
    std::string_view before{}; // the page text right in front of it
    std::string_view after{};  // the page text right behind it
};

// Turns the numeric references of `text` back into characters so that a browser reads the
// result as it read the references, and nothing is lost: as DecodeReferencesLossless does
// (complete references only, within `reach`, no control characters), and besides
// - "&" only where what follows it cannot begin a reference ("a=1&#38;b=2" gives "a=1&b=2",
//   "&#38;lt;" stays; in an attribute value a name without ";" before a letter, digit or "="
//   is no reference, as in "&#38;param=1");
// - a quote only in a value of the other quote, "<" and ">" only in a quoted value;
// - no character that would join the text before it into a reference: after "&l" the "t" of
//   "&l&#116;;" stays a reference, and so do a letter, digit, "#", ";" or "=" after "&" and
//   letters, digits or "#" ("&amp&#61;" stays: "&amp=" in a value is text).
[[nodiscard]] std::string DescrambleReferences(std::string_view text, CharsetReach reach,
                                               const DescrambleSurroundings& surroundings = {});

} // namespace veilpost
