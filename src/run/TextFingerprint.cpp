/*
 * Reduces a text to its length and a 64-bit hash. Blocks of 32 bytes feed four lanes, which are
 * folded into one hash; the remaining whole words and the last bytes follow.
 */
#include "run/TextFingerprint.h"

#include <cstring>

namespace veilpost {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Multiplication carries changes only towards higher bits, so the shift brings some back down.
std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
}

} // namespace

TextFingerprint TextFingerprint::of(std::string_view text) {
    // Four independent lanes of eight bytes: pages run to hundreds of megabytes, and one lane
    // waits on its multiplication at every step.
    std::uint64_t lanes[4] = {0x6A09E667F3BCC909ull, 0xBB67AE8584CAA73Bull, 0x3C6EF372FE94F82Bull,
                              0xA54FF53A5F1D36F1ull};
    // For 77 bytes, the lanes take 64, the word loop takes 8 and the zero-padded tail holds 5.
    std::size_t at = 0;
    for (; at + 32 <= text.size(); at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at + 8 * lane, 8);
            lanes[lane] = mix(lanes[lane], word);
        }
    }
    std::uint64_t hash = mix(kMultiplier, text.size());
    for (const std::uint64_t lane : lanes)
        hash = mix(hash, lane);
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
