/*
 * Checks that text turned into numeric character references has the exact expected form and
 * descrambles back to the same text. Decimal and hexadecimal output is fixed by the text alone, so
 * tables compare it literally; Mixed output also depends on a seeded ScrambleRandom, so those
 * tests compare generators that started from equal seeds. Mixed takes one bit per character, and
 * several tests hold scrambling, measuring, counting draws and skipping bits to that same count,
 * so that each leaves the generator at the same position.
 */
#include "codec/Encoder.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

namespace veilpost {
namespace {

struct ScrambleCase : testing_support::NamedCase<ScrambleCase> {
    std::string text;
    ScrambleMethod method;
    std::string expected;
};

class ScrambleStringTest : public testing::TestWithParam<ScrambleCase> {};

TEST_P(ScrambleStringTest, GivesExactReferences) {
    // The seed has no influence on these rows: they use Decimal or Hexadecimal, apart from one
    // Mixed row whose text is empty.
    ScrambleRandom random(1);
    EXPECT_EQ(ScrambleString(GetParam().text, GetParam().method, random), GetParam().expected);
}

// The number is the Windows-1252 code where the character has one, otherwise the code point: the
// euro sign gives 128 and x80, the arrow U+2192 gives 8594. Hexadecimal digits are upper case
// without leading zeros, so a line feed is "&#xA;".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrambleStringTest,
    testing::Values(
        ScrambleCase{"EmptyDecimal", "", ScrambleMethod::Decimal, ""},
        ScrambleCase{"EmptyMixed", "", ScrambleMethod::Mixed, ""},
        ScrambleCase{"AbDecimal", "ab", ScrambleMethod::Decimal, "&#97;&#98;"},
        ScrambleCase{"AbHex", "ab", ScrambleMethod::Hexadecimal, "&#x61;&#x62;"},
        ScrambleCase{"MailtoDecimal", "mailto:ab", ScrambleMethod::Decimal,
                     "&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#98;"},
        ScrambleCase{"MailtoHex", "mailto:ab", ScrambleMethod::Hexadecimal,
                     "&#x6D;&#x61;&#x69;&#x6C;&#x74;&#x6F;&#x3A;&#x61;&#x62;"},
        ScrambleCase{"LineFeedDecimal", "\n", ScrambleMethod::Decimal, "&#10;"},
        ScrambleCase{"LineFeedHex", "\n", ScrambleMethod::Hexadecimal, "&#xA;"},
        ScrambleCase{"NulDecimal", std::string(1, '\0'), ScrambleMethod::Decimal, "&#0;"},
        ScrambleCase{"NulHex", std::string(1, '\0'), ScrambleMethod::Hexadecimal, "&#x0;"},
        ScrambleCase{"LatinOne", "\xC3\xA9", ScrambleMethod::Decimal, "&#233;"},
        // The euro sign has code 128 in Windows-1252, which browsers read back as the euro.
        ScrambleCase{"EuroUsesCodePage", "\xE2\x82\xAC", ScrambleMethod::Decimal, "&#128;"},
        ScrambleCase{"EuroHex", "\xE2\x82\xAC", ScrambleMethod::Hexadecimal, "&#x80;"},
        // Characters outside the code page keep their code point instead of becoming "?".
        ScrambleCase{"ArrowKeepsCodePoint", "\xE2\x86\x92", ScrambleMethod::Decimal, "&#8594;"},
        ScrambleCase{"EmojiHex", "\xF0\x9F\x98\x80", ScrambleMethod::Hexadecimal, "&#x1F600;"},
        ScrambleCase{"ReferenceTextIsScrambledToo", "&amp;", ScrambleMethod::Decimal,
                     "&#38;&#97;&#109;&#112;&#59;"}),
    testing_support::caseName);

TEST(ScrambleString, MixedChoosesEachCharacterOnItsOwn) {
    // Seeding once (not before every character) makes both forms appear in one string.
    ScrambleRandom random(42);
    // One repeated character has just two possible references, so counting these two accounts for
    // the whole result.
    const std::string text(200, 'a');
    const std::string result = ScrambleString(text, ScrambleMethod::Mixed, random);
    const auto decimal = [&] {
        std::size_t n = 0;
        // Searching on from p + 1 misses no match, because the searched reference cannot overlap
        // itself.
        for (std::size_t p = result.find("&#97;"); p != std::string::npos;
             p = result.find("&#97;", p + 1))
            ++n;
        return n;
    }();
    const auto hex = [&] {
        std::size_t n = 0;
        for (std::size_t p = result.find("&#x61;"); p != std::string::npos;
             p = result.find("&#x61;", p + 1))
            ++n;
        return n;
    }();
    // A sum of 200 shows that each character was written once, in one of the two forms.
    EXPECT_EQ(decimal + hex, 200u);
    // With equal chances about 100 of each form are expected, with a standard deviation near 7, so
    // 60 is a wide margin. The fixed seed makes the outcome the same on every run.
    EXPECT_GT(decimal, 60u);
    EXPECT_GT(hex, 60u);
}

TEST(ScrambleString, MixedIsReproducibleWithTheSameSeed) {
    // Each call advances its generator, so comparing results for one seed needs a fresh generator
    // per call. The text has 26 characters and so takes 26 tosses, enough for seeds 7 and 8 to
    // part.
    ScrambleRandom first(7), second(7), other(8);
    const std::string text = "mailto:someone@example.org";
    const std::string a = ScrambleString(text, ScrambleMethod::Mixed, first);
    EXPECT_EQ(a, ScrambleString(text, ScrambleMethod::Mixed, second));
    EXPECT_NE(a, ScrambleString(text, ScrambleMethod::Mixed, other));
}

// Both generators start from one seed and advance by the same number of tosses; then one tosses
// bit by bit while the other skips. The counts lie on and beside multiples of 64, so a skip
// starts, ends or passes exactly there as well as in between.
TEST(ScrambleRandom, SkippingBitsLeavesItWhereTossingThemWould) {
    for (const std::uint64_t first : {0, 1, 63, 64, 65, 200}) {
        for (const std::uint64_t skip : {0, 1, 5, 63, 64, 65, 128, 1000}) {
            ScrambleRandom tossed(9), skipped(9);
            for (std::uint64_t i = 0; i < first; ++i) {
                (void)tossed.nextBit();
                (void)skipped.nextBit();
            }
            for (std::uint64_t i = 0; i < skip; ++i)
                (void)tossed.nextBit();
            skipped.skipBits(skip);
            // 130 bits pass a multiple of 64 at least twice from any starting point, so a
            // generator that is right only for the bits at hand would still differ here.
            for (int i = 0; i < 130; ++i)
                ASSERT_EQ(tossed.nextBit(), skipped.nextBit()) << first << " " << skip << " " << i;
        }
    }
}

// A Mixed scramble (and its length) takes exactly one toss per character from wherever the
// generator stands, an empty text none: with bits at hand or none, any text in between leaves
// the generator where that many nextBit() calls would.
TEST(ScrambleString, MixedTakesOneTossPerCharacterWhereverTheGeneratorStands) {
    for (const int first : {0, 1, 63, 64, 70}) {
        // The third text has three characters in four bytes, so counting bytes instead of
        // characters would shift the generator by one bit and show up below.
        for (const std::string& text :
             {std::string(), std::string("a"), std::string("ab\xC3\xA9"), std::string(130, 'x')}) {
            // The first generator is the yardstick, moved only by nextBit(); the other two are
            // moved by ScrambleString and by scrambledLength, which must use up the same bits
            // although it only measures.
            ScrambleRandom tossed(4), scrambled(4), measured(4);
            for (int i = 0; i < first; ++i) {
                (void)tossed.nextBit();
                (void)scrambled.nextBit();
                (void)measured.nextBit();
            }
            for (std::size_t i = 0; i < scrambleDraws(text, ScrambleMethod::Mixed); ++i)
                (void)tossed.nextBit();
            (void)ScrambleString(text, ScrambleMethod::Mixed, scrambled);
            (void)scrambledLength(text, ScrambleMethod::Mixed, measured);
            for (int i = 0; i < 130; ++i) {
                // Drawn once per round and kept, since both comparisons need the same bit and a
                // second call would move the yardstick on.
                const bool next = tossed.nextBit();
                ASSERT_EQ(scrambled.nextBit(), next) << first << " " << text.size() << " " << i;
                ASSERT_EQ(measured.nextBit(), next) << first << " " << text.size() << " " << i;
            }
        }
    }
}

// The text holds characters of one, two, three and four bytes, then "b" and a stray 0xFF byte that
// counts as a character of its own: six tosses for twelve bytes. Decimal needs no choice and draws
// nothing.
TEST(ScrambleDraws, CountsTheTossesOfAMixedScramble) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                             "b\xFF";
    EXPECT_EQ(scrambleDraws(text, ScrambleMethod::Mixed), 6u);
    EXPECT_EQ(scrambleDraws(text, ScrambleMethod::Decimal), 0u);
    ScrambleRandom tossed(4), skipped(4);
    (void)ScrambleString(text, ScrambleMethod::Mixed, tossed);
    skipped.skipBits(scrambleDraws(text, ScrambleMethod::Mixed));
    // Comparing a whole word after the skip shows that the count is the number of bits the
    // scramble really used.
    EXPECT_EQ(tossed.nextWord(), skipped.nextWord());
}

