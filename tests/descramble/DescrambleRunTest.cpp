/*
 * Runs the descrambler over real pages in a temporary directory and checks what it leaves in the
 * files, reports to the host and counts. ScriptedHost stands in for the user interface: it
 * collects the rows, labels, errors and written paths, and can cancel the run. A test sets up its
 * pages and options first, then runs, then compares the files with the host's records and the
 * returned outcome. These must agree, since a change that could not be saved must not be counted
 * as a replacement.
 */
#include "descramble/DescrambleRun.h"

#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kEnglish;

// The test framework builds a new fixture for each test, so directory, host and options start
// fresh; options must be changed before run() is called, which passes them on as they are then.
class DescrambleRunTest : public testing::Test {
protected:
    TempDir dir;
    ScriptedHost host;
    DescrambleRunOptions options;

    std::string page(const std::string& name, const std::string& content) {
        writeFile(dir / name, content);
        return (dir / name).string();
    }
    RunOutcome run(const std::vector<std::string>& paths) {
        return RunDescramble(paths, options, host, kEnglish);
    }
};

TEST_F(DescrambleRunTest, ScrambledLinkTargetIsTurnedBack) {
    const std::string a = page("a.htm", R"(<a href="&#109;&#97;">x</a>)");
    const RunOutcome outcome = run({a});
    EXPECT_EQ(readFile(a), R"(<a href="ma">x</a>)");
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0],
              (ReplacementRecord{RecordKind::DescrambledLink, "a.htm", a, "&#109;&#97;", "ma"}));
    EXPECT_EQ(outcome.statistics.replacedTags, 1u);
    EXPECT_EQ(host.question->title, "Start descrambling");
    EXPECT_EQ(host.written, (std::vector<std::string>{a}));
}

TEST_F(DescrambleRunTest, OtherLinkLeavesPageUnwritten) {
    const std::string a = page("a.htm", R"(<a href="index.htm">x</a>)");
    const RunOutcome outcome = run({a});
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].kind, RecordKind::OtherLink);
    EXPECT_EQ(outcome.statistics.otherTags, 1u);
    EXPECT_TRUE(host.written.empty());
}

// Both save modes must compare the result with the page before writing. The page holds only
// references for "<" and ">", "&amp;" and plain text, so the result equals the input.
TEST_F(DescrambleRunTest, PagesThatDoNotChangeAreNeverWritten) {
    // References that must stay (markup characters) and plain text: nothing to write back.
    const std::string content = R"(<a href="x.htm">&#60;b&#62; &amp; plain</a>)";
    for (const SaveMode mode : {SaveMode::AfterEveryChange, SaveMode::OncePerPage}) {
        // A new host for each mode, so that a write recorded in the first round cannot show up in
        // the second.
        ScriptedHost fresh;
        options.writing.saveMode = mode;
        const std::string a = page("a.htm", content);
        RunDescramble({a}, options, fresh, kEnglish);
        EXPECT_TRUE(fresh.written.empty());
        EXPECT_EQ(readFile(a), content);
    }
}

// A run reaches past its references to the plain characters joined to them: "x&#64;y&#46;z" is one
// row, while "Mail:" and "and more" stay outside it.
TEST_F(DescrambleRunTest, FragmentsAreReplacedWithoutLosingText) {
    const std::string a =
        page("a.htm", "<p>Mail: x&#64;y&#46;z and more</p><p>&#109;&#97;&#105;&#108;</p>\r\n");
    const RunOutcome outcome = run({a});
    EXPECT_EQ(readFile(a), "<p>Mail: x@y.z and more</p><p>mail</p>\r\n");
    ASSERT_EQ(host.records.size(), 2u);
    EXPECT_EQ(host.records[0], (ReplacementRecord{RecordKind::ReplacedTextFragment, "a.htm", a,
                                                  "x&#64;y&#46;z", "x@y.z"}));
    EXPECT_EQ(outcome.statistics.replacedTexts, 2u);
    EXPECT_NE(outcome.message.text.find("Checked textfragments: 2"), std::string::npos);
    EXPECT_NE(outcome.message.text.find("Already scrambled tags: 0"), std::string::npos);
    EXPECT_EQ(host.processedLabels.back(), "Replacing eMail text [2/3]");
}

// What a descramble run leaves as it is, as the manual says: references of blanks and
// separators at the edge of a run (a scramble never writes them there), markup inside a run,
// and runs in another letter case, which the first of them already turned back.
struct LeftCase : testing_support::NamedCase<LeftCase> {
    std::string page, descrambled;
    std::vector<std::string> rows; // the Old tag of every row
};

class WhatDescrambleLeaves : public testing::TestWithParam<LeftCase> {};

