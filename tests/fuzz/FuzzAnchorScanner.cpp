// The anchor tag scanner on any text: every target it returns stands in the page as written
// (an empty href gives an empty target).
#include "fuzz/FuzzSupport.h"
#include "html/AnchorScanner.h"

using namespace veilpost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    for (const std::string& target : FindAnchorTags(text)) {
        // In page order, so each one stands after the start of the one before.
        const std::size_t at = text.find(target, from);
        fuzz::require(at != std::string_view::npos, "each target stands in the page, in order");
        from = at + 1;
    }
    return 0;
}
