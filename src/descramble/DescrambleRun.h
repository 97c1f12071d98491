#pragma once

#include "strings/StringTable.h"
#include "run/RunHost.h"
#include "run/RunSession.h"

#include <string>
#include <vector>

namespace veilpost {

struct DescrambleRunOptions {
    bool testMode = false; // find and list everything, write nothing
    SaveMode saveMode = SaveMode::AfterEveryChange;
    PageFiles* files = nullptr; // where pages are read and written; the disk when null
};

// Turns the listed pages back into plain text: asks first, then for every page descrambles
// the link targets that begin with "&#" and afterwards every stretch of references that the
// fragment finder reports, writes the page back unless in test mode, reports every finding
// and ends with the statistics. Only complete references that the page's encoding can hold
// are turned back, and never into markup, so no page text is lost. Never throws.
RunOutcome RunDescramble(const std::vector<std::string>& paths, const DescrambleRunOptions& options,
                         RunHost& host, const StringTable& strings);

} // namespace veilpost