TEST(ScrambleString, MixedDiffersBetweenCalls) {
    ScrambleRandom random(3);
    const std::string text(64, 'm');
    // One generator serves both calls, so the second continues where the first stopped. The order
    // in which the operands are evaluated does not matter for an inequality.
    EXPECT_NE(ScrambleString(text, ScrambleMethod::Mixed, random),
              ScrambleString(text, ScrambleMethod::Mixed, random));
}

TEST(ScrambleMethodFromNumber, AnythingButOneOrTwoIsMixed) {
    EXPECT_EQ(scrambleMethodFromNumber(1), ScrambleMethod::Decimal);
    EXPECT_EQ(scrambleMethodFromNumber(2), ScrambleMethod::Hexadecimal);
    EXPECT_EQ(scrambleMethodFromNumber(3), ScrambleMethod::Mixed);
    EXPECT_EQ(scrambleMethodFromNumber(4), ScrambleMethod::Mixed);
    // No button selected: the text is still encoded faithfully, never into "&#;".
    EXPECT_EQ(scrambleMethodFromNumber(0), ScrambleMethod::Mixed);
    ScrambleRandom random(5);
    const std::string result = ScrambleString("ab", scrambleMethodFromNumber(0), random);
    EXPECT_EQ(result.find("&#;"), std::string::npos);
    // Holds whichever form the tosses choose, because descrambling reads both.
    EXPECT_EQ(DescrambleString(result), "ab");
}

