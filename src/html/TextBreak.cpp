/*
 * Decides whether an address gets the break by reading its ending backwards from the last letter
 * or digit.
 */
#include "html/TextBreak.h"

#include "codec/Ascii.h"

namespace veilpost {

bool takesTextBreak(std::string_view address) {
    std::size_t end = address.size();
    while (end > 0 && !isAsciiAlphanumeric(address[end - 1]))
        --end;
    std::size_t letters = 0;
    while (letters < end && isAsciiAlpha(address[end - 1 - letters]))
        ++letters;
    if (letters < 2 || letters >= end || address[end - 1 - letters] != '.') return false;
    const std::size_t at = address.find('@', 1);
    return at != std::string_view::npos && at < end - 1 - letters;
}

} // namespace veilpost
