#pragma once

#include "codec/ScrambleRandom.h"
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"
#include "scramble/LinkRewrite.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Scrambles every link a browser follows (the href of <a>, <area> and <link>, the action of
// <form>, as an HTML tokenizer finds them; never in comments, scripts or style sheets) in
// place, each in its own quoting, every other byte of the page kept. Each link is decided,
// recorded and counted like ProcessLinkTarget decides a target (already scrambled, treated,
// other). As ProcessLinkTarget does, every other href="target" of a treated target is
// scrambled too, and with includeText a treated web address wherever it stands in the text.
// Returns true when the page changed.
bool ScrambleBrowserLinks(std::string& pageText, std::string_view fileName, std::string_view path,
                          const LinkRewriteOptions& options, ScrambleRandom& random,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics);

} // namespace veilpost
