/*
 * Runs RemoveTextBreaks over small pages and checks the two things it yields: the number of breaks
 * taken out, which it returns, and the page, which it edits in place; a case with count 0 expects
 * its page back unchanged.
 */
#include "descramble/TextBreakRemoval.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <string>

namespace veilpost {
namespace {

struct BreakCase : testing_support::NamedCase<BreakCase> {
    std::string page;
    std::string expected;
    std::size_t removed;
};

class TextBreakRemovalTest : public testing::TestWithParam<BreakCase> {};

// Only the break the text protection writes goes: a tag pair between an address's two parts.
TEST_P(TextBreakRemovalTest, TakesOutOnlyTheBreaksOfAddresses) {
    // GetParam() gives a const case, so the page is copied for RemoveTextBreaks to change. The
    // call must come before the comparison of the page, as it does the edit.
    std::string page = GetParam().page;
    EXPECT_EQ(RemoveTextBreaks(page), GetParam().removed);
    EXPECT_EQ(page, GetParam().expected);
}

// Being a macro, it joins the neighbouring literals at compile time: "a" BREAK "@b" is one literal
// with the tag pair in the middle.
#define BREAK "<span hidden> (remove this) </span>"

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBreakRemovalTest,
    testing::Values(BreakCase{"BetweenReferences", "<p>&#97;" BREAK "&#64;&#98;</p>",
                              "<p>&#97;&#64;&#98;</p>", 1},
                    BreakCase{"BetweenCharacters", "<p>a" BREAK "@b a" BREAK "@c</p>",
                              "<p>a@b a@c</p>", 2},
                    BreakCase{"HexAtSign", "x" BREAK "&#x40;y", "x&#x40;y", 1},
                    BreakCase{"NotBeforeAnAtSign", "<p>a" BREAK " b</p>", "<p>a" BREAK " b</p>", 0},
                    BreakCase{"NotAfterAnAddress", "<p>" BREAK "@b</p>", "<p>" BREAK "@b</p>", 0},
                    BreakCase{"InAScript", "<script>s='a" BREAK "@b'</script>",
                              "<script>s='a" BREAK "@b'</script>", 0},
                    BreakCase{"InAComment", "<!-- a" BREAK "@b -->", "<!-- a" BREAK "@b -->", 0},
                    BreakCase{"InAnAttribute", "<a title='a" BREAK "@b'>x</a>",
                              "<a title='a" BREAK "@b'>x</a>", 0},
                    BreakCase{"Empty", "", "", 0}),
    testing_support::caseName);

#undef BREAK

} // namespace
} // namespace veilpost
