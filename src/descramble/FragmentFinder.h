#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Told the number of distinct fragments found so far, each time a new one joins the list.
using FragmentCountCallback = std::function<void(std::size_t count)>;

// The separator after every fragment in the list text.
inline constexpr std::string_view kFragmentSeparator = "%!-";

// The distinct stretches of the page text that hold numeric references, each followed by
// "%!-", in the order first found; "" when there are none. A fragment begins right after the
// nearest double quote, blank or ">" before an "&#" (or at the start of the text) and ends
// right before the next "<" or blank (or at the end). An "&#" right after such a delimiter
// is not examined itself, so a single reference standing alone is never listed, while a run
// of two or more is found through its second one: "<p>&#109;&#97;</p>" gives "&#109;&#97;%!-".
// References that a scramble never writes at the edge of a run, named ones and the numbers of
// blanks, "<", ">", "=" and ":", are the page's own there and delimit a fragment like a blank:
// "x&lt;&#109;&#97;&gt;" gives "&#109;&#97;%!-". A run that fills a quoted value whole is a
// scrambled link value and has none of them: in "=\"&#97;&#61;\"" the "&#61;" belongs to it.
[[nodiscard]] std::string FindScrambledFragments(std::string_view text,
                                                 const FragmentCountCallback& onCount = {});

// Where a fragment stands in the text: [begin, end).
struct FragmentStretch {
    std::size_t begin, end;
};

// The places of the fragments that FindScrambledFragments lists, in text order, each the
// longest the finder cuts there: a fragment that is only the tail of a longer one after a
// double quote or ">" (the "x&#98;&#99;" of "&#97;\">x&#98;&#99;") is not given apart.
// Stretches never overlap: where the fragment after a "<" that begins no tag takes in the one
// before ("a&#97;<&#98;&#99;"), it stands for both, and one that would begin inside the one
// before and run on past it is left out. Every other fragment listed stands at one of them
// at least, or in such a tail.
[[nodiscard]] std::vector<FragmentStretch> findFragmentStretches(std::string_view text);

// The fragments of such a list, without the empty piece after the last separator.
[[nodiscard]] std::vector<std::string> splitFragmentList(std::string_view list);

} // namespace veilpost
