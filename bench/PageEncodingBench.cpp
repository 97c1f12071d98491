// Reading page bytes into text and writing them back: UTF-8, Windows-1252 and Shift_JIS pages
// of 1 MB, and the check before a changed page is written.
#include "page/PageEncoding.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace veilpost;

// About a megabyte of German text in `letterA`, `letterO` and `sharpS` (the bytes of ä, ö and
// ß in the page's encoding), with a mail link in every paragraph.
std::string makePage(const std::string& letterA, const std::string& letterO,
                     const std::string& sharpS) {
    std::string page = "<html><head><title>Gr" + letterO + sharpS + "e</title></head><body>\n";
    for (int i = 0; page.size() < (1u << 20); ++i)
        page += "<p>Sch" + letterO + "ne Gr" + letterO + sharpS + "e aus K" + letterO + "ln, M" +
                letterA + "rz " + std::to_string(i) +
                ": <a href=\"mailto:info@example.org\">info@example.org</a></p>\r\n";
    return page + "</body></html>\r\n";
}

void decodeBench(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePage(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void encodeBench(benchmark::State& state, const std::string& bytes) {
    const DecodedPage page = decodePage(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodePage(page.text, page.encoding));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Writing a changed page: its bytes, then the check that browsers read them as before.
void saveBench(benchmark::State& state, const std::string& bytes) {
    const DecodedPage page = decodePage(bytes);
    for (auto _ : state) {
        const std::string encoded = encodePage(page.text, page.encoding);
        benchmark::DoNotOptimize(encodedPageProblem(encoded, page.text, page.encoding));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

const std::string& utf8Page() {
    static const std::string page = makePage("\xC3\xA4", "\xC3\xB6", "\xC3\x9F");
    return page;
}

const std::string& windows1252Page() {
    static const std::string page = makePage("\xE4", "\xF6", "\xDF");
    return page;
}

// The same text in Shift_JIS ("Grüße" becomes "日本語", three kanji).
const std::string& shiftJisPage() {
    static const std::string page =
        "<meta charset=shift_jis>" + makePage("\x93\xFA", "\x96\x7B", "\x8C\xEA");
    return page;
}

void BM_DecodeUtf8Page(benchmark::State& state) {
    decodeBench(state, utf8Page());
}
void BM_EncodeUtf8Page(benchmark::State& state) {
    encodeBench(state, utf8Page());
}
void BM_DecodeWindows1252Page(benchmark::State& state) {
    decodeBench(state, windows1252Page());
}
void BM_EncodeWindows1252Page(benchmark::State& state) {
    encodeBench(state, windows1252Page());
}
void BM_SaveUtf8Page(benchmark::State& state) {
    saveBench(state, utf8Page());
}
void BM_SaveWindows1252Page(benchmark::State& state) {
    saveBench(state, windows1252Page());
}
void BM_DecodeShiftJisPage(benchmark::State& state) {
    decodeBench(state, shiftJisPage());
}
void BM_SaveShiftJisPage(benchmark::State& state) {
    saveBench(state, shiftJisPage());
}
BENCHMARK(BM_DecodeUtf8Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeUtf8Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeWindows1252Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeWindows1252Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUtf8Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWindows1252Page)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeShiftJisPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveShiftJisPage)->Unit(benchmark::kMicrosecond);

} // namespace
