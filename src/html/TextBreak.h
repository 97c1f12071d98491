#pragma once

#include <string_view>

namespace veilpost {

// The hidden element that the text protection puts before the "@" of an address in a page's
// text. A browser neither shows, copies nor speaks it, and leaves it out of a link's name; a
// harvester that joins the page's text through an HTML parser reads "ann (remove this)
// @example.org", no address. A text browser shows it, so what it says must make sense there.
inline constexpr std::string_view kTextBreak = "<span hidden> (remove this) </span>";

// True when an address (as a browser reads it) gets the break: it holds an "@" after its first
// character and ends in a domain's top-level part, a "." and two or more letters, before the
// dots, commas and other punctuation that end a sentence. Only what a harvester takes for a
// mail address gets the break, which text browsers show: not a FidoNet node
// "2:5047/999@fidonet", nor "x@index_page".
[[nodiscard]] bool takesTextBreak(std::string_view address);

} // namespace veilpost
