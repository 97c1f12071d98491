// The link rewrite of a scramble run over every target of a page: the page stays well-formed
// text and reads in a browser as before.
#include "codec/ScrambleRandom.h"
#include "codec/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "html/AnchorScanner.h"
#include "html/HrefRewrite.h"
#include "page/PageEncoding.h"
#include "scramble/LinkRewrite.h"
#include "support/BrowserReading.h"

using namespace veilpost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t bits = input.takeByte();
    static constexpr TagFilter kFilters[] = {TagFilter::None, TagFilter::Urls, TagFilter::Both,
                                             TagFilter::Email};
    const LinkRewriteOptions options{.filter = kFilters[bits & 3],
                                     .method = static_cast<ScrambleMethod>(1 + (bits >> 2) % 3),
                                     .includeText = (bits & 0x10) != 0,
                                     .httpsLikeHttp = (bits & 0x20) != 0};
    const std::string page = decodePage(input.rest()).text;
    std::string text = page;
    ScrambleRandom random(bits);
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
    for (const std::string& target : FindAnchorTags(page))
        ProcessLinkTarget(text, "p.html", "/p.html", target, options, random, records, statistics);
    // A page read as UTF-8 keeps its bytes that are no UTF-8; it gains none.
    fuzz::require(isValidUtf8(text) || !isValidUtf8(page), "a well-formed page stays well-formed");
    if (testing_support::asBrowserReadsIt(text) != testing_support::asBrowserReadsIt(page) &&
        !(fuzz::holdsC1Control(page) &&
          fuzz::tolerated(fuzz::KnownFinding::C1ControlHasNoReference)))
        fuzz::require(false, "the page reads in a browser as before");

    // The rewrite of one target on its own, with a transform that changes nothing visible.
    std::string again = page;
    for (const std::string& target : FindAnchorTags(page))
        rewriteHrefValues(again, target, [](std::string_view value) { return std::string(value); });
    fuzz::require(testing_support::asBrowserReadsIt(again) ==
                      testing_support::asBrowserReadsIt(page),
                  "rewriting hrefs unchanged changes no reading");
    return 0;
}
