#pragma once

#include "codec/CharacterReferences.h"
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Handles one link target of a page in a descramble run. A target beginning "&#" is
// scrambled: it gets a record with its descrambled form, every href="target" and unquoted
// href=target of the page outside scripts and style sheets is turned back into text (only complete
// references that the page's encoding can hold, never markup), and it counts under replaced tags.
// Any other target gets an "already descrambled" record and counts under other tags. Returns true
// when the target was scrambled.
bool DescrambleLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                          std::string_view target, CharsetReach reach,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics);

// Replaces every occurrence of `fragment` in the page (any letter case, outside scripts and
// style sheets) by its descrambled form. Returns the number of occurrences that changed; 0 when
// the fragment holds nothing that can be turned back, or every occurrence left stands as it was.
std::size_t DescrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach);

} // namespace veilpost
