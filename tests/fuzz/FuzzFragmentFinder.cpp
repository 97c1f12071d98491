// The scrambled-fragment finder: distinct, non-empty fragments that stand in the text, and
// their places, which hold them and never overlap.
#include "descramble/FragmentFinder.h"
#include "fuzz/FuzzSupport.h"

#include <set>

using namespace veilpost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t counted = 0;
    // The list comes back as one joined string, so the callback's number is the only count that
    // doesn't depend on splitting it; it stays 0 if the callback never runs.
    const std::string list = FindScrambledFragments(text, [&](std::size_t n) { counted = n; });
    const std::vector<std::string> fragments = splitFragmentList(list);
    // A separator inside a fragment makes the split yield extra pieces. The mismatch is excused
    // only when the text holds a separator, and tolerated() is asked last, so any other mismatch
    // reaches the check below.
    if (counted != fragments.size() && text.find(kFragmentSeparator) != std::string_view::npos &&
        fuzz::tolerated(fuzz::KnownFinding::FragmentHoldsSeparator))
        return 0;
    fuzz::require(counted == fragments.size(), "the count callback tells every fragment");
    std::set<std::string> seen;
    for (const std::string& fragment : fragments) {
        fuzz::require(!fragment.empty(), "a fragment is never empty");
        fuzz::require(fragment.find("&#") != std::string::npos, "a fragment holds a reference");
        fuzz::require(text.find(fragment) != std::string_view::npos,
                      "a fragment stands in the text");
        fuzz::require(seen.insert(fragment).second, "fragments are distinct");
    }
    const bool holdsSeparator = text.find(kFragmentSeparator) != std::string_view::npos;
    std::size_t end = 0;
    for (const FragmentStretch& stretch : findFragmentStretches(text)) {
        // Places may touch but not overlap or be empty: after 3 to 9 the next may begin at 9, not
        // at 8. This also keeps the substr below in range.
        fuzz::require(stretch.begin >= end && stretch.begin < stretch.end &&
                          stretch.end <= text.size(),
                      "fragment places stand in text order and never overlap");
        // With a separator in the text, seen may hold split pieces instead of whole fragments, so
        // the lookup is skipped.
        fuzz::require(holdsSeparator || seen.count(std::string(text.substr(
                                            stretch.begin, stretch.end - stretch.begin))) == 1,
                      "every fragment place holds a listed fragment");
        end = stretch.end;
    }
    return 0;
}
