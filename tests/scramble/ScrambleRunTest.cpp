/*
 * Runs RunScramble over small pages and compares what it leaves behind: the bytes of the pages,
 * the records and counts, and the calls its host received. The fixture gives each test its own
 * directory, host, generator and options; a test writes pages, adjusts the host or the options,
 * and then starts the run, which reads both. The scripted host answers the opening question, can
 * cancel at a chosen poll and keeps what it is told, so the order of saves and reports can be
 * checked afterwards. Failing reads and writes come from a page store in memory that the options
 * point to.
 */
#include "scramble/ScrambleRun.h"

#include "codec/Encoder.h"
#include "support/DecimalReferences.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::dec;

using testing_support::kEnglish;

class ScrambleRunTest : public testing::Test {
protected:
    TempDir dir;
    ScriptedHost host;
    // Lives as long as the fixture, so a second run in the same test goes on from where the first
    // left the generator.
    ScrambleRandom random{1};
    // With the Email filter an http link is counted but not rewritten. Decimal gives one fixed
    // spelling for a text, which lets the tests build the expected bytes with dec().
    ScrambleRunOptions options{.links = {.filter = TagFilter::Email,
                                         .method = ScrambleMethod::Decimal,
                                         .includeText = true}};

    // Returns the full path, which is what the run takes and what records and saves are compared
    // with.
    std::string page(const std::string& name, const std::string& content) {
        writeFile(dir / name, content);
        return (dir / name).string();
    }
    RunOutcome run(const std::vector<std::string>& paths) {
        return RunScramble(paths, options, host, kEnglish, random);
    }
};

TEST_F(ScrambleRunTest, NoToTheQuestionChangesNothing) {
    const std::string a = page("a.htm", R"(<a href="mailto:x@y.z">x@y.z</a>)");
    host.answerYes = false;
    const RunOutcome outcome = run({a});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Declined);
    EXPECT_EQ(host.question->title, "Start scrambling");
    EXPECT_EQ(host.question->text, "Do you really want to process selected files?");
    // The refusal comes before the run begins: the host hears neither a start nor an outcome, just
    // the question.
    EXPECT_FALSE(host.started);
    EXPECT_FALSE(host.outcome);
    EXPECT_EQ(readFile(a), R"(<a href="mailto:x@y.z">x@y.z</a>)");
}

TEST_F(ScrambleRunTest, ScramblesLinksAndTextAndReportsEverything) {
    // Three links, one for each way to be counted: one to rewrite, one of another kind, and one
    // whose target is already written as references.
    const std::string a =
        page("a.htm", "<p>Mail <a href=\"mailto:x@y.z\">x@y.z</a></p>\r\n"
                      "<a href=\"http://w.example\">w</a> <a href=\"&#97;\">s</a>");
    const std::string missing = (dir / "gone.htm").string();
    const RunOutcome outcome = run({a, missing});

    EXPECT_EQ(readFile(a),
              "<p>Mail <a href=\"" + dec("mailto:x@y.z") + "\">" + dec("x@y.z") +
                  "</a></p>\r\n<a href=\"http://w.example\">w</a> <a href=\"&#97;\">s</a>");
    // Records come in the order of the work: the links of the page, then its text, then the next
    // file. The http link gets no record.
    ASSERT_EQ(host.records.size(), 4u);
    // The record shows the new address without "mailto:", while the page holds the whole target
    // encoded.
    EXPECT_EQ(host.records[0], (ReplacementRecord{RecordKind::RewrittenLink, "a.htm", a,
                                                  "mailto:x@y.z", dec("x@y.z")}));
    EXPECT_EQ(host.records[1].kind, RecordKind::AlreadyScrambledLink);
    EXPECT_EQ(host.records[2], (ReplacementRecord{RecordKind::ReplacedTextFragment, "a.htm", a,
                                                  "x@y.z", dec("x@y.z")}));
    EXPECT_EQ(recordFileColumn(host.records[3], kEnglish), "File not found: '" + missing + "'");
    EXPECT_EQ(host.records[3].kind, RecordKind::MissingFile);

    const RunStatistics& s = outcome.statistics;
    // The missing file counts as searched and as failed. The three tag counts add up to the three
    // links of the page.
    EXPECT_EQ(s.searchedFiles, 2u);
    EXPECT_EQ(s.replacedTags, 1u);
    EXPECT_EQ(s.replacedTexts, 1u);
    EXPECT_EQ(s.alreadyScrambledTags, 1u);
    EXPECT_EQ(s.otherTags, 1u);
    EXPECT_EQ(s.failedFiles, 1u);
    // A file that fails does not stop the run or change its kind; it shows in the icon and the
    // first sentence of the message.
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
    EXPECT_EQ(outcome.message.title, "Complete");
    EXPECT_EQ(outcome.message.icon, RunMessage::Icon::Warning);
    EXPECT_EQ(outcome.message.text,
              "Some files could not be processed!\r\n\r\nStatistics:\r\n\r\nSearched files: 2\r\n"
              "Replaced tags: 1\r\nReplaced texts: 1\r\nAlready scrambled tags: 1\r\n"
              "Other tags: 1\r\nFailed files: 1");
    // The missing file gets no caption, though it is part of the total of 2.
    EXPECT_EQ(host.captions, (std::vector<std::string>{"Current processing file [1/2]"}));
    EXPECT_EQ(
        host.processedLabels,
        (std::vector<std::string>{"Current processed tag [1/3]", "Current processed tag [2/3]",
                                  "Current processed tag [3/3]", "Replacing eMail text [1/2]"}));
}

