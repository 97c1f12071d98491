#pragma once

#include "codec/Encoder.h"

#include <string>
#include <string_view>

namespace veilpost::testing_support {

// `text` as decimal references: what a Decimal scramble of it gives ("ab" -> "&#97;&#98;").
[[nodiscard]] inline std::string dec(std::string_view text) {
    ScrambleRandom unused(0); // Decimal never tosses the coin
    return ScrambleString(text, ScrambleMethod::Decimal, unused);
}

} // namespace veilpost::testing_support
