/*
 * Seeds and advances the generator behind the coin tosses. The seed is spread over four state
 * words, nextWord() turns them into 64 random bits at a time, and skipBits() moves ahead without
 * handing bits out.
 */
#include "codec/ScrambleRandom.h"

#include <random>

namespace veilpost {

namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

ScrambleRandom::ScrambleRandom(std::uint64_t seed) {
    // Each call advances `seed`, so the four words differ and cannot all be zero, a state xoshiro
    // would never leave.
    for (auto& word : m_state)
        word = splitMix64(seed);
}

ScrambleRandom ScrambleRandom::fromEntropy() {
    std::random_device device;
    const std::uint64_t seed = (std::uint64_t(device()) << 32) ^ device();
    return ScrambleRandom(seed);
}

void ScrambleRandom::skipBits(std::uint64_t count) {
    if (count <= static_cast<std::uint64_t>(m_bitsLeft)) {
        // Shifting a 64-bit value by 64 is undefined, hence the separate case.
        m_bits = count == 64 ? 0 : m_bits >> count;
        m_bitsLeft -= static_cast<int>(count);
        return;
    }
    count -= static_cast<std::uint64_t>(m_bitsLeft);
    // Stops at 64 or less so that the last word is kept: with 10 bits left, skipping 200 discards
    // two words and takes 62 bits of a third.
    for (; count > 64; count -= 64)
        (void)nextWord();
    m_bits = nextWord();
    m_bitsLeft = 64;
    skipBits(count);
}

// xoshiro256**
std::uint64_t ScrambleRandom::nextWord() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

} // namespace veilpost