TEST_F(ScrambleRunTest, SavesAfterEveryRewrittenLinkAndAfterTheTextPass) {
    const std::string a =
        page("a.htm", R"(<a href="mailto:a@b.c">1</a><a href="mailto:d@e.f">2</a> a@b.c)");
    const std::string b = page("b.htm", R"(<a href="index.htm">plain page</a>)");
    run({a, b});
    // Two saves for the two links and one for the text pass; page b has nothing to rewrite and is
    // not saved.
    EXPECT_EQ(host.written, (std::vector<std::string>{a, a, a}));
}

TEST_F(ScrambleRunTest, PagesThatDoNotChangeAreNeverWritten) {
    // Addresses the text pass finds but may not replace (after "(" or a quote), and a binary
    // file: their bytes stay the same, so neither save mode writes them.
    const std::string unchanged[] = {"<a href=\"index.htm\">home</a> (x@y.z) \"q@r.s\"",
                                     std::string("\x89PNG\r\n\x1A\n\0\xFF@\xFE", 12)};
    // A new host for each mode keeps the saves and errors of one mode out of the checks of the
    // other.
    for (const SaveMode mode : {SaveMode::AfterEveryChange, SaveMode::OncePerPage}) {
        ScriptedHost fresh;
        options.writing.saveMode = mode;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < std::size(unchanged); ++i)
            paths.push_back(page("p" + std::to_string(i) + ".htm", unchanged[i]));
        RunScramble(paths, options, fresh, kEnglish, random);
        // The text after "<<" is evaluated when the check fails, so front() is not reached on an
        // empty list.
        EXPECT_TRUE(fresh.written.empty()) << fresh.written.front();
        EXPECT_TRUE(fresh.errors.empty());
        for (std::size_t i = 0; i < std::size(unchanged); ++i)
            EXPECT_EQ(readFile(paths[i]), unchanged[i]);
    }
}

TEST_F(ScrambleRunTest, OncePerPageWritesOnlyChangedPages) {
    options.writing.saveMode = SaveMode::OncePerPage;
    const std::string a =
        page("a.htm", R"(<a href="mailto:a@b.c">1</a><a href="mailto:d@e.f">2</a> a@b.c)");
    const std::string b = page("b.htm", R"(<a href="index.htm">plain page</a>)");
    run({a, b});
    // The same page needs three saves when each change is saved; here both links and the text go
    // out in one.
    EXPECT_EQ(host.written, (std::vector<std::string>{a}));
}

