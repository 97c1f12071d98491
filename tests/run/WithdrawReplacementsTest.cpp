// A page written but not put in place afterwards: its replacement rows give way to its
// failure row, and the counters take its replacements back.
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

// One name fills both fileName and path, so a row belongs to the page whose name the test hands to
// withdrawReplacements.
ReplacementRecord row(const std::string& path, RecordKind kind, const std::string& old = "") {
    return {.kind = kind, .fileName = path, .path = path, .oldTag = old};
}

// Flattens each record to "path kind tags", which makes a failed comparison readable. The two tags
// are joined without a separator, so the failure row's reason matches whichever of them carries
// it.
std::vector<std::string> lines(const std::vector<ReplacementRecord>& records) {
    std::vector<std::string> out;
    for (const ReplacementRecord& r : records)
        out.push_back(r.path + " " + recordKindName(r.kind) + " " + r.oldTag + r.newTag);
    return out;
}

struct WithdrawCase : testing_support::NamedCase<WithdrawCase> {
    std::vector<ReplacementRecord> records;
    std::vector<std::string> expected;
};

class WithdrawReplacements : public testing::TestWithParam<WithdrawCase> {};

TEST_P(WithdrawReplacements, FailureRowFollowsThePagesOtherRecords) {
    std::vector<ReplacementRecord> records = GetParam().records;
    // Edits the list in place, hence the copy taken from the constant test parameter above.
    withdrawReplacements(records, "b.htm", "the page was changed by someone else");
    EXPECT_EQ(lines(records), GetParam().expected);
}

using K = RecordKind;
// In "Replacements" b.htm has three rows: the already-scrambled link stays, the rewritten link and
// the text fragment go, and the failure row lands after what is left, still ahead of c.htm.
// Rewritten links of other pages stay. With nothing left of the page, the failure row stands where
// its rows were; with no rows at all, it goes to the end.
INSTANTIATE_TEST_SUITE_P(
    Records, WithdrawReplacements,
    testing::Values(
        WithdrawCase{"Replacements",
                     {row("a.htm", K::RewrittenLink, "mailto:a"),
                      row("b.htm", K::AlreadyScrambledLink, "&#97;"),
                      row("b.htm", K::RewrittenLink, "mailto:b"),
                      row("b.htm", K::ReplacedTextFragment, "b@x.y"),
                      row("c.htm", K::DescrambledLink, "&#99;")},
                     {"a.htm rewritten-link mailto:a", "b.htm already-scrambled-link &#97;",
                      "b.htm failed-file the page was changed by someone else",
                      "c.htm descrambled-link &#99;"}},
        WithdrawCase{"NoReplacements",
                     {row("b.htm", K::OtherLink, "x.htm"), row("c.htm", K::RewrittenLink, "m")},
                     {"b.htm other-link x.htm",
                      "b.htm failed-file the page was changed by someone else",
                      "c.htm rewritten-link m"}},
        WithdrawCase{
            "OnlyReplacements",
            {row("a.htm", K::RewrittenLink, "m"), row("b.htm", K::RewrittenLink, "n"),
             row("b.htm", K::ReplacedTextFragment, "b@x.y"), row("c.htm", K::RewrittenLink, "o")},
            {"a.htm rewritten-link m", "b.htm failed-file the page was changed by someone else",
             "c.htm rewritten-link o"}},
        WithdrawCase{
            "NoRecordsOfThePage",
            {row("a.htm", K::RewrittenLink, "m")},
            {"a.htm rewritten-link m", "b.htm failed-file the page was changed by someone else"}}),
    testing_support::caseName);

TEST(CountAsNotWritten, TakesThePagesReplacementsBackAndCountsItFailed) {
    RunStatistics s{.searchedFiles = 3,
                    .replacedTags = 5,
                    .replacedTexts = 2,
                    .alreadyScrambledTags = 1,
                    .failedFiles = 1};
    // Two tags and two texts come off (5 to 3, 2 to 0) and failedFiles rises from 1 to 2. The page
    // still counts as searched, and its already scrambled link still counts as such.
    countAsNotWritten(s, {.tags = 2, .texts = 2});
    // Comparing the whole struct also catches a change to a counter that should have stayed as it
    // was.
    EXPECT_EQ(s, (RunStatistics{.searchedFiles = 3,
                                .replacedTags = 3,
                                .replacedTexts = 0,
                                .alreadyScrambledTags = 1,
                                .failedFiles = 2}));
}

} // namespace
} // namespace veilpost
