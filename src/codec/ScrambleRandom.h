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

    // For long loops, which keep the bits in a register rather than here: takes every bit at
    // hand (a fresh word when none is) and sets `count` to how many there are; the loop draws
    // them from bit 0 up, as nextBit() would, and gives back the ones it left undrawn.
    [[nodiscard]] std::uint64_t takeBits(int& count) {
        if (m_bitsLeft == 0) {
            m_bits = nextWord();
            m_bitsLeft = 64;
        }
        count = m_bitsLeft;
        m_bitsLeft = 0;
        return m_bits;
    }
    void giveBackBits(std::uint64_t bits, int count) {
        m_bits = bits;
        m_bitsLeft = count;
    }

    // Tosses the coin `count` times and forgets the results: the generator then stands where
    // `count` calls of nextBit() would have left it.
    void skipBits(std::uint64_t count);

private:
    std::uint64_t m_state[4];
    std::uint64_t m_bits = 0;
    int m_bitsLeft = 0;
};

} // namespace veilpost
