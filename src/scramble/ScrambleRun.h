#pragma once

#include "codec/ScrambleRandom.h"
#include "run/RunHost.h"
#include "run/RunSession.h"
#include "scramble/LinkRewrite.h"
#include "strings/StringTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veilpost {

struct ScrambleRunOptions {
    LinkRewriteOptions links{};
    PageWriting writing{};
    PageFiles* files = nullptr; // where pages are read and written; the disk when null
    // When set, Mixed draws for every page from a generator seeded with this value and the
    // page's own content, so a page comes out the same whatever other pages the run treats,
    // and in whatever order.
    std::optional<std::uint64_t> pageSeed{};
};

// Scrambles the listed pages one after the other: asks first, then for every page rewrites
// the treated link targets, scrambles the plain-text e-mail addresses (with includeText and
// the Email or Both filter; with allAddresses whatever stands before them), writes the page
// back as `options.writing` says, reports every finding and ends with the statistics. Polls
// for cancel before every link target and address and at the end of every page. Never throws:
// a failure ends the run through the host.
RunOutcome RunScramble(const std::vector<std::string>& paths, const ScrambleRunOptions& options,
                       RunHost& host, const StringTable& strings, ScrambleRandom& random);

} // namespace veilpost
