// A whole scramble run and then a descramble run over one page: the scrambled page reads in a
// browser as the page did, and so does the page descrambled again. With the protection levels,
// "reads" is what a person gets: the hidden break left out, and percent escapes decoded as the
// mail program decodes a mailto: target.
#include "codec/ScrambleRandom.h"
#include "descramble/DescrambleRun.h"
#include "fuzz/FuzzSupport.h"
#include "html/TextBreak.h"
#include "page/PageEncoding.h"
#include "page/WebArchive.h"
#include "scramble/ScrambleRun.h"
#include "support/BrowserReading.h"
#include "support/ScriptedHost.h"

#include <fstream>

using namespace veilpost;

namespace {

// A web archive reads as the HTML of its parts, whatever lines its quoted-printable breaks.
std::string readsAs(const std::string& bytes) {
    const std::string text = decodePage(bytes).text;
    const std::vector<WebArchivePart> parts = readWebArchive(text);
    if (parts.empty()) return testing_support::asBrowserReadsIt(text);
    std::string reading;
    for (const WebArchivePart& part : parts)
        reading += testing_support::asBrowserReadsIt(part.text) + '\0';
    return reading;
}

// What a person gets of a page that a scramble protected: the break a browser does not show
// left out, and every percent escape decoded.
std::string personReads(std::string reading) {
    for (std::size_t p = reading.find(kTextBreak); p != std::string::npos;
         p = reading.find(kTextBreak, p))
        reading.erase(p, kTextBreak.size());
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'                     ? c - '0'
               : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                        : -1;
    };
    std::string decoded;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        if (reading[i] == '%' && i + 2 < reading.size() && hex(reading[i + 1]) >= 0 &&
            hex(reading[i + 2]) >= 0) {
            decoded += static_cast<char>(hex(reading[i + 1]) * 16 + hex(reading[i + 2]));
            i += 2;
        } else {
            decoded += reading[i];
        }
    }
    // An escaped "HREF=" reads as one now: in one letter case, as the browser's reading has it.
    replaceAllIgnoreCase(decoded, CaseInsensitivePattern("href="),
                         [](std::string_view) { return std::string("href="); });
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::uint8_t bits = input.takeByte();
    const std::string original(input.rest());

    // The runs look for the file on disk before they read it through the page files.
    static const std::string path = [] {
        const auto file = fuzz::scratchFolder() / "p.html";
        std::ofstream(file) << "placeholder";
        return file.string();
    }();
    testing_support::MemoryPageFiles files;
    files.pages[path] = original;
    const StringTable strings(Language::English);

    testing_support::ScriptedHost scrambleHost;
    ScrambleRandom random(bits);
    const ScrambleRunOptions scrambleOptions{
        .links = {.filter = TagFilter::Both,
                  .method = static_cast<ScrambleMethod>(1 + bits % 3),
                  .includeText = true,
                  .httpsLikeHttp = (bits & 0x08) != 0,
                  .protect = {.links = (bits & 0x10) != 0, .text = (bits & 0x20) != 0}},
        .writing = {.saveMode = SaveMode::OncePerPage},
        .files = &files};
    const RunOutcome scrambled =
        RunScramble({path}, scrambleOptions, scrambleHost, strings, random);
    fuzz::require(scrambled.kind == RunOutcome::Kind::Completed, "the scramble run completes");
    const std::string scrambledPage = files.pages[path];
    // A C1 control character has no reference of its own (a known finding).
    const bool c1 = fuzz::holdsC1Control(decodePage(original).text) &&
                    fuzz::tolerated(fuzz::KnownFinding::C1ControlHasNoReference);
    if (c1) return 0;
    const bool protecting = (bits & 0x30) != 0;
    const auto reads = [protecting](const std::string& page) {
        return protecting ? personReads(readsAs(page)) : readsAs(page);
    };
    fuzz::require(reads(scrambledPage) == reads(original), "the scrambled page reads as the page");

    testing_support::ScriptedHost descrambleHost;
    const DescrambleRunOptions descrambleOptions{.writing = {.saveMode = SaveMode::OncePerPage},
                                                 .files = &files};
    const RunOutcome descrambled =
        RunDescramble({path}, descrambleOptions, descrambleHost, strings);
    fuzz::require(descrambled.kind == RunOutcome::Kind::Completed, "the descramble run completes");
    fuzz::require(reads(files.pages[path]) == reads(original),
                  "descramble(scramble(page)) reads as the page");
    return 0;
}
