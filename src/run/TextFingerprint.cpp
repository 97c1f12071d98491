#include "run/TextFingerprint.h"

#include <cstring>

namespace veilpost {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
}

} // namespace

TextFingerprint TextFingerprint::of(std::string_view text) {
    // Eight bytes at a time: pages run to hundreds of megabytes and are fingerprinted twice.
    std::uint64_t hash = mix(0x6A09E667F3BCC909ull, text.size());
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        hash = mix(hash, word);
    }
    std::uint64_t tail = 0;
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    hash = mix(hash, tail);
    return {.size = text.size(), .hash = mix(hash, kMultiplier)};
}

} // namespace veilpost