TEST(ScrambleString, TakesLongTexts) {
    const std::string text(100000, 'z');
    ScrambleRandom random(1);
    const std::string result = ScrambleString(text, ScrambleMethod::Decimal, random);
    EXPECT_EQ(result.size(), text.size() * 6); // "&#122;"
    EXPECT_EQ(DescrambleString(result), text);
}

// The 256 characters include "&", "#", ";" and the digits, so the text contains the very signs
// references are made of, as well as NUL and codes such as 129 that Windows-1252 leaves undefined.
TEST(ScrambleString, RoundTripsEveryCodePageCharacterByEveryMethod) {
    std::string text;
    for (int code = 0; code < 256; ++code) {
        const std::string one = DescrambleString("&#" + std::to_string(code) + ";");
        // A code that descrambled to nothing would drop out of the text unnoticed, and the round
        // trip would still pass without it.
        ASSERT_FALSE(one.empty()) << code;
        text += one;
    }
    for (auto method :
         {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal, ScrambleMethod::Mixed}) {
        ScrambleRandom random(11);
        EXPECT_EQ(DescrambleString(ScrambleString(text, method, random)), text);
    }
}

struct DescrambleCase : testing_support::NamedCase<DescrambleCase> {
    std::string text;
    std::string expected;
};

class DescrambleStringTest : public testing::TestWithParam<DescrambleCase> {};

TEST_P(DescrambleStringTest, GivesExactText) {
    EXPECT_EQ(DescrambleString(GetParam().text), GetParam().expected);
}

