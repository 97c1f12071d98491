/*
 * Checks which encoding a label stands for, and whether bytes are read and written as browsers do
 * it. Charset::of gives the encoding for an id; decode turns bytes into UTF-8 or gives nothing,
 * and encode goes back, writing a numeric reference for a character it cannot hold. Tables of
 * named cases test chosen bytes and characters, then a loop covers the single-byte encodings byte
 * by byte. The last test covers CharsetReach, which tells what fits for fixed sets and for a given
 * Charset.
 */
#include "codec/Charset.h"

#include "codec/Utf8.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::caseName;
using testing_support::NamedCase;

std::string utf8(char32_t c) {
    std::string s;
    appendUtf8(s, c);
    return s;
}

struct LabelCase : NamedCase<LabelCase> {
    std::string label;
    // Empty for a label that names no encoding; a label that is known but refused gives
    // CharsetId::Replacement instead.
    std::optional<CharsetId> expected;
};

class CharsetLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(CharsetLabelTest, NamesTheEncodingBrowsersUse) {
    EXPECT_EQ(charsetForLabel(GetParam().label), GetParam().expected);
}

// A label can name a wider encoding than it says: iso-8859-1 and US-ASCII both give Windows-1252.
// Letter case and blanks around the label do not matter, but a blank inside, as in utf -8, makes
// it unknown.
INSTANTIATE_TEST_SUITE_P(
    Labels, CharsetLabelTest,
    testing::Values(LabelCase{"Latin1", "iso-8859-1", CharsetId::Windows1252},
                    LabelCase{"Latin1Alias", "latin1", CharsetId::Windows1252},
                    LabelCase{"UsAscii", "US-ASCII", CharsetId::Windows1252},
                    LabelCase{"XSjis", "x-sjis", CharsetId::ShiftJis},
                    LabelCase{"Gb2312IsGbk", "gb2312", CharsetId::Gbk},
                    LabelCase{"Big5Hkscs", "big5-hkscs", CharsetId::Big5},
                    LabelCase{"Iso8859_9IsWindows1254", "iso-8859-9", CharsetId::Windows1254},
                    LabelCase{"Tis620IsWindows874", "tis-620", CharsetId::Windows874},
                    LabelCase{"Utf16", "utf-16", CharsetId::Utf16Le},
                    LabelCase{"BlanksAround", " \tUTF8\r\n", CharsetId::Utf8},
                    LabelCase{"Iso2022KrIsRefused", "iso-2022-kr", CharsetId::Replacement},
                    LabelCase{"EucKrWithoutHyphen", "eucKR", std::nullopt},
                    LabelCase{"Unknown", "x-unknown-charset", std::nullopt},
                    LabelCase{"InnerBlank", "utf -8", std::nullopt},
                    LabelCase{"Empty", "", std::nullopt}),
    caseName);

TEST(Charset, NamesAreThoseBrowsersGive) {
    EXPECT_EQ(charsetName(CharsetId::ShiftJis), "Shift_JIS");
    EXPECT_EQ(charsetName(CharsetId::Windows1251), "windows-1251");
    EXPECT_EQ(charsetName(CharsetId::Utf8), "UTF-8");
    EXPECT_EQ(charsetName(CharsetId::XUserDefined), "x-user-defined");
    EXPECT_EQ(Charset::of(CharsetId::EucKr).name(), "EUC-KR");
}

// Bytes as browsers read them, where the system's tables and the browsers' differ included.
struct DecodeCase : NamedCase<DecodeCase> {
    CharsetId charset;
    std::string bytes;
    // Empty when decode gives no text at all, which it does instead of putting a substitute
    // character for bytes it cannot read.
    std::optional<std::string> expected;
};

class CharsetDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(CharsetDecodeTest, ReadsAsBrowsersRead) {
    const auto& c = GetParam();
    const Charset& charset = Charset::of(c.charset);
    const auto text = charset.decode(c.bytes);
    EXPECT_EQ(text, c.expected);
    if (text) {
        // Encoding must give the same bytes again, so a case that reads fits this table only if
        // its bytes are the form that encode writes.
        EXPECT_EQ(charset.encode(*text), c.bytes);
    }
}