TEST_F(ScrambleRunTest, TestModeWritesNothingButReportsTheSame) {
    const std::string content = R"(<a href="mailto:a@b.c">a@b.c</a> <a href="http://x">x</a>)";
    const std::string a = page("a.htm", content);
    const RunOutcome real = run({a});
    const auto realRecords = host.records;

    // The first run rewrote the file, so the test run needs the original content back to find the
    // same work.
    writeFile(a, content);
    ScriptedHost testHost;
    options.writing.testMode = true;
    // The fixture's generator has already served the first run; a new one with the same seed
    // starts where that one started.
    ScrambleRandom sameRandom{1};
    const RunOutcome test = RunScramble({a}, options, testHost, kEnglish, sameRandom);
    EXPECT_EQ(readFile(a), content);
    EXPECT_TRUE(testHost.written.empty());
    EXPECT_EQ(testHost.records, realRecords);
    EXPECT_EQ(test.statistics, real.statistics);
    EXPECT_EQ(test.message.text, real.message.text);
}

TEST_F(ScrambleRunTest, AHostThatKeepsNoRecordsGetsTheSamePagesAndCounts) {
    // Mixed, so that records left unmade must still take their draws.
    // Every "@" of "x@y.z,a@b.c" (and of the three joined by commas) has the whole run for
    // its address: a record left unmade for each takes the run's draws each time.
    const std::string content = "<a href=\"mailto:a@b.c\">a@b.c</a> x@y.z,a@b.c\n"
                                "<p>a@b.c</p> <a href=\"http://w\">http://w</a> q@r.s\n"
                                "<p>m1@x.org,m2@x.org,m3@x.org</p> <p>a@b.c</p>";
    // Replaces the whole set of link options, so includeText goes back to its default and the
    // method is no longer Decimal.
    options.links = {.filter = TagFilter::Both, .method = ScrambleMethod::Mixed};
    // The generator is not reset between the two runs, so the seed for the page is what lets both
    // produce the same bytes.
    options.pageSeed = 5;
    const std::string a = page("a.htm", content);
    const RunOutcome keeping = run({a});
    const std::string kept = readFile(a);

    struct Forgetful : ScriptedHost {
        bool keepsRecords() const override { return false; }
    } forgetful;
    writeFile(a, content);
    const RunOutcome forgetting = RunScramble({a}, options, forgetful, kEnglish, random);
    EXPECT_EQ(readFile(a), kept);
    EXPECT_EQ(forgetting.statistics, keeping.statistics);
    EXPECT_TRUE(forgetful.records.empty());
    // Shows that the first run had records to make; with none, the comparison would say nothing
    // about leaving them out.
    EXPECT_GT(host.records.size(), 3u);
}

TEST_F(ScrambleRunTest, CancelStopsAtTheNextPollAndKeepsWhatWasWritten) {
    const std::string a =
        page("a.htm", R"(<a href="mailto:a@b.c">1</a><a href="mailto:d@e.f">2</a>)");
    const std::string b = page("b.htm", R"(<a href="mailto:g@h.i">3</a>)");
    host.cancelAtPoll = 2; // before the second link of the first page
    const RunOutcome outcome = run({a, b});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Cancelled);
    EXPECT_EQ(outcome.message.title, "Operation cancelled");
    EXPECT_EQ(outcome.message.text, "Operation cancelled by user!");
    // The first link was saved as soon as it was rewritten, so cancelling does not take it back.
    EXPECT_EQ(readFile(a),
              "<a href=\"" + dec("mailto:a@b.c") + "\">1</a><a href=\"mailto:d@e.f\">2</a>");
    EXPECT_EQ(readFile(b), R"(<a href="mailto:g@h.i">3</a>)");
    EXPECT_EQ(host.files, (std::vector<std::string>{"a.htm"}));
    EXPECT_EQ(host.records.size(), 1u);
    EXPECT_EQ(outcome.statistics.searchedFiles, 1u); // b was never begun
}

