#pragma once

#include <string>
#include <string_view>

namespace veilpost {

// The bytes of a page that the classic anchor scan's link rewrite reaches (its mailto:
// targets, wherever rewriteHrefValues writes them): the rewrite itself is run on a copy, with
// each target replaced by as many marker bytes.
class ClassicReach {
public:
    explicit ClassicReach(std::string_view page);

    // True when the rewrite writes over byte `pos` of the page.
    [[nodiscard]] bool reaches(std::size_t pos) const {
        return m_marker != 0 && pos < m_copy.size() && m_copy[pos] == m_marker;
    }

private:
    std::string m_copy;
    char m_marker = 0;
};

} // namespace veilpost
