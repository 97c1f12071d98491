/*
 * Compares scrambling and descrambling piece by piece with doing the same to the whole text in one
 * call. Random texts are cut at random places, each piece goes through write(), and finish() must
 * be called last and its result appended, or text still held back would be missing. The generator
 * has a fixed seed, so a failing round comes again on the next run.
 */
#include "codec/StreamCodec.h"

#include "codec/Encoder.h"

#include <gtest/gtest.h>
#include <random>

namespace veilpost {
namespace {

// Random text with multi-byte characters, invalid bytes and references.
std::string randomText(std::mt19937& rng, std::size_t pieces) {
    // Neighbouring entries can also join into something new: "&#", "12" and ";" make a whole
    // reference, and "\xC3" followed by "\x80" makes a valid character.
    static const std::vector<std::string> alphabet = {"a",
                                                      "Z",
                                                      ";",
                                                      "&#",
                                                      "&#109;",
                                                      "&#x6D;",
                                                      "\xC3\xA9",
                                                      "\xE2\x82\xAC",
                                                      "\xF0\x9F\x98\x80",
                                                      "\x80",
                                                      "\xC3",
                                                      "\xE2\x82",
                                                      "\xFF",
                                                      "x",
                                                      "\r\n",
                                                      "12",
                                                      " "};
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i)
        text += alphabet[rng() % alphabet.size()];
    return text;
}

// Cuts `text` into pieces at random places, some of them empty.
std::vector<std::string_view> randomPieces(std::mt19937& rng, std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
        // A length of 0 adds an empty piece and leaves `at` where it is; the loop still ends
        // because later draws move it on.
        const std::size_t length = std::min<std::size_t>(rng() % 6, text.size() - at);
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}

TEST(StreamCodec, PiecesGiveWhatTheWholeTextGives) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(rng, rng() % 40);
        const auto method = static_cast<ScrambleMethod>(1 + round % 3);
        // Two generators with the same seed: each side draws its own random sequence, so equal
        // output also means equal use of the draws.
        ScrambleRandom whole(round), pieces(round);
        StreamScrambler scrambler(method, pieces);
        StreamDescrambler descrambler;
        std::string scrambled, descrambled;
        for (std::string_view piece : randomPieces(rng, text)) {
            scrambled += scrambler.write(piece);
            descrambled += descrambler.write(piece);
        }
        scrambled += scrambler.finish();
        descrambled += descrambler.finish();
        ASSERT_EQ(scrambled, ScrambleString(text, method, whole)) << text;
        ASSERT_EQ(descrambled, DescrambleString(text)) << text;
    }
}

} // namespace
} // namespace veilpost
