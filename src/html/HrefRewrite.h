#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace veilpost {

// Rewrites every href="target" and unquoted href=target of the page (any letter case) into
// href= and transform(the target as it stands there), outside scripts and style sheets (a
// browser reads no references there). "href=" is written in lower case. A
// target with trailing blanks (as the anchor scanner cuts an unquoted one) matches without
// them. An empty target rewrites nothing. Returns the number of rewrites.
std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view)>& transform);

// As above, with transform(target, quote) told how the value is quoted there: '"', or 0 when
// it stands unquoted.
std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view, char)>& transform);

} // namespace veilpost
