// The program's own converters of the East Asian multibyte encodings (TableConversion) against
// glibc's iconv, which they stand in for in the WebAssembly builds: every code of one and two
// bytes (three and four where the encoding has them) read, every Unicode scalar value written,
// and sequences that go through the shift states, must give the same text and bytes and stop
// at the same places.
#include "codec/TableConversion.h"

#include "codec/Iconv.h"
#include "codec/Utf8.h"
#include "support/NamedCase.h"
#include "support/WrittenWithReferences.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace veilpost {
namespace {

using namespace std::string_literals;
using testing_support::writtenWithReferences;
using testing_support::caseName;
using testing_support::NamedCase;

const char* const kSystemNames[] = {"GB18030",     "BIG5-HKSCS", "EUC-JP-MS",
                                    "ISO-2022-JP", "CP932",      "CP949"};

std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

// What one conversion of `in` gives: whether it went through, how much of `in` it left, and
// what it wrote (with what ends the shift state, when `finish`).
struct Outcome {
    bool complete = false;
    std::size_t left = 0;
    std::string out;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        return os << (o.complete ? "complete" : "stopped") << ", " << o.left << " left, out "
                  << hex(o.out);
    }
};

Outcome convertOnce(ByteConversion& conversion, std::string_view in, bool finish) {
    Outcome outcome;
    conversion.reset();
    outcome.complete = conversion.convert(in, outcome.out);
    outcome.left = in.size();
    if (finish) conversion.finish(outcome.out);
    return outcome;
}

// Both converters of one direction, compared input by input; gives up after a few differences.
class Comparison {
public:
    Comparison(const char* to, const char* from) : m_own(to, from), m_glibc(to, from) {
        EXPECT_TRUE(m_own.valid() && m_glibc.valid()) << from << " to " << to;
    }

    bool same(std::string_view in, bool finish = false) {
        const Outcome own = convertOnce(m_own, in, finish);
        const Outcome glibc = convertOnce(m_glibc, in, finish);
        if (own == glibc) return true;
        if (++m_differences <= 10)
            ADD_FAILURE() << "input " << hex(in) << ": own " << own << "; glibc " << glibc;
        return false;
    }

    [[nodiscard]] bool givenUp() const { return m_differences > 10; }

private:
    TableConversion m_own;
    IconvConversion m_glibc;
    int m_differences = 0;
};

class EveryEncoding : public testing::TestWithParam<const char*> {};

