#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// The leading part of `sString` up to and including the first `vDelimiter`, or all of it when
// the delimiter does not occur: strLeft("ab cd", " ") gives "ab ". Exact comparison.
[[nodiscard]] std::string_view strLeft(std::string_view sString, std::string_view vDelimiter);

// The link targets (href values) of the page's anchor tags, in page order, duplicates kept,
// exactly as written. A plain text search, not an HTML parser:
//   <a href="T">, <A HREF="T">, <a class="x" href="T">  give  T
//   <a href=T target=_top>                               gives "T " (up to the next blank)
//   <a href='T'>                                         gives 'T' with its quotes
//   <a name="top">, "<a" followed by a line break        give nothing
// An empty text, or one without "<a ", gives an empty list.
[[nodiscard]] std::vector<std::string> FindAnchorTags(std::string_view pageText);

// One element of FindAnchorTags with the offset of its tag's "<a ".
struct AnchorTarget {
    std::string target;
    std::size_t tagBegin = 0;
};

// FindAnchorTags with where each tag begins.
[[nodiscard]] std::vector<AnchorTarget> FindAnchorTargets(std::string_view pageText);

} // namespace veilpost
