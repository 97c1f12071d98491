#pragma once

namespace veilpost {

// How characters become references: "&#97;", "&#x61;", or a random choice per character.
enum class ScrambleMethod { Decimal = 1, Hexadecimal = 2, Mixed = 3 };

// The method for a number as the option buttons give it (index + 1). Anything that is not
// 1 or 2 counts as Mixed: above 3 as documented, and below 1 (no button selected) because
// encoding with no method at all would turn every character into the empty "&#;".
[[nodiscard]] constexpr ScrambleMethod scrambleMethodFromNumber(int number) {
    if (number == 1) return ScrambleMethod::Decimal;
    if (number == 2) return ScrambleMethod::Hexadecimal;
    return ScrambleMethod::Mixed;
}

} // namespace veilpost
