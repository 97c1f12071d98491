#pragma once

#include <cstdint>

namespace veilpost {

// The coin that Mixed tosses for every character (decimal or hexadecimal).
// Seeded once: a fixed seed gives the same choices on every run, so scrambled pages can be
// reproduced byte for byte. Not for cryptography.
class ScrambleRandom {
public:
    explicit ScrambleRandom(std::uint64_t seed);

    // A generator seeded from the operating system's entropy source.
    [[nodiscard]] static ScrambleRandom fromEntropy();

    // True: hexadecimal, false: decimal; both equally likely.
    [[nodiscard]] bool nextBit() {
        if (m_bitsLeft == 0) {
            m_bits = nextWord();
            m_bitsLeft = 64;
        }
        const bool bit = m_bits & 1u;
        m_bits >>= 1;
        --m_bitsLeft;
        return bit;
    }

    [[nodiscard]] std::uint64_t nextWord();

    // Tosses the coin `count` times and forgets the results: the generator then stands where
    // `count` calls of nextBit() would have left it.
    void skipBits(std::uint64_t count);

private:
    std::uint64_t m_state[4];
    std::uint64_t m_bits = 0;
    int m_bitsLeft = 0;
};

} // namespace veilpost
