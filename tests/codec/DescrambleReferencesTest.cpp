/*
 * Feeds a table of texts with character references to DescrambleReferences and compares each
 * result exactly. A row gives the text, the place it stands in with what surrounds it, and the
 * expected text, and one parameterized body runs the rows with Unicode reach. Together they pin
 * down when a reference may become its plain character and when it must stay because the plain
 * form would be read differently.
 */
#include "codec/DescrambleReferences.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

struct WrittenBackCase : testing_support::NamedCase<WrittenBackCase> {
    std::string text;
    // Filled in order with the place, the text before and the text after, so {kInText, "", "amp;"}
    // puts "amp;" behind the text.
    DescrambleSurroundings surroundings;
    std::string expected;
};

class DescrambleReferencesTest : public testing::TestWithParam<WrittenBackCase> {};

// A reference that stays must keep its own spelling, so "&#xD800;" is expected back as written,
// not in decimal.
TEST_P(DescrambleReferencesTest, WritesCharactersOnlyWhereTheyReadAsBefore) {
    EXPECT_EQ(DescrambleReferences(GetParam().text, CharsetReach::Unicode, GetParam().surroundings),
              GetParam().expected);
}

constexpr auto kInText = DescramblePlace::Text;
constexpr auto kInDoubleQuotes = DescramblePlace::DoubleQuoted;
constexpr auto kInSingleQuotes = DescramblePlace::SingleQuoted;
constexpr auto kInUnquoted = DescramblePlace::Unquoted;

// Neighbours decide. In AmpersandBeforeAName the letters and ";" become plain, so a plain "&"
// would complete "&lt;" and read as "<"; "&#38;" stays. In OnlyTheFirstIsKept plain letters after
// "&c" would spell "&copy", so "&#111;" stays; it already breaks the name, and "p" and "y" can be
// plain.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescrambleReferencesTest,
    testing::Values(
        WrittenBackCase{"TextAroundStays", "Mail:&#109;&#97; x", {}, "Mail:ma x"},
        WrittenBackCase{"ControlsAndFarCodesStay", "&#7;&#xD800;&#97;", {}, "&#7;&#xD800;a"},
        // An "&" where what follows begins no reference, in any place.
        WrittenBackCase{"QueryAmpersand", "a=1&#38;b=2", {kInDoubleQuotes}, "a=1&b=2"},
        WrittenBackCase{"AmpersandFromReferences", "&#49;&#38;&#x57;&#61;", {kInText}, "1&W="},
        WrittenBackCase{
            "AmpersandBeforeAName", "&#38;&#108;&#116;&#59;", {kInDoubleQuotes}, "&#38;lt;"},
        WrittenBackCase{
            "AmpersandBeforeANumber", "&#38;&#35;&#54;&#53;", {kInDoubleQuotes}, "&#38;#65"},
        WrittenBackCase{"AmpersandBeforeTheTextAfter", "x&#38;", {kInText, "", "amp;"}, "x&#38;"},
        // A name without ";" before a letter, digit or "=" is text in a value, not in text.
        WrittenBackCase{
            "LegacyNameInAValue", "&#38;param=1&#38;lt=2", {kInDoubleQuotes}, "&param=1&lt=2"},
        WrittenBackCase{"LegacyNameInText", "&#38;param=1", {kInText}, "&#38;param=1"},
        WrittenBackCase{
            "LegacyNameBeforeAReference", "&#38;lt&#38;", {kInDoubleQuotes}, "&#38;lt&"},
        // Quotes and angle brackets where they end nothing.
        WrittenBackCase{
            "QuotesInDoubleQuotes", "&#34;&#39;&#60;&#62;", {kInDoubleQuotes}, "&#34;'<>"},
        WrittenBackCase{
            "QuotesInSingleQuotes", "&#34;&#39;&#60;&#62;", {kInSingleQuotes}, "\"&#39;<>"},
        WrittenBackCase{"MarkupInText", "&#34;&#39;&#60;&#62;", {kInText}, "&#34;&#39;&#60;&#62;"},
        WrittenBackCase{
            "MarkupUnquoted", "&#34;&#60;&#62;&#38;a", {kInUnquoted}, "&#34;&#60;&#62;&a"},
        // Nothing joins the text before it into a reference.
        WrittenBackCase{"AfterAmpersandAndLetters", "&l&#116;;", {}, "&l&#116;;"},
        WrittenBackCase{"AfterAmpersand", "&&#35;65;", {}, "&&#35;65;"},
        WrittenBackCase{"OnlyTheFirstIsKept", "&c&#111;&#112;&#121;", {}, "&c&#111;py"},
        WrittenBackCase{"AfterTheTextBefore", "&#97;&#98;", {kInText, "x &amp"}, "&#97;b"},
        WrittenBackCase{"AfterAClosedReference", "&#97;&#98;", {kInText, "x &amp;"}, "ab"},
        WrittenBackCase{"SignsNeverJoin", "&l&#64;&#46;", {}, "&l@."},
        WrittenBackCase{"NoEqualsSignAfterAName", "&amp&#61;1", {kInDoubleQuotes}, "&amp&#61;1"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