// Parts end at ";" and each is read whole or gives nothing: in "&#65;BC&#66;" the second part is
// "BC&#66", so only "A" comes out. An unreadable part does not stop later ones, as HugeNumber
// shows. Fractions round to the nearest code, halves to the even one: 97.5 and 98.5 both give 98,
// "b", and 98.6 gives 99, "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, DescrambleStringTest,
    testing::Values(
        DescrambleCase{"Empty", "", ""}, DescrambleCase{"Decimal", "&#109;&#97;", "ma"},
        DescrambleCase{"Hex", "&#x6D;&#x61;", "ma"},
        DescrambleCase{"MixedForms", "&#109;&#x61;", "ma"},
        DescrambleCase{"LowerHexDigits", "&#x6d;", "m"},
        DescrambleCase{"LastWithoutSemicolon", "&#109", "m"},
        DescrambleCase{"TextBeforeSpoils", "a&#98;", ""},
        DescrambleCase{"TextBetween", "&#65;BC&#66;", "A"},
        DescrambleCase{"TextAfterDropped", "&#109;abc", "m"},
        DescrambleCase{"NamedEntity", "&amp;", ""}, DescrambleCase{"UpperX", "&#X6D;", ""},
        DescrambleCase{"AboveCodePage", "&#8364;", ""},
        DescrambleCase{"Code128IsEuro", "&#128;", "\xE2\x82\xAC"},
        DescrambleCase{"UndefinedByteRoundTrips", "&#129;", "\xC2\x81"},
        DescrambleCase{"LeadingZeros", "&#065;", "A"},
        DescrambleCase{"LeadingZerosHex", "&#x0041;", "A"},
        DescrambleCase{"Blanks", " &#109; ", "m"}, DescrambleCase{"EmptyPart", "&#109;;", "m"},
        DescrambleCase{"HexWithoutDigits", "&#x;", ""},
        DescrambleCase{"EveryXIgnored", "&#x6x7;", "g"},
        DescrambleCase{"FractionHalfToEven", "&#97.5;&#98.5;&#98.6;", "bbc"},
        DescrambleCase{"Nul", "&#0;", std::string(1, '\0')},
        DescrambleCase{"Negative", "&#-5;", ""},
        DescrambleCase{"ManyDigits", "&#00000000000000097;", "a"},
        DescrambleCase{"HugeNumber", "&#99999999999999999999;&#97;", "a"},
        DescrambleCase{"Letters", "&#abc;", ""}, DescrambleCase{"OnlySemicolons", ";;;", ""},
        DescrambleCase{"NestedMarker", "&&##65;", ""}),
    testing_support::caseName);

// The result is what stands between "&#" and ";", so the hexadecimal form carries its own "x". An
// empty character gives an empty part.
TEST(EncodeChar, GivesInnerPartOfReference) {
    ScrambleRandom random(1);
    EXPECT_EQ(EncodeChar("a", ScrambleMethod::Decimal, random), "97");
    EXPECT_EQ(EncodeChar("m", ScrambleMethod::Hexadecimal, random), "x6D");
    EXPECT_EQ(EncodeChar("", ScrambleMethod::Decimal, random), "");
    const std::string mixed = EncodeChar("a", ScrambleMethod::Mixed, random);
    EXPECT_TRUE(mixed == "97" || mixed == "x61") << mixed;
}

TEST(SplitChars, SplitsByCharacterNotByte) {
    EXPECT_TRUE(SplitChars("").empty());
    const auto chars = SplitChars("a\xC3\xA9\xE2\x82\xAC");
    // Stops the test on a wrong count, since the lines below index three elements.
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0], "a");
    EXPECT_EQ(chars[1], "\xC3\xA9");
    EXPECT_EQ(chars[2], "\xE2\x82\xAC");
}

} // namespace
} // namespace veilpost

namespace veilpost {
namespace {

TEST(ScrambleString, RandomTextsRoundTripByEveryMethod) {
    // Texts of any characters Windows-1252 holds, built from descrambled single references.
    std::vector<std::string> alphabet;
    for (int code = 0; code < 256; ++code)
        alphabet.push_back(DescrambleString("&#" + std::to_string(code) + ";"));
    // The standard fixes the output of std::mt19937 for a given seed, so a failing text comes up
    // again on the next run.
    std::mt19937 rng(99);
    // Shared by all rounds, so Mixed scrambles begin at ever different positions of the generator.
    ScrambleRandom random(99);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        // Lengths run from 0 to 63, so empty texts can occur too.
        const std::size_t length = rng() % 64;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[rng() % alphabet.size()];
        for (auto method :
             {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal, ScrambleMethod::Mixed})
            ASSERT_EQ(DescrambleString(ScrambleString(text, method, random)), text);
    }
}

} // namespace
} // namespace veilpost
