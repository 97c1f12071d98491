/*
 * Checks how addresses are found in the text of a page and replaced there. The lower layer decides
 * which characters belong to an address and lists the run around an "@", with references and
 * comment ends as limits. On top of it the pass goes through the addresses found, replaces those
 * with a fitting character before them and gives a record for them. The tests drive it through
 * runPass, which calls replaceAddress for each index in turn and then finish, and compare the
 * whole page, so that a change outside an address shows too.
 */
#include "scramble/TextAddressPass.h"

#include "codec/Encoder.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

// Beyond ASCII the table follows the case of the letters: small ones such as U+00E0 belong,
// capitals such as U+00C0 do not. The signs go their own way, as U+00F7 belongs and U+00D7 does
// not. Characters outside the table, such as U+4E2D, belong.
TEST(IsAddressChar, FollowsTheCodeTable) {
    const std::u32string yes = U"&,-./09@AZ_az\u00DF\u00E0\u00F7\u00FF\u2192\u4E2D";
    const std::u32string no = U" !\"#$%'()*+:;<=>?[\\]^`{|}~\u007F\u00C0\u00D7\u00DE\u00A0\t\n";
    for (char32_t c : yes)
        EXPECT_TRUE(IsAddressChar(c)) << std::hex << unsigned(c);
    for (char32_t c : no)
        EXPECT_FALSE(IsAddressChar(c)) << std::hex << unsigned(c);
    // Windows-1252 characters of codes 128 to 191 are not address characters.
    EXPECT_FALSE(IsAddressChar(U'\u20AC'));
    EXPECT_FALSE(IsAddressChar(U'\u2013'));
}

struct FindCase : testing_support::NamedCase<FindCase> {
    std::string text;
    // Each address is followed by ";", the last one too; no address gives an empty string.
    std::string expected;
};

class FindAddressesTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindAddressesTest, ListsAddressesWithSemicolons) {
    EXPECT_EQ(FindAddressesInText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindAddressesTest,
    testing::Values(FindCase{"None", "no address here", ""},
                    FindCase{"Sentence", "Write to a@b.c today", "a@b.c;"},
                    FindCase{"Two", "a@b.c and d@e.f", "a@b.c;d@e.f;"},
                    FindCase{"Duplicate", "x@y.z x@y.z", "x@y.z;x@y.z;"},
                    FindCase{"TrailingDotBelongs", "mail a@b.c.", "a@b.c.;"},
                    FindCase{"TwoAtSigns", "a@b@c", "a@b@c;a@b@c;"},
                    FindCase{"AtFirst", "@abc", ""}, FindCase{"AtBetweenBlanks", "a @ b", ""},
                    FindCase{"BlankAfterAt", "x@ y", ""},
                    FindCase{"ValueQuoted", R"(<input value="a@b.c">)", ""},
                    FindCase{"ValueSingleQuoted", "<input VALUE='a@b.c'>", ""},
                    FindCase{"ValueUnquoted", "<input value=a@b.c>", "a@b.c;"},
                    FindCase{"AtStartOfText", "a@b.c rest", "a@b.c;"},
                    FindCase{"Umlauts",
                             "m\xC3\xBCller@b\xC3\xBC"
                             "cher.de",
                             "m\xC3\xBCller@b\xC3\xBC"
                             "cher.de;"},
                    FindCase{"CapitalUmlautStops",
                             "\xC3\x9C"
                             "ber@x.de",
                             "ber@x.de;"},
                    FindCase{"MailingListSender", "From: John &lt;john@example.org&gt;",
                             "john@example.org;"},
                    FindCase{"EscapedMarkup", "action=&quot;mailto:john@example.org&quot;",
                             "john@example.org;"},
                    FindCase{"LegacyReferences", "&ltjohn@x.org&gt", "john@x.org;"},
                    FindCase{"NumbersWithoutSemicolon", "&#60john@x.org&#62", "john@x.org;"},
                    FindCase{"ReferencesInsideTheRun", "a&amp;b@c.d&copy2024", "b@c.d;"},
                    FindCase{"AmpersandThatIsNoReference", "a&b@c.d&x", "a&b@c.d&x;"},
                    FindCase{"ReferenceRightAfterAt", "x@&gt;", ""},
                    FindCase{"ReferenceUpToAt", "&#x3Eabc@d.e", ""},
                    FindCase{"EndsBeforeACommentEnd", "<!-- a@b.c--->", "a@b.c;"},
                    FindCase{"EndsBeforeABangCommentEnd", "<!-- a@b.c--!>", "a@b.c;"},
                    FindCase{"DashesBeforeAnythingElseBelong", "a@b.c-- x", "a@b.c--;"},
                    FindCase{"NothingLeftAfterTheAt", "x@---> ", ""}),
    testing_support::caseName);

using testing_support::dec;

struct PassResult {
    std::string page;
    std::vector<ReplacementRecord> records;
};

PassResult runPass(std::string page) {
    ScrambleRandom random(1);
    // The pass works on this string in place, so the page must be in the result before the pass is
    // built and must stay there while it runs.
    PassResult result{std::move(page), {}};
    TextAddressPass pass(result.page, ScrambleMethod::Decimal, random);
    // An empty result means that the address got no record, so there can be fewer records than
    // addresses.
    for (std::size_t i = 0; i < pass.count(); ++i)
        if (auto record = pass.replaceAddress(i, "p.htm", "/p.htm"))
            result.records.push_back(*record);
    // Must come after the last replacement and before the page is read.
    pass.finish();
    return result;
}

TEST(TextAddressPass, ReplacesAfterEachLeadCharacter) {
    // The four characters before the addresses are a blank, ">", "=" and ":".
    const auto r = runPass("Write to a@b.c <td>c@d.e</td> value=e@f.g mailto:g@h.i");
    EXPECT_EQ(r.page, "Write to " + dec("a@b.c") + " <td>" + dec("c@d.e") +
                          "</td> value=" + dec("e@f.g") + " mailto:" + dec("g@h.i"));
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records[0], (ReplacementRecord{RecordKind::ReplacedTextFragment, "p.htm", "/p.htm",
                                               "a@b.c", dec("a@b.c")}));
    EXPECT_EQ(recordFileColumn(r.records[0], StringTable(Language::English)),
              "p.htm (Replaced text fragment)");
}

