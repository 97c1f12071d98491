#pragma once

#include <string>
#include <vector>

namespace veilpost::cli {

// The pages to work on: a path naming a folder gives every web page below it (htm, html, mht,
// mhtml in any letter case), sorted by path; any other path is taken as it is, so that a
// missing file is reported by the run.
[[nodiscard]] std::vector<std::string> collectPages(const std::vector<std::string>& paths);

} // namespace veilpost::cli
