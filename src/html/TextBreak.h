#pragma once

#include <string_view>

namespace veilpost {

// The hidden element that the text protection puts before the "@" of an address in a page's
// text. A browser neither shows, copies nor speaks it, and leaves it out of a link's name; a
// harvester that joins the page's text through an HTML parser reads "ann (remove this)
// @example.org", no address. A text browser shows it, so what it says must make sense there.
inline constexpr std::string_view kTextBreak = "<span hidden> (remove this) </span>";

} // namespace veilpost
