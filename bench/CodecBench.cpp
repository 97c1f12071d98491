// Throughput of the character-reference codec on 10 MB of text.
#include "codec/Encoder.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace veilpost;

// The first call builds the text and later calls return the same string, so the benchmarks fetch
// it outside their timed loops. Whole lines are appended until the size reaches 10 MiB, so the
// result may run past that by less than one line.
const std::string& tenMegabytesOfText() {
    static const std::string text = [] {
        const std::string line =
            "Contact mailto:someone.else@example.org or visit http://www.example.com/page?x=1 "
            "f\xC3\xBCr mehr Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC 5.\r\n";
        std::string s;
        while (s.size() < 10 * 1024 * 1024)
            s += line;
        return s;
    }();
    return text;
}

void BM_ScrambleString(benchmark::State& state) {
    const auto method = static_cast<ScrambleMethod>(state.range(0));
    const std::string& text = tenMegabytesOfText();
    ScrambleRandom random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScrambleString(text, method, random));
    // The rate here is based on plain input bytes, whereas BM_DescrambleString counts the bytes of
    // the references it reads, so the two rates have different bases.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScrambleString)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_DescrambleString(benchmark::State& state) {
    const auto method = static_cast<ScrambleMethod>(state.range(0));
    ScrambleRandom random(1);
    // 10 MB of references.
    const std::string scrambled =
        ScrambleString(tenMegabytesOfText().substr(0, 2 * 1024 * 1024), method, random);
    for (auto _ : state)
        benchmark::DoNotOptimize(DescrambleString(scrambled));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scrambled.size()));
}
// Each argument reaches state.range(0) and is cast to ScrambleMethod without a check, so it has to
// be a value of that enum.
BENCHMARK(BM_DescrambleString)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace
