#pragma once

#include "run/RunHost.h"
#include "run/RunSession.h"
#include "strings/StringTable.h"

#include <string>
#include <vector>

namespace veilpost {

struct DescrambleRunOptions {
    PageWriting writing{};
    PageFiles* files = nullptr; // where pages are read and written; the disk when null
    // Find links as a browser does (DescrambleBrowserLinks) besides the anchor scan's own.
    bool allLinks = false;
};

// Turns the listed pages back into plain text: asks first, then for every page descrambles
// the link targets that begin with "&#" and afterwards every stretch of references that the
// fragment finder reports, writes the page back as `options.writing` says, reports every
// finding and ends with the statistics. Only complete references that the page's encoding can
// hold are turned back, and only where a browser reads the page alike (see
// DescrambleReferences), so no page text is lost. Never throws.
RunOutcome RunDescramble(const std::vector<std::string>& paths, const DescrambleRunOptions& options,
                         RunHost& host, const StringTable& strings);

} // namespace veilpost
