#include "descramble/FragmentFinder.h"

#include "search/TextSearch.h"

#include <unordered_set>

namespace veilpost {

namespace {

bool endsFragmentBackwards(char c) {
    return c == '"' || c == ' ' || c == '>';
}

} // namespace

std::string FindScrambledFragments(std::string_view text, const FragmentCountCallback& onCount) {
    std::string list;
    std::unordered_set<std::string_view> seen;
    // The scan walks every "&#" once. The start of a fragment is the last backward delimiter
    // before it, and its end the first "<" or blank after it; both are carried along so that
    // a long run of references costs no more than its length.
    std::size_t delimiterScan = 0; // text before this position has been looked at
    std::size_t fragmentStart = 0; // one past the last delimiter seen so far
    std::size_t fragmentEnd = 0;   // cached forward end, valid while > p + 1
    std::size_t lastStart = std::string_view::npos, lastEnd = std::string_view::npos;
    for (std::size_t p = findExact(text, "&#"); p != std::string_view::npos;
         p = findExact(text, "&#", p + 1)) {
        if (p == 0) continue;
        for (; delimiterScan < p; ++delimiterScan)
            if (endsFragmentBackwards(text[delimiterScan])) fragmentStart = delimiterScan + 1;
        if (fragmentStart == p) continue;
        if (fragmentEnd <= p + 1) {
            fragmentEnd = text.find_first_of("< ", p + 2);
            if (fragmentEnd == std::string_view::npos) fragmentEnd = text.size();
        }
        // Every further reference of a run gives the same fragment again.
        if (fragmentStart == lastStart && fragmentEnd == lastEnd) continue;
        lastStart = fragmentStart;
        lastEnd = fragmentEnd;
        const std::string_view fragment = text.substr(fragmentStart, fragmentEnd - fragmentStart);
        if (!seen.insert(fragment).second) continue;
        list.append(fragment).append(kFragmentSeparator);
        if (onCount) onCount(seen.size());
    }
    return list;
}

std::vector<std::string> splitFragmentList(std::string_view list) {
    std::vector<std::string> fragments;
    std::size_t start = 0;
    for (std::size_t sep = findExact(list, kFragmentSeparator); sep != std::string_view::npos;
         sep = findExact(list, kFragmentSeparator, start)) {
        fragments.emplace_back(list.substr(start, sep - start));
        start = sep + kFragmentSeparator.size();
    }
    if (start < list.size()) fragments.emplace_back(list.substr(start));
    return fragments;
}

} // namespace veilpost
