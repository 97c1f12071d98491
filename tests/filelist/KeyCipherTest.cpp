/*
 * Checks the key rules and the cipher that file lists are stored with. The cipher combines a text
 * with a repeating key by XOR, so one function both enciphers and deciphers and the length stays
 * the same; an invalid key is replaced by the built-in one.
 */
#include "filelist/KeyCipher.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace veilpost {
namespace {

struct KeyCase : testing_support::NamedCase<KeyCase> {
    std::string key;
    bool valid;
};

// Returns a changed copy of the built-in key. The position must lie within its 127 characters.
std::string keyWithCharacterAt(std::size_t position, char c) {
    std::string key = kBuiltInCipherKey;
    key[position] = c;
    return key;
}

TEST(KeyCipher, ValidKeysAre127LettersOrDigits) {
    const std::vector<KeyCase> cases = {
        {"BuiltIn", kBuiltInCipherKey, true},
        {"AllDigits", std::string(127, '7'), true},
        {"Empty", "", false},
        {"OneShort", std::string(126, 'A'), false},
        {"OneLong", std::string(128, 'A'), false},
        {"LowerCaseLetter", keyWithCharacterAt(5, 'a'), false},
        {"Punctuation", keyWithCharacterAt(126, '-'), false},
        {"Blank", keyWithCharacterAt(0, ' '), false},
        {"NonAscii", keyWithCharacterAt(64, '\xC4'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidCipherKey(c.key), c.valid);
        // An invalid key raises no error here: the caller gets the built-in key instead.
        EXPECT_EQ(cipherKeyOrBuiltIn(c.key), c.valid ? c.key : std::string(kBuiltInCipherKey));
    }
}

TEST(KeyCipher, IsItsOwnInverseForAnyLength) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(static_cast<char>(b));
    // Far longer than the key and not a multiple of it, so the key repeats many times and ends
    // partway.
    std::string longText;
    while (longText.size() < 100'000)
        longText += allBytes;
    for (const std::string& text : {std::string(), std::string("<"), allBytes, longText}) {
        SCOPED_TRACE(text.size());
        const std::string enciphered = applyKeyCipher(text, kBuiltInCipherKey);
        ASSERT_EQ(enciphered.size(), text.size());
        EXPECT_EQ(applyKeyCipher(enciphered, kBuiltInCipherKey), text);
    }
}

// Byte j uses key byte j mod 127, also far beyond 32,767 characters.
TEST(KeyCipher, CyclesThroughTheKeyByBytePosition) {
    const std::string text(40'000, 'x');
    const std::string enciphered = applyKeyCipher(text, kBuiltInCipherKey);
    // The positions lie around the places where the key starts again: 126 uses its last byte, 127
    // and 254 its first. 32,766 is 258 times 127 and so uses byte 0 again, and 32,767 uses byte 1.
    for (std::size_t j : {0u, 1u, 126u, 127u, 128u, 254u, 32'766u, 32'767u, 39'999u}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(enciphered[j], static_cast<char>('x' ^ kBuiltInCipherKey[j % 127]));
    }
    EXPECT_NE(enciphered, applyKeyCipher(text, std::string(127, 'A')));
}

} // namespace
} // namespace veilpost