TEST(TextAddressPass, AddressAtTheStartOfASourceLineIsReplaced) {
    // A line feed or a tab before an address counts as well as a blank does.
    const auto r = runPass("<p>Write to\r\na@b.c or\n\tx@y.z</p>");
    EXPECT_EQ(r.page, "<p>Write to\r\n" + dec("a@b.c") + " or\n\t" + dec("x@y.z") + "</p>");
    EXPECT_EQ(r.records.size(), 2u);
}

TEST(TextAddressPass, LeadCharactersWrittenAsReferencesCount) {
    const auto r = runPass("<pre>From: John &lt;a@b.c&gt;\n&#60;d@e.f&#x3E; &quot;mailto:g@h.i"
                           "&quot;&nbsp;j@k.l\xC2\xA0m@n.o&ltp@q.r&gt</pre>");
    EXPECT_EQ(r.page, "<pre>From: John &lt;" + dec("a@b.c") + "&gt;\n&#60;" + dec("d@e.f") +
                          "&#x3E; &quot;mailto:" + dec("g@h.i") + "&quot;&nbsp;" + dec("j@k.l") +
                          "\xC2\xA0" + dec("m@n.o") + "&lt" + dec("p@q.r") + "&gt</pre>");
    EXPECT_EQ(r.records.size(), 6u);
}

TEST(TextAddressPass, NeverCutsAReference) {
    // "q@r&x" is an address where "&x" begins no reference; further on "&xi;" is one.
    const auto r = runPass("<p>q@r&x</p> <p>q@r&xi;</p> <p>&quot;q@r&x</p>");
    EXPECT_EQ(r.page,
              "<p>" + dec("q@r&x") + "</p> <p>" + dec("q@r") + "&xi;</p> <p>&quot;q@r&x</p>");
}

TEST(TextAddressPass, AddressWithoutLeadCharacterGetsNoRecord) {
    // After a quote, or at the very start of the text, no lead character precedes it.
    const auto r = runPass("a@b.c <span title=\"x@y.z\">t</span>");
    EXPECT_EQ(r.page, "a@b.c <span title=\"x@y.z\">t</span>");
    EXPECT_TRUE(r.records.empty());
}

TEST(TextAddressPass, KeepsTheEndOfAComment) {
    // "-" is an address character, so the address takes in the "--" of "-->". Scrambled, the
    // comment would run on to the next "-->" and hide the paragraph from the browser.
    const auto r = runPass("<!-- a@b.c--><p>shown</p><!-- x -->");
    EXPECT_EQ(r.page, "<!-- " + dec("a@b.c") + "--><p>shown</p><!-- x -->");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].oldTag, "a@b.c");
}

TEST(TextAddressPass, DuplicateAddressRecordedTwiceReplacedOnce) {
    // The two differ just in case. Each copy is encoded in its own spelling, so the page still
    // reads as it did.
    const auto r = runPass("<p>x@y.z</p> <p>X@Y.Z</p>");
    EXPECT_EQ(r.page, "<p>" + dec("x@y.z") + "</p> <p>" + dec("X@Y.Z") + "</p>");
    EXPECT_EQ(r.records.size(), 2u);
}

TEST(TextAddressPass, LeavesScriptsAlone) {
    // The ":" before the script's address would allow a replacement, so it is the script element
    // that protects it. References are not decoded inside a script, and the code would break.
    const auto r = runPass("<script>location='mailto:a@b.c';</script><p>a@b.c</p>");
    EXPECT_EQ(r.page, "<script>location='mailto:a@b.c';</script><p>" + dec("a@b.c") + "</p>");
    // Found twice (the script's copy too), recorded like any duplicate of a replaced address.
    EXPECT_EQ(r.records.size(), 2u);
}

TEST(TextAddressPass, NeverRunsThroughTheEndOfAComment) {
    // Scrambled, the "--" of "-->" would leave the comment open: a browser would hide the rest
    // of the page. An address that ends there is replaced without it, and the longer address
    // "x@y--" found elsewhere does not take the comment's "x@y" with the "--".
    const auto r = runPass("<!-- a@b.c--> <p>Mail a@b.c</p> x@y-- z <!-- x@y-->");
    EXPECT_EQ(r.page, "<!-- " + dec("a@b.c") + "--> <p>Mail " + dec("a@b.c") + "</p> " +
                          dec("x@y--") + " z <!-- " + dec("x@y") + "-->");
}

TEST(TextAddressPass, ScrambledLinksHoldNoAddressAnyMore) {
    // The encoded target holds "&#64;" in place of "@", so the search finds nothing to start from.
    // This keeps the text pass from encoding a rewritten link a second time.
    const auto r = runPass("<a href=\"" + dec("mailto:a@b.c") + "\">x</a>");
    EXPECT_TRUE(r.records.empty());
}

// The list closes each address with ";", so "a@b;c@d;" has an empty piece after the last one,
// which must not become a third address.
TEST(SplitAddressList, DropsTheEmptyTail) {
    EXPECT_TRUE(splitAddressList("").empty());
    EXPECT_EQ(splitAddressList("a@b;c@d;"), (std::vector<std::string>{"a@b", "c@d"}));
}

} // namespace
} // namespace veilpost
