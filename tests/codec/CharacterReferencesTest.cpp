/*
 * Checks how character references are recognised, kept by the scramble and turned back into
 * characters. The scramble leaves references standing and encodes the text around them, and the
 * lossless decoder undoes this, so one test sends a link through both. A randomised test holds
 * three forms of the scramble against each other: one returns a string, one only the length, one
 * fills a buffer. They must use up the random generator in the same way, so each starts from the
 * same seed.
 */
#include "codec/CharacterReferences.h"

#include "codec/Encoder.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string_view>
#include <vector>

namespace veilpost {
namespace {

// The length runs from the ampersand to the semicolon, both included, and 0 means that no complete
// reference starts at the given position. A missing semicolon, a blank after the ampersand or a
// number without digits gives 0.
TEST(CharacterReferenceLength, RecognisesCompleteReferencesOnly) {
    EXPECT_EQ(characterReferenceLength("&amp;", 0), 5u);
    EXPECT_EQ(characterReferenceLength("x&#64;y", 1), 5u);
    EXPECT_EQ(characterReferenceLength("&#x40;", 0), 6u);
    EXPECT_EQ(characterReferenceLength("&#X40;", 0), 6u);
    EXPECT_EQ(characterReferenceLength("&amp", 0), 0u);
    EXPECT_EQ(characterReferenceLength("& amp;", 0), 0u);
    EXPECT_EQ(characterReferenceLength("&#;", 0), 0u);
    EXPECT_EQ(characterReferenceLength("&#xg;", 0), 0u);
    EXPECT_EQ(characterReferenceLength("&", 0), 0u);
}

TEST(ScrambleKeepingReferences, KeepsExistingReferencesAsWritten) {
    ScrambleRandom random(1);
    EXPECT_EQ(ScrambleKeepingReferences("a&amp;b", ScrambleMethod::Decimal, random),
              "&#97;&amp;&#98;");
    // Kept references do not follow the requested method: the decimal &#0119; keeps its form and
    // its leading zero in a hexadecimal scramble, while x, 0x78, is converted.
    EXPECT_EQ(ScrambleKeepingReferences("x&#x40;&#0119;", ScrambleMethod::Hexadecimal, random),
              "&#x78;&#x40;&#0119;");
    // A bare "&" is text and is scrambled like any other character.
    EXPECT_EQ(ScrambleKeepingReferences("a&b", ScrambleMethod::Decimal, random), "&#97;&#38;&#98;");
    EXPECT_EQ(ScrambleKeepingReferences("", ScrambleMethod::Decimal, random), "");
}

TEST(ScrambleKeepingReferences, BrowserReadsTheSameText) {
    // Reading references back (here: both scramble and original through the lossless
    // decoder plus the named entity) gives the same characters.
    ScrambleRandom random(9);
    // The link holds &amp;, which the scramble keeps and the lossless decoder leaves alone, so the
    // round trip must give back the very same string.
    const std::string link = "mailto:a@b.c?subject=Hi&amp;body=x%20y";
    const std::string scrambled = ScrambleKeepingReferences(link, ScrambleMethod::Mixed, random);
    EXPECT_EQ(scrambled.find("mailto"), std::string::npos);
    EXPECT_NE(scrambled.find("&amp;"), std::string::npos);
    EXPECT_EQ(DecodeReferencesLossless(scrambled, CharsetReach::Unicode), link);
}

struct KeepCase : testing_support::NamedCase<KeepCase> {
    std::string text;
    // Tells whether the text is known to be an attribute value or may stand in page text too; a
    // name without a semicolon can read differently in the two places.
    ReferenceContext context;
    std::string expected; // Decimal
};

class ScrambleKeepingReferencesTest : public testing::TestWithParam<KeepCase> {};

// A reference without ";" is kept where a browser reads it, so that the scramble reads the same.
TEST_P(ScrambleKeepingReferencesTest, KeepsWhatABrowserReadsAsAReference) {
    ScrambleRandom random(1);
    EXPECT_EQ(ScrambleKeepingReferences(GetParam().text, ScrambleMethod::Decimal, random,
                                        GetParam().context),
              GetParam().expected);
}

constexpr auto kAttribute = ReferenceContext::AttributeValue;
constexpr auto kEither = ReferenceContext::AttributeOrText;

// In &#x41z the z is no hex digit, so the number ends there and z becomes &#122;. In an attribute
// value &copy=1 is plain text, and even its ampersand is encoded, as &#38;. With kEither the same
// name may be a real reference, so it stays. Its equals sign stays as well, because writing it as
// &#61; would put an ampersand after the name and make an attribute value read it as a reference.
// &unknown; is kept for its complete form alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrambleKeepingReferencesTest,
    testing::Values(
        KeepCase{"NumberWithoutSemicolon", "x=&#65", kAttribute, "&#120;&#61;&#65"},
        KeepCase{"HexNumberBeforeALetter", "&#x41z", kAttribute, "&#x41&#122;"},
        KeepCase{"NumberInEitherPlace", "&#65/", kEither, "&#65&#47;"},
        KeepCase{"LegacyNameBeforeAnotherCharacter", "&copy/", kAttribute, "&copy&#47;"},
        KeepCase{"LegacyNameAtTheEnd", "x&copy", kAttribute, "&#120;&copy"},
        // "&copy=" and "&copyx" are text in an attribute value: scrambled character by
        // character, as ever.
        KeepCase{"LegacyNameBeforeEqualsIsText", "&copy=1", kAttribute,
                 "&#38;&#99;&#111;&#112;&#121;&#61;&#49;"},
        KeepCase{"LegacyNameBeforeALetterIsText", "&copyx", kAttribute,
                 "&#38;&#99;&#111;&#112;&#121;&#120;"},
        // Where it may also stand in the text, the character after it stays next to it.
        KeepCase{"LegacyNameKeepsTheCharacterThatDecides", "&copy=1", kEither, "&copy=&#49;"},
        KeepCase{"CompleteNamesAsEver", "&amp;&unknown;", kAttribute, "&amp;&unknown;"},
        KeepCase{"NoReference", "&#;&x", kEither, "&#38;&#35;&#59;&#38;&#120;"}),
    testing_support::caseName);

// The length-only scramble and the scramble into a buffer toss the coin exactly as the scramble
// does, give its length and its bytes, and leave the generator where it leaves it: a page built
// later from a saved generator is the page the scramble would have made.
TEST(ScrambleKeepingReferences, LengthAndBufferFormsAgreeWithTheScramble) {
    std::mt19937 rng(5);
    // The pieces form or break references where they meet: &#65 followed by ; is complete, &copy
    // followed by = depends on the context. The lone bytes 0x80 and 0x9E are not valid UTF-8.
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "@",
                                                    "&",
                                                    "&amp;",
                                                    "&#64;",
                                                    "&#x40;",
                                                    ";",
                                                    "\xC3\xA9",
                                                    "\xE2\x82\xAC",
                                                    "\xF0\x9F\x98\x80",
                                                    "\x80",
                                                    "\x9E",
                                                    " ",
                                                    "%20",
                                                    "mailto:",
                                                    "&#",
                                                    "&lt",
                                                    "&#65",
                                                    "&copy",
                                                    "="};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (std::size_t n = rng() % 30; n-- > 0;)
            text += pieces[rng() % pieces.size()];
        // Methods 1 to 3 and the two contexts alternate with periods 3 and 2, so six rounds in a
        // row cover each pairing once.
        const auto method = static_cast<ScrambleMethod>(1 + round % 3);
        const auto context =
            round % 2 ? ReferenceContext::AttributeValue : ReferenceContext::AttributeOrText;
        ScrambleRandom byString(round), byLength(round), byBuffer(round);
        const std::string scrambled = ScrambleKeepingReferences(text, method, byString, context);
        ASSERT_EQ(scrambledLengthKeepingReferences(text, method, byLength, context),
                  scrambled.size())
            << text;
        // The buffer form is given no size, so the room must be there before the call. The
        // returned pointer tells where the text ends; the 16 spare bytes lie beyond it.
        std::string buffer(scrambled.size() + 16, '\0');
        const char* end =
            scrambleKeepingReferencesTo(buffer.data(), text, method, byBuffer, context);
        ASSERT_EQ(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())),
                  scrambled)
            << text;
        for (int bit = 0; bit < 130; ++bit) { // past the bits at hand, into the next words
            // Held in a variable because each generator may advance only one bit per turn; a
            // second call would shift byString against the others.
            const bool next = byString.nextBit();
            ASSERT_EQ(byLength.nextBit(), next) << text;
            ASSERT_EQ(byBuffer.nextBit(), next) << text;
        }
    }
}

