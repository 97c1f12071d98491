#pragma once

#include <string>
#include <vector>

namespace veilpost {

// One address the text protection broke: as the page wrote it, and with the break.
struct BrokenAddress {
    std::string written;
    std::string broken;
};

// The text protection for the addresses of a page's text that the address pass does not take,
// as it never takes a character reference into an address: those that a scramble without the
// protection wrote as references, or that the page's author wrote partly so
// ("list&#x40;w3.org"). Each that a browser reads as an address (see takesTextBreak), with at
// least one reference in it, in the text of an ordinary element (FlowTextRanges) and without a
// break yet, gets kTextBreak before its "@". Returns the addresses broken, each distinct
// writing once, in page order.
std::vector<BrokenAddress> BreakAddressesWrittenAsReferences(std::string& pageText);

} // namespace veilpost