// In Shift_JIS the trail byte 0x40 is also the code of @, so 0x89 0x40 0x40 is one kanji and one
// real @. The bytes 0x81 0x60 give U+FF5E, not the wave dash U+301C. Gaps differ by encoding: 0x98
// in windows-1251 reads as the control U+0098, 0xA5 in ISO-8859-3 gives no text. In the UTF-16LE
// case 3D D8 00 DE are the surrogates D83D DE00, which join to U+1F600. The UTF-16 strings carry
// an explicit length because they hold zero bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CharsetDecodeTest,
    testing::Values(
        DecodeCase{"Windows1251", CharsetId::Windows1251, "\xCE", "\xD0\x9E"},
        DecodeCase{"Windows1251Gap", CharsetId::Windows1251, "\x98", "\xC2\x98"},
        DecodeCase{"Iso8859_2", CharsetId::Iso8859_2, "\xA3\xB1", "\xC5\x81\xC4\x85"},
        DecodeCase{"Iso8859_3Gap", CharsetId::Iso8859_3, "\xA5", std::nullopt},
        DecodeCase{"Ibm866KeepsAscii", CharsetId::Ibm866, "\x1A\x7F", "\x1A\x7F"},
        DecodeCase{"Koi8UBelarusian", CharsetId::Koi8U, "\xAE\xBE", "\xD1\x9E\xD0\x8E"},
        DecodeCase{"MacintoshIncrement", CharsetId::Macintosh, "\xC6\xF0",
                   "\xE2\x88\x86\xEF\xA3\xBF"},
        DecodeCase{"MacCyrillicEuro", CharsetId::XMacCyrillic, "\xFF", "\xE2\x82\xAC"},
        DecodeCase{"Windows1255HolamHaser", CharsetId::Windows1255, "\xCA", "\xD6\xBA"},
        DecodeCase{"Windows1258LetterAlone", CharsetId::Windows1258, "a\xCC", "a\xCC\x80"},
        DecodeCase{"Windows874Gap", CharsetId::Windows874, "\xDB", std::nullopt},
        DecodeCase{"ShiftJis", CharsetId::ShiftJis, "\x93\xFA\x96\x7B", "日本"},
        DecodeCase{"ShiftJisAtAsTrailByte", CharsetId::ShiftJis, "\x89\x40@", "院@"},
        DecodeCase{"ShiftJisBackslashAndTilde", CharsetId::ShiftJis, "\\~", "\\~"},
        DecodeCase{"ShiftJisByte80", CharsetId::ShiftJis, "\x80", "\xC2\x80"},
        DecodeCase{"ShiftJisWaveDash", CharsetId::ShiftJis, "\x81\x60", "\xEF\xBD\x9E"},
        DecodeCase{"ShiftJisBadTrail", CharsetId::ShiftJis, "\x81\x20", std::nullopt},
        DecodeCase{"ShiftJisCutShort", CharsetId::ShiftJis, "\x93", std::nullopt},
        DecodeCase{"EucJp", CharsetId::EucJp, "\xA4\xA2\x8E\xB1", "あｱ"},
        DecodeCase{"EucJpWaveDash", CharsetId::EucJp, "\xA1\xC1", "\xEF\xBD\x9E"},
        DecodeCase{"EucJpControlByte", CharsetId::EucJp, "\x85", std::nullopt},
        DecodeCase{"Iso2022Jp", CharsetId::Iso2022Jp, "\x1B$B$\"\x1B(B", "あ"},
        DecodeCase{"EucKr", CharsetId::EucKr, "\xC7\xD1\x81\x41", "한갂"},
        DecodeCase{"Big5", CharsetId::Big5, "\xA4\xA4\xB3\x5C", "中許"},
        DecodeCase{"Big5Byte80", CharsetId::Big5, "\x80", std::nullopt},
        DecodeCase{"Gbk", CharsetId::Gbk, "\xD6\xD0\x80", "中€"},
        DecodeCase{"Gb18030FourBytes", CharsetId::Gb18030, "\x81\x30\x81\x30\x90\x30\x81\x30",
                   "\xC2\x80\xF0\x90\x80\x80"},
        DecodeCase{"Utf16Le", CharsetId::Utf16Le, std::string("a\0\x3D\xD8\x00\xDE", 6),
                   "a\xF0\x9F\x98\x80"},
        DecodeCase{"Utf16BeControl", CharsetId::Utf16Be, std::string("\0\x85", 2), "\xC2\x85"},
        DecodeCase{"Utf8", CharsetId::Utf8, "\xC3\xA4", "\xC3\xA4"},
        DecodeCase{"Utf8Invalid", CharsetId::Utf8, "\xE4", std::nullopt},
        DecodeCase{"XUserDefined", CharsetId::XUserDefined, "a\x80", "a\xEF\x9E\x80"},
        DecodeCase{"ReplacementReadsNothing", CharsetId::Replacement, "a", std::nullopt}),
    caseName);