TEST_F(ScrambleRunTest, CancelInOncePerPageModeLeavesTheOpenPageUntouched) {
    options.writing.saveMode = SaveMode::OncePerPage;
    const std::string a = page("a.htm", R"(<a href="mailto:a@b.c">1</a>)");
    const std::string b =
        page("b.htm", R"(<a href="mailto:d@e.f">1</a><a href="mailto:g@h.i">2</a>)");
    // Polls 1 and 2 belong to page a, which is saved at its end. Poll 3 lets the first link of
    // page b be rewritten in memory, and poll 4 cancels before that page is saved, so its file
    // keeps both plain links.
    host.cancelAtPoll = 4; // page a: link, end of page; page b: first link, second link
    run({a, b});
    EXPECT_EQ(readFile(a), "<a href=\"" + dec("mailto:a@b.c") + "\">1</a>");
    EXPECT_EQ(readFile(b), R"(<a href="mailto:d@e.f">1</a><a href="mailto:g@h.i">2</a>)");
}

TEST_F(ScrambleRunTest, UnwritablePageCountsOnceAsFailedAndNothingAsReplaced) {
    // The file exists on disk; the memory store stands in for reading and writing it.
    const std::string path = page("a.htm", "");
    testing_support::MemoryPageFiles files;
    files.pages[path] = R"(<a href="mailto:a@b.c">1</a><a href="mailto:d@e.f">2</a> x@y.z)";
    files.unwritable.insert(path);
    // The options hold just the address of the store, so it must outlive the run.
    options.files = &files;
    const RunOutcome outcome = run({path});
    EXPECT_EQ(host.errors.size(), 3u); // two links and the text pass
    EXPECT_EQ(host.errors[0].message.title, "Error (30)");
    // A search from the end limited to position 0 tests whether the text starts with this; the
    // system's own reason follows and is not compared.
    EXPECT_EQ(host.errors[0].message.text.rfind("An error occured:\r\n\r\n" + path + ": ", 0), 0u);
    // Three saves fail, but the page is counted as failed once, and a change that could not be
    // saved is not counted as replaced.
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    EXPECT_EQ(outcome.statistics.replacedTags, 0u);
    EXPECT_EQ(outcome.statistics.replacedTexts, 0u);
    // The records of the two links and the text are dropped with them; one row for the failed file
    // remains, carrying the description of the first error.
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(host.records[0].kind, RecordKind::FailedFile);
    EXPECT_EQ(host.records[0].newTag, host.errors[0].description);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
}

TEST_F(ScrambleRunTest, UnreadablePageIsReportedAndCountedAsFailed) {
    testing_support::MemoryPageFiles files; // knows no page at all
    options.files = &files;
    // The file is on disk, so it is not taken for a missing one; the read through the empty store
    // is what fails.
    const std::string a = page("a.htm", R"(<a href="mailto:a@b.c">1</a>)");
    const RunOutcome outcome = run({a});
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    // Its one row says so, with the reason.
    ASSERT_EQ(host.records.size(), 1u);
    EXPECT_EQ(recordFileColumn(host.records[0], kEnglish), "Failed file: '" + a + "'");
    EXPECT_EQ(recordNewTagColumn(host.records[0], kEnglish), host.errors[0].description);
    EXPECT_TRUE(files.writes.empty());
}

TEST_F(ScrambleRunTest, EmptyListCompletesWithZeroCounts) {
    // An empty list is no error and no refusal: the run goes through to its closing message.
    const RunOutcome outcome = run({});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
    EXPECT_NE(outcome.message.text.find("Searched files: 0"), std::string::npos);
    EXPECT_EQ(outcome.message.text.rfind("All files processed succesfully!", 0), 0u);
    EXPECT_EQ(outcome.message.icon, RunMessage::Icon::Information);
}

TEST_F(ScrambleRunTest, GermanClosingMessage) {
    const std::string a = page("a.htm", "<p>nothing</p>");
    const StringTable german(Language::German);
    const RunOutcome outcome = RunScramble({a}, options, host, german, random);
    EXPECT_EQ(outcome.message.title, "Fertig");
    // The first sentence is 36 bytes long, all ASCII, so the cut falls right after the "!" and
    // leaves out the statistics.
    EXPECT_EQ(outcome.message.text.substr(0, 36), "Alle Dateien erfolgreich bearbeitet!");
}

} // namespace
} // namespace veilpost