// Rows are compared in order, and the count of replaced texts must equal the number of rows, not
// of places changed in the page. With "&#x6D;&#x61;" and "&#x6d;&#x61;" two places become "ma",
// yet there is one row and a count of 1. The spelling with a capital X stays as it is.
TEST_P(WhatDescrambleLeaves, TurnsBackOnlyTheRunAndListsEachChangeOnce) {
    TempDir dir;
    writeFile(dir / "p.htm", GetParam().page);
    ScriptedHost host;
    const RunOutcome outcome = RunDescramble({(dir / "p.htm").string()}, {}, host, kEnglish);
    EXPECT_EQ(readFile(dir / "p.htm"), GetParam().descrambled);
    std::vector<std::string> rows;
    for (const ReplacementRecord& record : host.records)
        rows.push_back(record.oldTag);
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(outcome.statistics.replacedTexts, GetParam().rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhatDescrambleLeaves,
    testing::Values(LeftCase{"BlanksAtTheEdges",
                             "<p>&#32;&#109;&#97;&#32;x</p>",
                             "<p>&#32;ma&#32;x</p>",
                             {"&#109;&#97;"}},
                    LeftCase{"NamedReferencesAtTheEdges",
                             "<p>&nbsp;&#109;&#97;&nbsp;</p>",
                             "<p>&nbsp;ma&nbsp;</p>",
                             {"&#109;&#97;"}},
                    LeftCase{"SeparatorsAtTheEdges",
                             "<p>To&#58;&#109;&#97;&#61;&#10;</p>",
                             "<p>To&#58;ma&#61;&#10;</p>",
                             {"&#109;&#97;"}},
                    LeftCase{"BlankInsideARunIsTurnedBack",
                             "<p>&#109;&#32;&#97;</p>",
                             "<p>m a</p>",
                             {"&#109;&#32;&#97;"}},
                    LeftCase{"MarkupInsideARunStays",
                             "<p>&#109;&#x3C;&#97;</p>",
                             "<p>m&#x3C;a</p>",
                             {"&#109;&#x3C;&#97;"}},
                    LeftCase{"RunsInOtherLetterCaseGiveOneRow",
                             "<p>&#x6D;&#x61;</p> <p>&#x6d;&#x61;</p> <p>&#X6D;&#X61;</p>",
                             "<p>ma</p> <p>ma</p> <p>&#X6D;&#X61;</p>",
                             {"&#x6D;&#x61;"}}),
    testing_support::caseName);

// Two separate runs give the count [2]. The label is looked for in the whole list because later
// steps of the run add labels after it.
TEST_F(DescrambleRunTest, FinderReportsItsCountInTheLabel) {
    const std::string a = page("a.htm", "<p>&#97;&#98;</p><p>&#99;&#100;</p>");
    run({a});
    const auto& labels = host.processedLabels;
    EXPECT_NE(
        std::find(labels.begin(), labels.end(), "Searching scrambled text, please wait ...[2]"),
        labels.end());
}

// Without quotes the target ends at the blank, so the new value must go in without adding quotes
// or touching the next attribute.
TEST_F(DescrambleRunTest, UnquotedScrambledTargetIsRewrittenInItsForm) {
    const std::string a = page("a.htm", "<a href=&#109;&#97; target=_top>x</a>");
    run({a});
    EXPECT_EQ(readFile(a), "<a href=ma target=_top>x</a>");
}

// The page is not valid UTF-8, so new characters must be written as single bytes: &#252; becomes
// 0xFC and &#8364; becomes 0x80. The arrow &#8594; has no byte in Windows-1252 and stays a
// reference.
TEST_F(DescrambleRunTest, KeepsWindows1252PagesInTheirEncoding) {
    const std::string a = page("a.htm", "<p>Gr\xFC\xDF"
                                        "e: &#109;&#252;&#8364;&#8594;</p>");
    run({a});
    EXPECT_EQ(readFile(a), "<p>Gr\xFC\xDF"
                           "e: m\xFC\x80&#8594;</p>");
}

// The second path is never created. It counts as searched and as failed, which gives 3 and 1, and
// does not stop the run.
TEST_F(DescrambleRunTest, TestModeAndMissingFiles) {
    options.writing.testMode = true;
    const std::string a = page("a.htm", R"(<a href="&#109;&#97;">x</a>)");
    const std::string missing = (dir / "b.htm").string();
    const std::string c = page("c.htm", "<p>none</p>");
    const RunOutcome outcome = run({a, missing, c});
    EXPECT_EQ(readFile(a), R"(<a href="&#109;&#97;">x</a>)");
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(outcome.statistics.searchedFiles, 3u);
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    EXPECT_NE(outcome.message.text.find("Searched files: 3"), std::string::npos);
    EXPECT_NE(outcome.message.text.find("Failed files: 1"), std::string::npos);
}

// Three links and one text give four failed writes and four errors, but the page counts as failed
// once and has a single row. Nothing counts as replaced, because no change reached the page.
TEST_F(DescrambleRunTest, UnwritablePageShowsEveryFailedWriteButCountsOnceAndReplacesNothing) {
    const std::string a = page("a.htm", "");
    // The run reads the page from memory through options.files, which holds only a pointer;
    // `files` must therefore live until the run is over.
    testing_support::MemoryPageFiles files;
    files.pages[a] = "<a href=\"&#97;&#98;\">1</a><a href=\"&#99;&#100;\">2</a>"
                     "<a href=\"&#101;&#102;\">3</a><p>&#103;&#104;</p>";
    files.unwritable.insert(a);
    options.files = &files;
    const RunOutcome outcome = run({a});
    EXPECT_EQ(host.errors.size(), 4u);
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    EXPECT_EQ(outcome.statistics.replacedTags, 0u);
    EXPECT_EQ(outcome.statistics.replacedTexts, 0u);
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].kind, RecordKind::FailedFile);
}

TEST_F(DescrambleRunTest, CancelEndsTheRun) {
    const std::string a = page("a.htm", R"(<a href="&#97;">1</a><a href="&#98;">2</a>)");
    const std::string b = page("b.htm", R"(<a href="&#99;">3</a>)");
    // The cancel comes early enough that not even the first link gets a row, and the second page
    // is left as it was.
    host.cancelAtPoll = 1;
    const RunOutcome outcome = run({a, b});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Cancelled);
    EXPECT_TRUE(host.records.empty());
    EXPECT_EQ(readFile(b), R"(<a href="&#99;">3</a>)");
}

} // namespace
} // namespace veilpost