// A character counts as held only where it reads back as itself from the bytes written.
struct HoldsCase : NamedCase<HoldsCase> {
    CharsetId charset;
    char32_t character;
    bool held;
};

class CharsetHoldsTest : public testing::TestWithParam<HoldsCase> {};

TEST_P(CharsetHoldsTest, CanEncodeOnlyWhatReadsBack) {
    const auto& c = GetParam();
    const Charset& charset = Charset::of(c.charset);
    EXPECT_EQ(charset.canEncode(c.character), c.held);
    // encode does not fail on a character it cannot hold but writes a reference, which would read
    // back as other text, so the round trip is left to the held ones.
    if (!c.held) return;
    // The neighbours a and b show whether the character's bytes swallow or change what stands
    // beside them.
    const std::string text = "a" + utf8(c.character) + "b";
    EXPECT_EQ(charset.decode(charset.encode(text)), text);
}

// Being readable is not enough: U+3042 decodes from ISO-2022-JP in the table above, yet canEncode
// answers no. The yen sign is not held in Shift_JIS, where byte 0x5C reads as a backslash. U+10000
// takes four bytes, so GB18030 holds it and GBK does not.
INSTANTIATE_TEST_SUITE_P(
    Characters, CharsetHoldsTest,
    testing::Values(HoldsCase{"CyrillicInWindows1251", CharsetId::Windows1251, 0x041E, true},
                    HoldsCase{"OeNotInWindows1251", CharsetId::Windows1251, 0x0152, false},
                    HoldsCase{"OeNotInIso8859_2", CharsetId::Iso8859_2, 0x0152, false},
                    HoldsCase{"LInIso8859_2", CharsetId::Iso8859_2, 0x0141, true},
                    HoldsCase{"KanjiInShiftJis", CharsetId::ShiftJis, 0x65E5, true},
                    HoldsCase{"YenNotInShiftJis", CharsetId::ShiftJis, 0x00A5, false},
                    HoldsCase{"EuroNotInShiftJis", CharsetId::ShiftJis, 0x20AC, false},
                    HoldsCase{"HangulInEucKr", CharsetId::EucKr, 0xD55C, true},
                    HoldsCase{"KanjiInEucJp", CharsetId::EucJp, 0x65E5, true},
                    HoldsCase{"PrivateUseNotInEucJp", CharsetId::EucJp, 0xE000, false},
                    HoldsCase{"BulletReadOtherwiseInBig5", CharsetId::Big5, 0x2022, false},
                    HoldsCase{"HanInBig5", CharsetId::Big5, 0x4E2D, true},
                    HoldsCase{"EuroInGbk", CharsetId::Gbk, 0x20AC, true},
                    HoldsCase{"FourByteCharacterNotInGbk", CharsetId::Gbk, 0x10000, false},
                    HoldsCase{"FourByteCharacterInGb18030", CharsetId::Gb18030, 0x10000, true},
                    HoldsCase{"KanaNotWrittenIntoIso2022Jp", CharsetId::Iso2022Jp, 0x3042, false},
                    HoldsCase{"EmojiInUtf16", CharsetId::Utf16Le, 0x1F600, true},
                    HoldsCase{"NothingInReplacement", CharsetId::Replacement, 0x00E4, false}),
    caseName);

