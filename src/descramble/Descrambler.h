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
// references that the page's encoding can hold, markup only where it stays text: see
// descrambleLinkValue), and it counts under replaced tags.
// Any other target gets an "already descrambled" record and counts under other tags. Returns true
// when the target was scrambled.
bool DescrambleLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                          std::string_view target, CharsetReach reach,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics);

// A link value turned back as it stands in its quoting ('"', '\'' or 0 for none): "&" where
// no reference can begin, the other quote, "<" and ">" in a quoted value (see
// DescrambleReferences), and a mailto: target's percent-encoded addresses decoded where the
// links protection encoded them (percentDecodeMailtoAddresses).
[[nodiscard]] std::string descrambleLinkValue(std::string_view value, char quote,
                                              CharsetReach reach);

// Replaces every place where `fragment` stands whole in the page, as the fragment finder cuts
// it (any letter case, outside scripts and style sheets), by its descrambled form. Returns the
// number of places that changed; 0 when the fragment holds nothing that can be turned back, or
// every place left stands as it was. (The descramble run takes its fragments through one
// FragmentDescramble.)
std::size_t DescrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach);

} // namespace veilpost