struct LosslessCase : testing_support::NamedCase<LosslessCase> {
    std::string text;
    // Limits which characters may be written directly; a reference to one outside it stays.
    CharsetReach reach;
    std::string expected;
};

class DecodeReferencesLosslessTest : public testing::TestWithParam<LosslessCase> {};

TEST_P(DecodeReferencesLosslessTest, KeepsEverythingItCannotConvert) {
    EXPECT_EQ(DecodeReferencesLossless(GetParam().text, GetParam().reach), GetParam().expected);
}

const auto U = CharsetReach::Unicode;
const auto W = CharsetReach::Windows1252;
const auto A = CharsetReach::Ascii;

// Converting must not create a reference that was not there: in &&#35;65; a decoded # would give
// &#65;, an A, and in &&#97;mp; an a would give &amp;. An open number is guarded likewise: after
// &#65 a decoded 1 would make 651, whereas x, code 120, cannot continue it. After &#x41 the hex
// digit b stays a reference but g is converted. In &#12ab the letter has ended the number, so the
// 1 that follows is free. Code 128 is read as the euro sign, while 129 is a control and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeReferencesLosslessTest,
    testing::Values(
        LosslessCase{"Plain", "&#109;&#x61;", U, "ma"},
        LosslessCase{"TextJoined", "Mail:&#109;&#97; x", U, "Mail:ma x"},
        LosslessCase{"NamedStays", "a&amp;b&#98;", U, "a&amp;bb"},
        LosslessCase{"IncompleteStays", "&#109", U, "&#109"},
        LosslessCase{"UpperXStays", "&#X6D;", U, "&#X6D;"},
        LosslessCase{"MarkupStays", "&#60;b&#62;&#38;&#34;&#39;", U, "&#60;b&#62;&#38;&#34;&#39;"},
        LosslessCase{"ControlsStay", "&#0;&#7;&#127;&#129;", U, "&#0;&#7;&#127;&#129;"},
        LosslessCase{"WhitespaceConverts", "a&#9;b&#10;c&#13;", U, "a\tb\nc\r"},
        LosslessCase{"Code128IsEuro", "&#128;", U, "\xE2\x82\xAC"},
        LosslessCase{"HighCodeInUtf8", "&#8594;&#x1F600;", U, "\xE2\x86\x92\xF0\x9F\x98\x80"},
        LosslessCase{"EuroFitsCodePage", "&#8364;&#8211;", W, "\xE2\x82\xAC\xE2\x80\x93"},
        LosslessCase{"ArrowDoesNotFitCodePage", "&#8594;", W, "&#8594;"},
        LosslessCase{"AsciiPageKeepsUmlaut", "&#228;&#97;", A, "&#228;a"},
        LosslessCase{"SurrogateStays", "&#xD800;", U, "&#xD800;"},
        LosslessCase{"TooLargeStays", "&#99999999999;", U, "&#99999999999;"},
        LosslessCase{"NoNewReferenceAfterAmpersand", "&&#35;65;", U, "&&#35;65;"},
        LosslessCase{"NoNewEntityAfterAmpersand", "&&#97;mp;", U, "&&#97;mp;"},
        // A number without ";" ends before the next reference; a digit in its place would
        // continue it.
        LosslessCase{"NoDigitJoinsANumberWithoutSemicolon", "&#65&#49;&#120;", U, "&#65&#49;x"},
        LosslessCase{"NoHexDigitJoinsAHexNumber", "&#x41&#x62;&#x67;", U, "&#x41&#x62;g"},
        LosslessCase{"NoNumberAfterABareStart", "&#&#53;&#&#120;41", U, "&#&#53;&#&#120;41"},
        LosslessCase{"AnEndedNumberIsNoLongerOpen", "&#12ab&#49;&#65;&#49;", U, "&#12ab1A1"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
