/*
 * Checks how HTML character references are recognised, both forwards from a position and backwards
 * from the position where one ends. A table drives htmlReferenceAt at position 0 and compares the
 * length consumed and the character; a separate test asks htmlReferenceEndingAt about several
 * places in one text.
 */
#include "codec/HtmlReferences.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

struct ReferenceCase : testing_support::NamedCase<ReferenceCase> {
    std::string text;
    // Counts the bytes from "&" on, with the ";" if there is one: 4 for "&lt;", 3 for "&lt" before
    // "john".
    std::size_t length; // 0: no reference at the start
    char32_t character;
};

class HtmlReferenceAtTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(HtmlReferenceAtTest, ReadsLikeABrowser) {
    const auto reference = htmlReferenceAt(GetParam().text, 0);
    // In these rows the character is a mere filler and is not compared.
    if (GetParam().length == 0) {
        EXPECT_FALSE(reference);
        return;
    }
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->length, GetParam().length);
    EXPECT_EQ(reference->character, GetParam().character);
}

// The longest match wins: "&notin;" is one name of 7 bytes, while "&notit;" falls back to "&not"
// with length 4. Digits are taken greedily as well, so "&#x3Eabc@" reads 0x3EABC, not 0x3E. Zero,
// surrogates and numbers too large become U+FFFD but still count as references.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlReferenceAtTest,
    testing::Values(
        ReferenceCase{"Named", "&lt;x", 4, U'<'}, ReferenceCase{"NamedUpperCase", "&LT;", 4, U'<'},
        ReferenceCase{"LegacyWithoutSemicolon", "&ltjohn", 3, U'<'},
        ReferenceCase{"LegacyAtEnd", "&gt", 3, U'>'},
        ReferenceCase{"LongestFullName", "&notin;", 7, U'\u2209'},
        ReferenceCase{"LegacyPrefixOfUnknownName", "&notit;", 4, U'\u00AC'},
        ReferenceCase{"NoBreakSpace", "&nbsp;", 6, U'\u00A0'},
        ReferenceCase{"LongName", "&CounterClockwiseContourIntegral;", 33, U'\u2233'},
        ReferenceCase{"UnknownName", "&unknown;", 0, 0},
        ReferenceCase{"NameNeedsItsSemicolon", "&colon", 0, 0}, ReferenceCase{"NoName", "&;", 0, 0},
        ReferenceCase{"Decimal", "&#60;", 5, U'<'},
        ReferenceCase{"DecimalWithoutSemicolon", "&#60john", 4, U'<'},
        ReferenceCase{"LeadingZeros", "&#0000000000000000000000000060;", 31, U'<'},
        ReferenceCase{"Hexadecimal", "&#x3E;", 6, U'>'},
        ReferenceCase{"HexadecimalCapitalX", "&#X3e", 5, U'>'},
        ReferenceCase{"HexadecimalTakesLetters", "&#x3Eabc@", 8, U'\U0003EABC'},
        ReferenceCase{"Windows1252Range", "&#128;", 6, U'\u20AC'},
        ReferenceCase{"Zero", "&#0;", 4, U'\uFFFD'},
        ReferenceCase{"Surrogate", "&#xD800;", 8, U'\uFFFD'},
        ReferenceCase{"TooLarge", "&#99999999999;", 14, U'\uFFFD'},
        ReferenceCase{"NoDigits", "&#;", 0, 0}, ReferenceCase{"NoHexDigits", "&#xg;", 0, 0},
        ReferenceCase{"LoneAmpersand", "&", 0, 0}, ReferenceCase{"NotAnAmpersand", "x&lt;", 0, 0}),
    testing_support::caseName);

TEST(HtmlReferenceEndingAt, FindsTheReferenceThatEndsThere) {
    const std::string text = "a &lt;b&#32;c&ltd x;e &#;f";
    // Finds the first occurrence, so a marker letter must not appear earlier in the text, not even
    // inside a reference, as "l" and "t" do.
    const auto at = [&](std::string_view marker) { return text.find(marker); };
    EXPECT_EQ(htmlReferenceEndingAt(text, at("b"))->character, U'<');
    EXPECT_EQ(htmlReferenceEndingAt(text, at("c"))->character, U' ');
    EXPECT_EQ(htmlReferenceEndingAt(text, at("d"))->character, U'<');
    // The ";" before "e" closes only "x", and the one before "f" closes "&#;", which has no
    // digits.
    EXPECT_FALSE(htmlReferenceEndingAt(text, at("e")));
    EXPECT_FALSE(htmlReferenceEndingAt(text, at("f")));
    EXPECT_FALSE(htmlReferenceEndingAt(text, at("a")));
    // A position beyond the end of the text gives no reference.
    EXPECT_FALSE(htmlReferenceEndingAt(text, text.size() + 1));
}

} // namespace
} // namespace veilpost
