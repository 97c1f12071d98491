// Cost of treating whole pages: the link rewrite over many links, the text pass, the scanner.
#include "descramble/FragmentFinder.h"
#include "html/AnchorScanner.h"
#include "scramble/LinkRewrite.h"
#include "scramble/TextAddressPass.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace veilpost;

// A page of about `bytes` with `links` anchors (half mailto, half http) and filler text.
std::string makePage(std::size_t bytes, std::size_t links) {
    const std::size_t fillerPerLink = bytes / links;
    std::string page = "<html><body>\n";
    for (std::size_t i = 0; i < links; ++i) {
        if (i % 2)
            page += "<a href=\"mailto:person" + std::to_string(i) + "@example.org\">write</a> ";
        else
            page += "<a href=\"http://www.example.com/p" + std::to_string(i) + "\">page</a> ";
        while (page.size() < (i + 1) * fillerPerLink)
            page += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
        page += "\n";
    }
    page += "</body></html>\n";
    return page;
}

void BM_ProcessAllLinks(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::size_t links = static_cast<std::size_t>(state.range(1));
    const std::string page = makePage(bytes, links);
    const auto targets = FindAnchorTags(page);
    ScrambleRandom random(1);
    const LinkRewriteOptions options{TagFilter::Both, ScrambleMethod::Mixed, true, false};
    for (auto _ : state) {
        std::string text = page;
        std::vector<ReplacementRecord> records;
        RunStatistics statistics;
        for (const auto& target : targets)
            ProcessLinkTarget(text, "p.htm", "p.htm", target, options, random, records, statistics);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    state.counters["links"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_ProcessAllLinks)
    ->Args({1 << 20, 2000})
    ->Args({1 << 20, 1000})
    ->Args({1 << 19, 2000})
    ->Unit(benchmark::kMillisecond);

void BM_FindAnchorTags(benchmark::State& state) {
    const std::string page = makePage(1 << 20, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindAnchorTags(page));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_FindAnchorTags)->Unit(benchmark::kMillisecond);

void BM_TextAddressPass(benchmark::State& state) {
    const std::string page = makePage(1 << 20, 200);
    ScrambleRandom random(1);
    for (auto _ : state) {
        std::string text = page;
        TextAddressPass pass(text, ScrambleMethod::Mixed, random);
        for (std::size_t i = 0; i < pass.addresses().size(); ++i)
            benchmark::DoNotOptimize(pass.replaceAddress(i, "p", "p"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_TextAddressPass)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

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

void BM_CorpusLinksAndText(benchmark::State& state) {
    const auto& pages = corpusPages();
    if (pages.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    std::size_t bytes = 0;
    for (const auto& page : pages)
        bytes += page.size();
    ScrambleRandom random(1);
    const LinkRewriteOptions options{TagFilter::Both, ScrambleMethod::Mixed, true, false};
    for (auto _ : state) {
        for (const auto& page : pages) {
            std::string text = page;
            std::vector<ReplacementRecord> records;
            RunStatistics statistics;
            for (const auto& target : FindAnchorTags(text))
                ProcessLinkTarget(text, "p", "p", target, options, random, records, statistics);
            TextAddressPass pass(text, ScrambleMethod::Mixed, random);
            for (std::size_t i = 0; i < pass.addresses().size(); ++i)
                benchmark::DoNotOptimize(pass.replaceAddress(i, "p", "p"));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_CorpusLinksAndText)->Unit(benchmark::kMillisecond);

} // namespace
