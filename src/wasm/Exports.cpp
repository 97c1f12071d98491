// The module's C interface for its JavaScript (npm/src/engine.js). Every call takes the bytes
// the caller put into the module's memory (vp_alloc) and gives a result object whose parts it
// reads out and then frees (vp_result_*). Plain functions and numbers: no binding library,
// so the glue stays small.
#include "codec/Encoder.h"
#include "codec/JsonString.h"
#include "codec/ScrambleRandom.h"
#include "codec/StreamCodec.h"
#include "strings/StringTable.h"
#include "wasm/PageRun.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

using namespace veilpost;

// What a call gives back: one text or page, and its json.
struct Result {
    bool changed = false;
    std::string page;
    std::string json;
};

// The caller's bytes as a string; they are freed whether or not memory suffices for the copy.
std::string takeInput(char* bytes, std::size_t size) {
    const std::unique_ptr<char, decltype(&std::free)> owned(bytes, &std::free);
    return std::string(bytes, size);
}

// A seed as the command line reads --seed: decimal digits that fit 64 bits.
std::optional<std::uint64_t> parseSeed(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    std::uint64_t seed = 0;
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return seed;
}

TagFilter targetFilter(int targets) {
    return targets == 1 ? TagFilter::Urls : targets == 2 ? TagFilter::Both : TagFilter::Email;
}

ScrambleMethod scrambleMethod(int method) {
    return method == 0   ? ScrambleMethod::Decimal
           : method == 1 ? ScrambleMethod::Hexadecimal
                         : ScrambleMethod::Mixed;
}

} // namespace

extern "C" {

// Room for `size` bytes that the caller fills and hands to one call, or 0 when memory runs out
// (the module grows its memory on demand, and malloc then gives null rather than aborting):
// the caller checks before it writes anything there.
EMSCRIPTEN_KEEPALIVE char* vp_alloc(std::size_t size) {
    return static_cast<char*>(std::malloc(size == 0 ? 1 : size));
}

EMSCRIPTEN_KEEPALIVE void vp_free(void* pointer) {
    std::free(pointer);
}

// Scrambles (kind 0) or descrambles (kind 1) the page at `bytes` (taken over and freed).
// method: 0 decimal, 1 hexadecimal, 2 mixed; targets: 0 email, 1 urls, 2 both; flags: 1 text,
// 2 https, 4 all links, 8 all addresses, 16 decoded text, 32 reasons in German, in bits 6
// and 7 why the caller could not read the page (0 it could: 1 missing, 2 denied, 3 failed),
// 256 protect links and 512 protect text; seed: decimal digits, or empty.
EMSCRIPTEN_KEEPALIVE Result* vp_run_page(int kind, char* bytes, std::size_t size, int method,
                                         int targets, int flags, const char* seed) {
    auto* result = new (std::nothrow) Result;
    if (result == nullptr) {
        std::free(bytes);
        return nullptr;
    }
    try {
        wasm::PageRunRequest request{
            .kind = kind == 0 ? RunKind::Scramble : RunKind::Descramble,
            .input = takeInput(bytes, size),
            .decodedText = (flags & 16) != 0,
            .links = {.filter = targetFilter(targets),
                      .method = scrambleMethod(method),
                      .includeText = (flags & 1) != 0,
                      .httpsLikeHttp = (flags & 2) != 0,
                      .allLinks = (flags & 4) != 0,
                      .allAddresses = (flags & 8) != 0,
                      .protect = {.links = (flags & 256) != 0, .text = (flags & 512) != 0}},
            .seed = parseSeed(seed),
            .language = (flags & 32) != 0 ? Language::German : Language::English,
            .readFailure = static_cast<wasm::PageReadFailure>((flags >> 6) & 3)};
        wasm::PageRunResult run = wasm::runPage(std::move(request));
        result->changed = run.changed;
        result->page = std::move(run.page);
        result->json = std::move(run.json);
    } catch (const std::bad_alloc&) {
        delete result;
        return nullptr;
    }
    return result;
}

// The audit of the page at `bytes` (taken over and freed); flags: 1 decoded text, 2 reasons in
// German.
EMSCRIPTEN_KEEPALIVE Result* vp_audit_page(char* bytes, std::size_t size, int flags) {
    try {
        auto* result = new Result;
        result->json = wasm::auditPageJson(takeInput(bytes, size), (flags & 1) != 0,
                                           (flags & 2) != 0 ? Language::German : Language::English);
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// `text` (taken over and freed) as references (encode), or with its references read (decode).
EMSCRIPTEN_KEEPALIVE Result* vp_encode(char* bytes, std::size_t size, int method,
                                       const char* seed) {
    try {
        const std::string text = takeInput(bytes, size);
        const std::optional<std::uint64_t> fixed = parseSeed(seed);
        ScrambleRandom random = fixed ? ScrambleRandom(*fixed) : ScrambleRandom::fromEntropy();
        StreamScrambler scrambler(scrambleMethod(method), random);
        auto* result = new Result;
        result->page.assign(scrambler.write(text));
        result->page.append(scrambler.finish());
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE Result* vp_decode(char* bytes, std::size_t size) {
    try {
        const std::string text = takeInput(bytes, size);
        StreamDescrambler descrambler;
        auto* result = new Result;
        result->page.assign(descrambler.write(text));
        result->page.append(descrambler.finish());
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The string table, for the web app's build: {"first": 101, "en": [...], "de": [...]}, the text
// of id first + i at index i, exactly as stored (access-key "&" included).
EMSCRIPTEN_KEEPALIVE Result* vp_string_table() {
    try {
        auto* result = new Result;
        result->json = "{\"first\": " + std::to_string(StringTable::kFirstId);
        for (const Language language : {Language::English, Language::German}) {
            const StringTable strings(language);
            result->json += language == Language::English ? ", \"en\": [" : "], \"de\": [";
            for (int id = StringTable::kFirstId; id <= StringTable::kLastId; ++id)
                result->json +=
                    (id == StringTable::kFirstId ? "" : ", ") + jsonString(strings.text(id));
        }
        result->json += "]}";
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE int vp_result_changed(const Result* result) {
    return result->changed ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* vp_result_page(const Result* result) {
    return result->page.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t vp_result_page_size(const Result* result) {
    return result->page.size();
}
EMSCRIPTEN_KEEPALIVE const char* vp_result_json(const Result* result) {
    return result->json.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t vp_result_json_size(const Result* result) {
    return result->json.size();
}
EMSCRIPTEN_KEEPALIVE void vp_result_free(Result* result) {
    delete result;
}

} // extern "C"
