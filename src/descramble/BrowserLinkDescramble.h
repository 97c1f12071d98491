#pragma once

#include "codec/CharacterReferences.h"
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Turns every scrambled link a browser follows (a value of an <a>, <area> or <link> href or a
// <form> action that begins with "&#") back into text in place, in its own quoting, as
// DescrambleLinkTarget does for the anchor scan's targets: a record and a replaced tag each;
// every other href="target" of such a target is turned back too. Every other such link gets
// an "already descrambled" record and counts under other tags. A
// value whose text would break its quoting (a blank in an unquoted value) stays as it is and
// counts as other. Returns true when the page changed.
bool DescrambleBrowserLinks(std::string& pageText, std::string_view fileName, std::string_view path,
                            CharsetReach reach, std::vector<ReplacementRecord>& records,
                            RunStatistics& statistics);

} // namespace veilpost
