#pragma once

#include <string_view>

namespace veilpost {

// The character code that one piece of a reference list stands for, as DescrambleString cuts
// the list at every ";": every "&#" in the piece is deleted, then a leading lower-case "x"
// means hexadecimal (every further "x" is ignored), anything else is a decimal number with an
// optional sign and a fraction rounded half to even, blanks around it allowed. Gives -1 for a
// piece that is no number, a negative number or a code above 255: "109" and "&#x6D" give
// 109, "abc", "-3" and "&#8364" give -1.
[[nodiscard]] long descrambledPieceCode(std::string_view piece);

} // namespace veilpost
