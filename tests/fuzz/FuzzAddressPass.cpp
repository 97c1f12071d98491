// The plain-text address pass over a page, after lead characters or whatever stands before an
// address: every address replaced, the page still well-formed and reading in a browser as
// before.
#include "codec/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "page/PageEncoding.h"
#include "scramble/TextAddressPass.h"
#include "support/BrowserReading.h"

using namespace veilpost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t bits = input.takeByte();
    const std::string page = decodePage(input.rest()).text;
    std::string text = page;
    ScrambleRandom random(bits);
    TextAddressPass pass(text, static_cast<ScrambleMethod>(1 + bits % 3), random,
                         bits & 0x80 ? AddressLeads::AnyCharacter : AddressLeads::LeadCharacters);
    const std::size_t found = pass.count();
    fuzz::require(splitAddressList(FindAddressesInText(page)).size() == found,
                  "the pass finds what FindAddressesInText lists");
    for (std::size_t i = 0; i < found; ++i) {
        const auto record = pass.replaceAddress(i, "p.html", "/p.html");
        if (record) fuzz::require(!record->oldTag.empty(), "a record names its address");
    }
    pass.finish();
    // A page read as UTF-8 keeps its bytes that are no UTF-8; it gains none.
    fuzz::require(isValidUtf8(text) || !isValidUtf8(page), "a well-formed page stays well-formed");
    fuzz::require(testing_support::asBrowserReadsIt(text) == testing_support::asBrowserReadsIt(page),
                  "the page reads in a browser as before");
    return 0;
}
