/*
 * Finds which page bytes a rewrite of the mailto: links would overwrite, by filling the targets in
 * a copy with a byte absent from the page, so that reaches() has to compare just one byte.
 */
#include "audit/ClassicReach.h"

#include "codec/Utf8.h"
#include "html/AnchorScanner.h"
#include "html/HrefRewrite.h"
#include "html/LinkScheme.h"

#include <algorithm>
#include <vector>

namespace veilpost {

ClassicReach::ClassicReach(std::string_view page) : m_copy(page) {
    // A marker byte that the page does not hold; without one, nothing counts as reached.
    for (char candidate = 1; candidate < 9; ++candidate)
        if (page.find(candidate) == std::string_view::npos) {
            m_marker = candidate;
            break;
        }
    if (m_marker == 0) return;
    std::vector<std::string> done;
    for (const std::string& target : FindAnchorTags(page)) {
        if (!isMailtoTarget(target) || holdsIllFormedUtf8(target)) continue;
        if (std::find(done.begin(), done.end(), target) != done.end()) continue;
        done.push_back(target);
        // Writing as many marker bytes as the target had keeps every offset in m_copy equal to the
        // page offset, which reaches() relies on.
        rewriteHrefValues(m_copy, target,
                          [this](std::string_view t) { return std::string(t.size(), m_marker); });
    }
}

} // namespace veilpost
