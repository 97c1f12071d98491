// Cost of treating whole pages: every shape of PageShapes.h through the link rewrite and the
// plain-text address pass, the anchor scanner, and the real pages of the shared corpus.
#include "PageShapes.h"
#include "html/AnchorScanner.h"
#include "scramble/LinkRewritePass.h"
#include "scramble/TextAddressPass.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace veilpost;

// What a scramble run does to one page text (Both, plain text included, with the protection
// levels asked for), without the files.
std::size_t scramblePage(std::string text, ScrambleRandom& random, ProtectionLevels protect = {}) {
    const LinkRewriteOptions options{.filter = TagFilter::Both,
                                     .method = ScrambleMethod::Mixed,
                                     .includeText = true,
                                     .protect = protect};
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
    std::vector<std::string> targets = FindAnchorTags(text);
    LinkRewritePass links(std::move(text), std::move(targets), options);
    while (links.handled() < links.targets().size()) {
        links.processNext("p.htm", "p.htm", random, records, statistics);
        records.clear();
    }
    links.finishTextSteps(random, statistics);
    text = links.takeText();
    TextAddressPass pass(text, options.method, random, AddressLeads::LeadCharacters, protect.text);
    for (std::size_t i = 0; i < pass.count(); ++i)
        benchmark::DoNotOptimize(pass.replaceAddress(i, "p.htm", "p.htm"));
    pass.finish();
    return text.size();
}

const std::vector<std::pair<std::string, std::string>>& shapes() {
    static const auto all = bench::allShapes();
    return all;
}

void BM_ScramblePageShape(benchmark::State& state) {
    const auto& [name, page] = shapes()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name);
    ScrambleRandom random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(scramblePage(page, random));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ScramblePageShape)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_FindAnchorTags(benchmark::State& state) {
    const std::string page = bench::pageWithLinks(1 << 20, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindAnchorTags(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_FindAnchorTags)->Unit(benchmark::kMillisecond);

// Every page of the shared corpus of real web pages, when it is there.
const std::vector<std::string>& corpusPages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> result;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(VEILPOST_CORPUS, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            const auto ext = it->path().extension();
            if (ext != ".htm" && ext != ".html") continue;
            std::ifstream in(it->path(), std::ios::binary);
            result.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
        return result;
    }();
    return pages;
}

// Range 0: the default scramble; 1 with the links protection, 2 with the text protection, 3
// with both, side by side.
void BM_CorpusLinksAndText(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    const ProtectionLevels protect{.links = (levels & 1) != 0, .text = (levels & 2) != 0};
    static const char* const kLabels[] = {"default", "protect links", "protect text",
                                          "protect links,text"};
    state.SetLabel(kLabels[levels]);
    const auto& pages = corpusPages();
    if (pages.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    std::size_t bytes = 0;
    for (const auto& page : pages)
        bytes += page.size();
    ScrambleRandom random(1);
    for (auto _ : state)
        for (const auto& page : pages)
            benchmark::DoNotOptimize(scramblePage(page, random, protect));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_CorpusLinksAndText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
