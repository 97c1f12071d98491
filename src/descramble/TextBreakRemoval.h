#pragma once

#include <cstddef>
#include <string>

namespace veilpost {

// Takes out every kTextBreak that the text protection put into the page: one that a browser
// reads as a <span> start tag and its end tag, right before an "@" (or a reference for it) and
// after a character of the address (or a reference). Anywhere else, in a script, a comment, an
// attribute value or beside other text, the same bytes are the page's own and stay. Returns how
// many were taken out.
std::size_t RemoveTextBreaks(std::string& pageText);

} // namespace veilpost
