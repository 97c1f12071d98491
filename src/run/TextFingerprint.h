#pragma once

#include <cstdint>
#include <string_view>

namespace veilpost {

// What a run remembers of a page's text as its file holds it, instead of a copy of the text:
// its length and a 64-bit hash. Two texts that differ in length always differ here; two of the
// same length differ here unless their hashes collide.
struct TextFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    [[nodiscard]] static TextFingerprint of(std::string_view text);
    // Whether `text` can be the text fingerprinted: its length first, its hash only if need be.
    [[nodiscard]] bool matches(std::string_view text) const {
        return text.size() == size && of(text) == *this;
    }
    friend bool operator==(const TextFingerprint&, const TextFingerprint&) = default;
};

} // namespace veilpost
