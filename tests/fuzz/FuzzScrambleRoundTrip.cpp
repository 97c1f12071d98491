// A whole scramble run and then a descramble run over one page: the scrambled page reads in a
// browser as the page did, and so does the page descrambled again.
#include "codec/ScrambleRandom.h"
#include "descramble/DescrambleRun.h"
#include "fuzz/FuzzSupport.h"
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
                  .httpsLikeHttp = (bits & 0x08) != 0},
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
    fuzz::require(readsAs(scrambledPage) == readsAs(original), "the scrambled page reads as the page");

    testing_support::ScriptedHost descrambleHost;
    const DescrambleRunOptions descrambleOptions{.writing = {.saveMode = SaveMode::OncePerPage},
                                                 .files = &files};
    const RunOutcome descrambled =
        RunDescramble({path}, descrambleOptions, descrambleHost, strings);
    fuzz::require(descrambled.kind == RunOutcome::Kind::Completed, "the descramble run completes");
    fuzz::require(readsAs(files.pages[path]) == readsAs(original),
                  "descramble(scramble(page)) reads as the page");
    return 0;
}
