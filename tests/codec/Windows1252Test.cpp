/*
 * Checks the mapping between Windows-1252 bytes and Unicode in both directions, and the UTF-8
 * helpers used beside it. The two meet where input is not valid UTF-8: such a byte is read as the
 * Windows-1252 character it stands for, so damaged or mislabelled text still gives characters.
 */
#include "codec/Windows1252.h"

#include "codec/Utf8.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(Windows1252, EveryByteRoundTrips) {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    const std::string text = decodeWindows1252(bytes);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(encodeWindows1252(text), bytes);
}

TEST(Windows1252, MapsTheHighControlRange) {
    EXPECT_EQ(windows1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(windows1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(windows1252ToUnicode(0x81), U'\u0081');
    EXPECT_EQ(windows1252ToUnicode(0xE9), U'\u00E9');
    EXPECT_EQ(unicodeToWindows1252(U'\u2013'), 0x96);
    EXPECT_FALSE(unicodeToWindows1252(U'\u2192'));
}

// The euro sign gives 128 because its byte is 0x80, not its code point 0x20AC; the arrow has no
// byte and gives its code point.
TEST(Windows1252, CharacterCodeFallsBackToCodePoint) {
    EXPECT_EQ(characterCode(U'a'), 97u);
    EXPECT_EQ(characterCode(U'\u20AC'), 128u);
    EXPECT_EQ(characterCode(U'\u00FF'), 255u);
    EXPECT_EQ(characterCode(U'\u2192'), 0x2192u);
}

TEST(Windows1252, UnrepresentableCharactersBecomeReferences) {
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    EXPECT_EQ(encodeWindows1252("a\xE2\x86\x92"
                                "b"),
              "a&#8594;b");
    EXPECT_EQ(encodeWindows1252("\xE2\x82\xAC"), "\x80");
}

// 0xE9 would open a three-byte sequence, but "z" cannot continue it, so it counts as one character
// of length 1.
TEST(Utf8, InvalidBytesDecodeAsCodePageCharacters) {
    const std::string text = "a\xE9z";
    const auto c = decodeUtf8At(text, 1);
    EXPECT_EQ(c.codePoint, U'\u00E9');
    EXPECT_EQ(c.length, 1u);
    EXPECT_EQ(decodeUtf8At("\x80", 0).codePoint, U'\u20AC');
}

TEST(Utf8, ValidatesStrictly) {
    EXPECT_TRUE(isValidUtf8(""));
    EXPECT_TRUE(isValidUtf8("plain ascii text that is long enough"));
    EXPECT_TRUE(isValidUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(isValidUtf8("abc\xE4"
                             "def"));              // Latin-1 umlaut
    EXPECT_FALSE(isValidUtf8("\xE2\x82"));         // cut short
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
}

// Characters start at 0, 1, 3 and 6; the last is a byte without its continuation bytes.
TEST(Utf8, StepsBackOverWholeCharacters) {
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xE9";
    EXPECT_EQ(previousCharStart(text, text.size()), 6u); // the lone byte
    EXPECT_EQ(previousCharStart(text, 6), 3u);
    EXPECT_EQ(previousCharStart(text, 3), 1u);
    EXPECT_EQ(previousCharStart(text, 1), 0u);
}

} // namespace
} // namespace veilpost
