#pragma once

#include "codec/CaseFold.h"

#include <string_view>

namespace veilpost {

inline constexpr std::string_view kMailtoScheme = "mailto:";

// True when a link target is an e-mail link: it begins with "mailto:" in any letter case.
[[nodiscard]] inline bool isMailtoTarget(std::string_view target) {
    return startsWithIgnoreCase(target, kMailtoScheme);
}

} // namespace veilpost