// The reference is decimal: C5 92 is U+0152, which is 338, while C5 81 has its own byte 0xA3 in
// ISO-8859-2. The replacement encoding holds nothing, so even a, code 97, becomes a reference.
TEST(Charset, WritesWhatItCannotAsReferences) {
    EXPECT_EQ(Charset::of(CharsetId::Iso8859_2).encode("\xC5\x92\xC5\x81"), "&#338;\xA3");
    EXPECT_EQ(Charset::of(CharsetId::ShiftJis).encode("\xC5\x92\xE6\x97\xA5"), "&#338;\x93\xFA");
    // ISO-2022-JP must switch back to ASCII with ESC ( B before the reference; otherwise its bytes
    // would be read in pairs as kanji.
    EXPECT_EQ(Charset::of(CharsetId::Iso2022Jp).encode("\xE6\x97\xA5\xC5\x92"),
              "\x1B$BF|\x1B(B&#338;");
    EXPECT_EQ(Charset::of(CharsetId::Replacement).encode("a"), "&#97;");
}

// Every byte of a single-byte encoding that has a character reads and writes back alone.
TEST(Charset, SingleByteEncodingsWriteBackEveryByteTheyRead) {
    for (int id = 0; id <= static_cast<int>(CharsetId::XUserDefined); ++id) {
        const auto charsetId = static_cast<CharsetId>(id);
        // Rests on the order of CharsetId: what comes before Gbk, UTF-8 aside, is taken as
        // single-byte, so a new encoding needs its place there chosen to match.
        if (charsetId == CharsetId::Utf8 || charsetId >= CharsetId::Gbk) continue;
        const Charset& charset = Charset::of(charsetId);
        int read = 0;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const auto text = charset.decode(byte);
            if (!text) continue;
            ++read;
            EXPECT_EQ(charset.encode(*text), byte) << charset.name() << " byte " << b;
            EXPECT_TRUE(charset.canEncode(decodeUtf8At(*text, 0).codePoint)) << charset.name();
        }
        // Bytes without a character were skipped above, so a table that reads almost nothing would
        // pass without this minimum: 208 of the 256 bytes, the ASCII half and 80 of the upper 128.
        EXPECT_GE(read, 128 + 80) << charset.name();
    }
}

TEST(CharsetReach, HoldsWhatItsKindAllows) {
    EXPECT_TRUE(CharsetReach::Ascii.holds('a'));
    EXPECT_FALSE(CharsetReach::Ascii.holds(0xE4));
    EXPECT_TRUE(CharsetReach::Windows1252.holds(0x20AC));
    EXPECT_FALSE(CharsetReach::Windows1252.holds(0x041E));
    EXPECT_TRUE(CharsetReach::Unicode.holds(0x1F600));
    // U+D800 is half of a surrogate pair and no character by itself, so even the Unicode reach
    // refuses it.
    EXPECT_FALSE(CharsetReach::Unicode.holds(0xD800));
    // "ü" (0xFC) can never be part of UTF-8; "é" (0xE9) and "©" (0xA9) can.
    EXPECT_TRUE(CharsetReach::Windows1252NeverUtf8.holds(0xFC));
    // As single bytes, 0xE9 can start a three-byte UTF-8 sequence and 0xA9 can continue one,
    // whereas no sequence uses 0xFC.
    EXPECT_FALSE(CharsetReach::Windows1252NeverUtf8.holds(0xE9));
    EXPECT_FALSE(CharsetReach::Windows1252NeverUtf8.holds(0xA9));
    // A reach built from an encoding is asked about code points, not bytes: KOI8-R holds the
    // Cyrillic U+043E but not U+00E9, even though the byte 0xE9 has a character there.
    const CharsetReach cyrillic = CharsetReach::of(Charset::of(CharsetId::Koi8R));
    EXPECT_TRUE(cyrillic.holds(0x043E));
    EXPECT_FALSE(cyrillic.holds(0xE9));
}

} // namespace
} // namespace veilpost
