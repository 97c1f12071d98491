/*
 * Pins down which stretches of a page count as scrambled text and where each begins and ends.
 * FindScrambledFragments returns the distinct fragments as one string with "%!-" after each, and
 * splitFragmentList takes such a string apart again. findFragmentStretches works on the same kind
 * of text but gives positions, so a caller can tell a run that stands alone from an equal one
 * inside a longer stretch.
 */
#include "descramble/FragmentFinder.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

struct FragmentCase : testing_support::NamedCase<FragmentCase> {
    std::string text;
    // The raw list, compared exactly: fragments in order of first appearance, each closed by
    // "%!-", or empty when nothing is found.
    std::string expected;
};

class FindScrambledFragmentsTest : public testing::TestWithParam<FragmentCase> {};

TEST_P(FindScrambledFragmentsTest, ListsDistinctFragments) {
    EXPECT_EQ(FindScrambledFragments(GetParam().text), GetParam().expected);
}

// A lone reference after a tag or a blank is no fragment, but one joined to letters on both sides
// is, as in "Hello&#8211;World". References to angle brackets are cut from the edges, and so is a
// colon's reference before the run, while the same colon inside a run stays. Fragments that differ
// only in the case of their hex digits are listed separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindScrambledFragmentsTest,
    testing::Values(
        FragmentCase{"None", "<p>plain</p>", ""},
        FragmentCase{"RunAfterTag", "<p>&#109;&#97;</p>", "&#109;&#97;%!-"},
        FragmentCase{"SingleAfterTag", "<b>&#109;</b>", ""},
        FragmentCase{"SingleAfterBlank", "<p> &#169; x</p>", ""},
        FragmentCase{"TextJoined", "<p>Mail:&#109;&#97; x</p>", "Mail:&#109;&#97;%!-"},
        FragmentCase{"TextAround", "<p>Hello&#8211;World</p>", "Hello&#8211;World%!-"},
        FragmentCase{"AttributeRunsOn", "<span title=\"&#109;&#97;\">x</span>",
                     "&#109;&#97;\">x%!-"},
        FragmentCase{"TextStartsWithRun", "&#109;&#97;", "&#109;&#97;%!-"},
        FragmentCase{"LetterBefore", "x&#109;&#97;", "x&#109;&#97;%!-"},
        FragmentCase{"EqualRunsOnce", "<p>&#97;&#98;</p><i>&#97;&#98;</i>", "&#97;&#98;%!-"},
        FragmentCase{"CaseDiffers", "<p>&#x6D;&#x61;</p><i>&#x6d;&#x61;</i>",
                     "&#x6D;&#x61;%!-&#x6d;&#x61;%!-"},
        FragmentCase{"ToEndOfText", "<p>&#97;&#98;", "&#97;&#98;%!-"},
        FragmentCase{"StartsAtText", "&#97;", ""},
        FragmentCase{"NamedReferencesAtTheEdges", "<p>x&lt;&#109;&#97;&gt;y</p>", "&#109;&#97;%!-"},
        FragmentCase{"LeadNumbersAtTheEdges", "<p>&#60;&#109;&#97;&#x3E;</p>", "&#109;&#97;%!-"},
        FragmentCase{"OwnColonBeforeTheRun", "<p>mailto&#58;&#106;&#111;</p>", "&#106;&#111;%!-"},
        FragmentCase{"QuotedAddress", "&quot;mailto:&#106;&#111;&quot;&gt;",
                     "mailto:&#106;&#111;%!-"},
        FragmentCase{"NamedInsideARun", "<p>&#97;&amp;&#98;</p>", "&#97;&amp;&#98;%!-"},
        FragmentCase{"ColonInsideARun", "<p>&#104;&#58;&#47;</p>", "&#104;&#58;&#47;%!-"},
        FragmentCase{"SingleBetweenOwnReferences", "<p>a&nbsp;&#8211;&nbsp;b</p>", ""}),
    testing_support::caseName);

// The callback gets the running number of distinct fragments: the repeated "&#97;&#98;" causes no
// call, so three paragraphs give 1 and 2.
TEST(FindScrambledFragments, ReportsCountForEachNewFragment) {
    std::vector<std::size_t> counts;
    (void)FindScrambledFragments("<p>&#97;&#98;</p><p>&#97;&#98;</p><p>&#99;&#100;&#101;</p>",
                                 [&](std::size_t n) { counts.push_back(n); });
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2}));
}

TEST(FindScrambledFragments, TakesAVeryLongRunAsOneFragment) {
    std::string text = "<p>";
    for (int i = 0; i < 200000; ++i)
        text += "&#97;";
    text += "</p>";
    const std::string list = FindScrambledFragments(text);
    // The 7 characters of "<p>" and "</p>" drop out and the 3 of "%!-" come in: 1,000,007
    // characters of text give a list of 1,000,003.
    EXPECT_EQ(list.size(), text.size() - 7 + 3);
}

// The mark closes each fragment and does not merely separate them, so nothing follows the last one
// and no empty item may come of it.
TEST(SplitFragmentList, DropsTheEmptyTail) {
    EXPECT_TRUE(splitFragmentList("").empty());
    EXPECT_EQ(splitFragmentList("a%!-b%!-"), (std::vector<std::string>{"a", "b"}));
}

// The second "&#97;&#98;" is not given by itself, because it belongs to the stretch that starts
// inside the title and runs on past the quote. A "<" that opens no tag does not split a stretch
// either, so the last one covers the runs on both sides of it.
TEST(FindFragmentStretches, GivesEachRunOnceWhereItStandsWhole) {
    const std::string text = "<p>&#97;&#98;</p><span title=\"&#120;&#121;\">&#97;&#98;</span>"
                             "<i>a&#97;<&#98;&#99;</i>";
    const auto stretches = findFragmentStretches(text);
    std::vector<std::string> places;
    // The end offset is exclusive, so the difference is the length.
    for (const FragmentStretch& stretch : stretches)
        places.push_back(text.substr(stretch.begin, stretch.end - stretch.begin));
    EXPECT_EQ(places, (std::vector<std::string>{"&#97;&#98;", "&#120;&#121;\">&#97;&#98;",
                                                "a&#97;<&#98;&#99;"}));
    EXPECT_TRUE(findFragmentStretches("<p>plain &#169; text</p>").empty());
}

} // namespace
} // namespace veilpost
