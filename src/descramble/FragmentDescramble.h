#pragma once

#include "codec/Charset.h"
#include "descramble/FragmentFinder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veilpost {

// The fragment phase of one page. Each fragment is turned back where it stands whole, at the
// places where the fragment finder cuts it, never where it is only a piece of a longer run: a
// fragment that is the tail of another ("&#98;..." of "&#97;&#98;...") would otherwise leave
// the other's head a reference that no later fragment finds.
class FragmentDescramble {
public:
    // The page as the fragments were found in it.
    FragmentDescramble(std::string_view pageText, CharsetReach reach);

    // Turns back every place where `fragment` stands (any letter case) outside scripts and
    // style sheets and that no fragment before took. Returns the number of places that
    // changed; 0 when none holds anything that can be turned back.
    std::size_t descramble(std::string_view fragment);

    // The page with every place turned back so far.
    [[nodiscard]] std::string result() const;

private:
    struct Place {
        FragmentStretch at;
        bool taken = false;
        std::string decoded{}; // when it changed
        bool changed = false;
    };
    std::string_view m_text;
    CharsetReach m_reach;
    std::vector<Place> m_places;
    // Places by their text in ASCII lower case.
    std::unordered_map<std::string, std::vector<std::size_t>> m_byFoldedText;
};

} // namespace veilpost