std::string encodingName(const testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// After each prefix the reading is in another shift state (ISO-2022-JP's sets).
std::vector<std::string> statePrefixes(std::string_view systemName) {
    if (systemName == "ISO-2022-JP") return {"", "\x1B(J", "\x1B$@", "\x1B$B"};
    return {""};
}

TEST_P(EveryEncoding, ReadsEveryCodeOfOneAndTwoBytes) {
    Comparison reading("UTF-8", GetParam());
    for (const std::string& prefix : statePrefixes(GetParam())) {
        for (int b0 = 0; b0 < 256 && !reading.givenUp(); ++b0) {
            reading.same(prefix + char(b0));
            for (int b1 = 0; b1 < 256; ++b1)
                reading.same(prefix + char(b0) + char(b1));
        }
    }
}

TEST_P(EveryEncoding, WritesEveryCharacter) {
    Comparison writing(GetParam(), "UTF-8");
    std::string text;
    for (char32_t c = 0; c <= 0x10FFFF && !writing.givenUp(); ++c) {
        if (c == 0xD800) c = 0xE000;
        text.clear();
        appendUtf8(text, c);
        writing.same(text, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Glibc, EveryEncoding, testing::ValuesIn(kSystemNames), encodingName);

// Writing in a state other than the initial one: after a character of another set, or after a
// letter held back to join an accent.
struct StateCase : NamedCase<StateCase> {
    const char* systemName;
    std::string before;
};

class WritingStates : public testing::TestWithParam<StateCase> {};

TEST_P(WritingStates, WriteEveryCharacterOfTheBmpAsGlibc) {
    Comparison writing(GetParam().systemName, "UTF-8");
    std::string text;
    for (char32_t c = 0; c <= 0xFFFF && !writing.givenUp(); ++c) {
        if (c == 0xD800) c = 0xE000;
        text = GetParam().before;
        appendUtf8(text, c);
        writing.same(text, true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Glibc, WritingStates,
    testing::Values(StateCase{"Iso2022JpRoman", "ISO-2022-JP", "\xC2\xA5"},
                    StateCase{"Iso2022JpJisX0208", "ISO-2022-JP", "\xE6\xBC\xA2"},
                    StateCase{"Big5HkscsHeldLetter", "BIG5-HKSCS", "\xC3\x8A"},
                    StateCase{"Big5HkscsHeldSmallLetter", "BIG5-HKSCS", "\xC3\xAA"}),
    caseName);

TEST(Iso2022Jp, ReadsEveryEscapeInEveryState) {
    Comparison reading("UTF-8", "ISO-2022-JP");
    for (const std::string& prefix : statePrefixes("ISO-2022-JP"))
        for (int b1 = 0; b1 < 256 && !reading.givenUp(); ++b1)
            for (int b2 = 0; b2 < 256; ++b2)
                for (const std::string_view after : {"", "!!"})
                    reading.same(prefix + "\x1B"s + char(b1) + char(b2) + std::string(after));
}

TEST(EucJpMs, ReadsEveryCodeAfter0x8F) {
    Comparison reading("UTF-8", "EUC-JP-MS");
    for (int b1 = 0; b1 < 256 && !reading.givenUp(); ++b1)
        for (int b2 = 0; b2 < 256; ++b2)
            reading.same("\x8F"s + char(b1) + char(b2));
}

TEST(Gb18030, ReadsEveryFourByteCode) {
    Comparison reading("UTF-8", "GB18030");
    std::string code(4, '\0');
    for (int b0 = 0x81; b0 <= 0xFE && !reading.givenUp(); ++b0)
        for (int b1 = 0x30; b1 <= 0x39; ++b1)
            for (int b2 = 0x81; b2 <= 0xFE; ++b2)
                for (int b3 = 0x30; b3 <= 0x39; ++b3) {
                    code = {char(b0), char(b1), char(b2), char(b3)};
                    reading.same(code);
                }
}

TEST(Gb18030, ReadsFourByteCodesBrokenOffOrWithWrongBytes) {
    Comparison reading("UTF-8", "GB18030");
    for (const int b0 : {0x81, 0x84, 0x85, 0x90, 0xE3, 0xE4, 0xFE})
        for (int b = 0; b < 256; ++b) {
            reading.same(std::string{char(b0), '\x30', char(b)});
            reading.same(std::string{char(b0), '\x30', char(b), '\x30'});
            reading.same(std::string{char(b0), '\x39', '\x81', char(b)});
            reading.same(std::string{char(b0), '\x31', '\xA4', char(b), 'A'});
        }
}

// A text read and a text written, each in one go and from its start, in one encoding.
struct SequenceCase : NamedCase<SequenceCase> {
    const char* systemName;
    std::string bytes; // read
    std::string text;  // written (UTF-8, or not quite)
};

class Sequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, ReadAndWriteAsGlibc) {
    const SequenceCase& c = GetParam();
    Comparison reading("UTF-8", c.systemName);
    reading.same(c.bytes);
    Comparison writing(c.systemName, "UTF-8");
    writing.same(c.text, false);
    writing.same(c.text, true);
    TableConversion own(c.systemName, "UTF-8");
    IconvConversion glibc(c.systemName, "UTF-8");
    EXPECT_EQ(hex(writtenWithReferences(own, c.text, "|")), hex(writtenWithReferences(glibc, c.text, "|")));
}

INSTANTIATE_TEST_SUITE_P(
    Glibc, Sequences,
    testing::Values(
        // Sets switched back and forth; ESC $ @ reads as ESC $ B does; controls, space and
        // DEL are themselves in every set; newlines in JIS X 0208 and Roman.
        SequenceCase{"Iso2022JpSets", "ISO-2022-JP",
                     "a\x1B$B$\"$$ \n%!\x7F\x1B(J\\~a \x1B$@0!\x1B(B\\~",
                     "a\xC2\xA5"
                     "b\\c\xE6\xBC\xA2\xE5\xAD\x97\nd\xE2\x80\xBE"
                     "e~ \xEF\xBF\xA5"},
        // Escapes glibc does not know read as ESC; JIS X 0212 is not ISO-2022-JP's.
        SequenceCase{"Iso2022JpUnknownEscapes", "ISO-2022-JP", "\x1B$(D0!\x1B(I1\x1B$A\x1B.A\x1BN!",
                     "\x1B$(D"},
        // An escape, a code or a byte cut off by the end; bytes above 0x7F.
        SequenceCase{"Iso2022JpEscapeAtEnd", "ISO-2022-JP", "ab\x1B$", "a\xE6\xBC"},
        SequenceCase{"Iso2022JpCodeCutOff", "ISO-2022-JP", "\x1B$B0!0", "\xE6\xBC\xA2\xE2\x80"},
        SequenceCase{"Iso2022JpHighByte", "ISO-2022-JP", "\x1B$B0!\xB0\xA1", "\xC3\xA9\x1B(B"},
        // Characters it cannot write, tag characters among them, in each set.
        SequenceCase{"Iso2022JpUnwritable", "ISO-2022-JP", "\x1B(J",
                     "\xE6\xBC\xA2\xC3\xA9\xC2\xA5\xF3\xA0\x80\x81"
                     "a\xF0\x9F\x98\x80"},
        // The four codes of a letter and an accent; the letters held back until the next
        // character, joined with an accent, put out before anything else, at the end, before
        // a character it cannot write or a tag character, but not before a byte that is no
        // UTF-8.
        SequenceCase{"Big5HkscsPairs", "BIG5-HKSCS", "\x88\x62\x88\x64\x88\xA3\x88\xA5\x88\x66",
                     "\xC3\x8A\xCC\x84\xC3\x8A\xCC\x8C\xC3\xAA\xCC\x84\xC3\xAA\xCC\x8C"},
        SequenceCase{"Big5HkscsLetterAlone", "BIG5-HKSCS", "\x80\x88\xA7",
                     "\xC3\x8A"
                     "a\xC3\xAA\xC3\x8A\xC3\x8A\xCC\x84\xC3\xAA"},
        SequenceCase{"Big5HkscsLetterBeforeUnwritable", "BIG5-HKSCS", "\x88",
                     "\xC3\x8A\xEF\xBF\xBF\xCC\x84\xC3\xAA\xF3\xA0\x80\x81\xCC\x8C"},
        SequenceCase{"Big5HkscsLetterBeforeIllFormed", "BIG5-HKSCS", "\x81\x40",
                     "\xC3\x8A\xFF\xCC\x84\xC3\xAA\xCC"},
        SequenceCase{"Big5HkscsAccentsAlone", "BIG5-HKSCS", "\xA1\x40\xFF",
                     "\xCC\x84\xCC\x8C"
                     "a\xCC\x84\xF0\xA0\x80\x80"},
        // Four-byte codes of the BMP table, its gaps, the planes above; 0x80 and 0xFF.
        SequenceCase{"Gb18030FourByteCodes", "GB18030",
                     "\x81\x30\x81\x30\x84\x31\xA4\x39\x90\x30\x81\x30\xE3\x32\x9A\x35\xFE\x51",
                     "\xC2\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\xF0\xA0\x82\x87"},
        SequenceCase{"Gb18030Euro", "GB18030",
                     "a\x80"
                     "b",
                     "\xE2\x82\xAC\xEE\x9E\x8D\xF3\xA0\x80\x81"},
        SequenceCase{"Gb18030CutOff", "GB18030", "\xA1\xA1\x81\x30\x81", "\xE4\xB8"},
        SequenceCase{"Gb18030Unassigned", "GB18030", "\x84\x31\xA5\x30\xE4\x30\x81\x30",
                     "\xED\xA0\x80"},
        // Katakana after 0x8E, JIS X 0212 after 0x8F, the user-defined rows, C1 controls.
        SequenceCase{"EucJpMsRows", "EUC-JP-MS",
                     "\x8E\xA1\x8F\xB0\xA1\x8F\xF5\xA1\xF5\xA1\xAD\xA1\x85\x9F\xFE\xFE",
                     "\xEF\xBD\xA1\xC2\xA6\xC2\xA5\xE2\x80\xBE\xEE\x80\x80\xC2\x85\xE2\x88\xA5"},
        SequenceCase{"EucJpMsCutOff", "EUC-JP-MS", "a\x8F\xA1", "\xEF\xBD"},
        SequenceCase{"EucJpMsBadBytes", "EUC-JP-MS", "\xA0\xA1", "\xF3\xA0\x80\x81\xC3\xA9"},
        // Half-width katakana, NEC's and IBM's rows, user-defined rows; 0x80, 0xA0, 0xFD.
        SequenceCase{"Cp932Rows", "CP932", "\xB1\x87\x40\xED\x40\xFA\x40\xF0\x40\xF9\xFC",
                     "\xE2\x85\xA0\xE2\x85\xB0\xE7\xBA\x8A\xEE\x80\x80\xC2\xA5\xE2\x80\xBE"},
        SequenceCase{"Cp932BadBytes", "CP932", "a\xFD", "\xC2\x80\xC2\xA0"},
        SequenceCase{"Cp932LeadAtEnd", "CP932", "a\x81", "\xE3"},
        // A code glibc rejects after reading it, in the middle of a text; the other Hangul
        // syllables; 0xC9 and 0xFE, leads of nothing.
        SequenceCase{"UhcSwallowedCode", "CP949",
                     "a\xA2\xE8"
                     "b",
                     "\xEA\xB0\x82"},
        SequenceCase{"UhcBadLeads", "CP949", "\x81\x41\xC9\xA1", "\xEC\x95\x88\xF3\xA0\x80\x81"},
        SequenceCase{"UhcFe", "CP949", "\xFE\xA1", "\xE2\x82\xAC\xC2\xAE"}),
    caseName);

} // namespace
} // namespace veilpost
