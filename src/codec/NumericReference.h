#pragma once

#include "codec/Charset.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veilpost {

// A numeric reference as the descramble writes and reads it: "&#digits;" or "&#xhex;" with a
// lower-case "x" and its ";".
struct NumericReference {
    std::uint32_t code; // 0xFFFFFFFF beyond U+10FFFF
    std::size_t length;
};

// The numeric reference that begins at `pos`, if a complete one does.
[[nodiscard]] std::optional<NumericReference> strictNumericReferenceAt(std::string_view text,
                                                                       std::size_t pos);

// The character that the code of such a reference stands for (0 to 255 read through
// Windows-1252), or nothing where it must stay a reference whatever stands around it: a
// surrogate, a value beyond Unicode, a control character other than tab, line feed and
// carriage return, or a character outside `reach`.
[[nodiscard]] std::optional<char32_t> referenceCharacter(std::uint32_t code, CharsetReach reach);

// True for the characters of markup: < > & " '.
[[nodiscard]] constexpr bool isMarkupCharacter(char32_t c) {
    return c == '<' || c == '>' || c == '&' || c == '"' || c == '\'';
}

} // namespace veilpost
