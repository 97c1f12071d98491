/*
 * Pins down the text FindAnchorTags cuts out of a page as link targets, and the helper strLeft.
 * Table cases pair a small page with the expected targets, which come in page order, with repeats
 * kept and character references left unresolved. A generated page then checks the count at scale.
 */
#include "html/AnchorScanner.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

using Targets = std::vector<std::string>;

// The first initializer of a case goes to the NamedCase base and names the test, so it must be
// unique within the table; page and expected follow in declaration order.
struct ScanCase : testing_support::NamedCase<ScanCase> {
    std::string page;
    Targets expected;
};

class FindAnchorTagsTest : public testing::TestWithParam<ScanCase> {};

TEST_P(FindAnchorTagsTest, CutsTargetsAsWritten) {
    EXPECT_EQ(FindAnchorTags(GetParam().page), GetParam().expected);
}

// Only double quotes are stripped: 'T' keeps its single quotes, and an unquoted T before another
// attribute comes back as "T " with the blank. The tag must start with "<a" and a plain space, so
// a tab or line break there gives no target.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FindAnchorTagsTest,
    testing::Values(ScanCase{"Empty", "", {}},
                    ScanCase{"NoAnchor", "<p>text</p><abbr title=x>", {}},
                    ScanCase{"Quoted", R"(<a href="T">x</a>)", {"T"}},
                    ScanCase{"UpperCase", R"(<A HREF="T">x</A>)", {"T"}},
                    ScanCase{"OtherAttributeFirst", R"(<a class="x" href="T">)", {"T"}},
                    ScanCase{"Unquoted", "<a href=T>", {"T"}},
                    ScanCase{"UnquotedThenAttribute", "<a href=T target=_top>", {"T "}},
                    ScanCase{"SingleQuoted", "<a href='T'>", {"'T'"}},
                    ScanCase{"NoClosingQuote", R"(<a href="T>)", {"T"}},
                    ScanCase{"EmptyQuoted", R"(<a href="">)", {""}},
                    ScanCase{"EmptyUnquoted", "<a href=>", {""}},
                    ScanCase{"NameOnly", R"(<a name="top">)", {}},
                    ScanCase{"LineBreakAfterA", "<a\nhref=\"T\">", {}},
                    ScanCase{"TabAfterA", "<a\thref=\"T\">", {}},
                    ScanCase{"BlankInHref", "<a href =\"T\">", {}},
                    ScanCase{"MissingGreaterThan", "<a href=x <a href=y>", {"y"}},
                    ScanCase{"Duplicates", R"(<a href="m">1</a><a href="m">2</a>)", {"m", "m"}},
                    ScanCase{"NoHrefThenAnchor", R"(<a b><a href="c">)", {"c"}},
                    ScanCase{"HrefInOtherCase", R"(<a hReF="T">)", {"T"}},
                    ScanCase{"KeepsReferences",
                             R"(<a href="mailto:a&#64;b?x=1&amp;y=2">)",
                             {"mailto:a&#64;b?x=1&amp;y=2"}},
                    ScanCase{"NoGreaterThanAtAll", "<a href=\"x\" <a href=\"y\"", {}},
                    ScanCase{"NonAsciiTarget",
                             "<a href=\"http://b\xC3\xBC"
                             "cher.de\">",
                             {"http://b\xC3\xBC"
                              "cher.de"}}),
    testing_support::caseName);

TEST(FindAnchorTags, CountsEveryQualifyingAnchor) {
    std::string page;
    for (int i = 0; i < 40000; ++i)
        page += "<a href=\"mailto:x" + std::to_string(i) + "\">x</a>\r\n";
    const auto targets = FindAnchorTags(page);
    // Stops here on a wrong count, because back() on an empty vector is undefined.
    ASSERT_EQ(targets.size(), 40000u);
    EXPECT_EQ(targets.back(), "mailto:x39999");
}

// The cut falls just after the first delimiter, so T"x" gives T" and not the whole string. Without
// a delimiter the input comes back whole.
TEST(StrLeft, KeepsTheDelimiter) {
    EXPECT_EQ(strLeft("ab cd", " "), "ab ");
    EXPECT_EQ(strLeft("abcd", " "), "abcd");
    EXPECT_EQ(strLeft("", " "), "");
    EXPECT_EQ(strLeft("T\"x\"", "\""), "T\"");
}

} // namespace
} // namespace veilpost
