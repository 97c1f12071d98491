// A page the run cannot write: what it would have replaced is not listed or counted as
// replaced, and a failure row with the reason says which page stayed as it was.
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::kEnglish;
using testing_support::ScriptedHost;

// Pages in memory whose writes fail from a given write of theirs on (1 for every write).
class PagesFailingFromWrite : public testing_support::MemoryPageFiles {
public:
    std::map<std::string, int> failFrom;

    bool exists(const std::filesystem::path& path) override {
        return pages.count(path.string()) > 0;
    }
    std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                          PageWriteNotes& notes) override {
        const auto limit = failFrom.find(path.string());
        if (limit != failFrom.end() && ++m_tries[path.string()] >= limit->second)
            return std::make_error_code(std::errc::read_only_file_system);
        return MemoryPageFiles::write(path, bytes, notes);
    }

private:
    std::map<std::string, int> m_tries;
};

// Each record as "page kind old", in the order the host heard of them.
std::vector<std::string> recordLines(const ScriptedHost& host) {
    std::vector<std::string> lines;
    for (const ReplacementRecord& r : host.records)
        lines.push_back(r.path + " " + recordKindName(r.kind) + " " + r.oldTag);
    return lines;
}

const std::string kPage = R"(<a href="mailto:a@b.c">1</a><a href="&#97;">2</a> x@y.z)";

struct UnwrittenCase : testing_support::NamedCase<UnwrittenCase> {
    SaveMode saveMode;
    std::vector<std::string> written; // the pages the host hears were written
};

class UnwrittenPage : public testing::TestWithParam<UnwrittenCase> {};

// The page that cannot be written keeps its already-scrambled row and gets a failure row
// in place of its replacements; the counters hold only the page that was written.
TEST_P(UnwrittenPage, ListsNoReplacementsAndEndsWithItsFailureRow) {
    PagesFailingFromWrite files;
    files.pages = {{"fine.htm", kPage}, {"locked.htm", kPage}, {"after.htm", "<p>none</p>"}};
    files.failFrom["locked.htm"] = 1;
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{.links = {.filter = TagFilter::Email,
                                               .method = ScrambleMethod::Decimal,
                                               .includeText = true},
                                     .writing = {.saveMode = GetParam().saveMode},
                                     .files = &files};
    const RunOutcome outcome =
        RunScramble({"fine.htm", "locked.htm", "after.htm"}, options, host, kEnglish, random);

    EXPECT_EQ(files.pages["locked.htm"], kPage);
    ASSERT_FALSE(host.errors.empty());
    const std::string reason = host.errors[0].description;
    EXPECT_EQ(reason, "Read-only file system");
    EXPECT_EQ(recordLines(host), (std::vector<std::string>{
                                     "fine.htm rewritten-link mailto:a@b.c",
                                     "fine.htm already-scrambled-link &#97;",
                                     "fine.htm replaced-text x@y.z",
                                     "locked.htm already-scrambled-link &#97;",
                                     "locked.htm failed-file ",
                                 }));
    const ReplacementRecord& failure = host.records.back();
    EXPECT_EQ(recordFileColumn(failure, kEnglish), "Failed file: 'locked.htm'");
    EXPECT_EQ(recordNewTagColumn(failure, kEnglish), reason);
    EXPECT_EQ(recordFileColumn(failure, StringTable(Language::German)),
              "Fehlgeschlagene Datei: 'locked.htm'");
    EXPECT_EQ(outcome.statistics, (RunStatistics{.searchedFiles = 3,
                                                 .replacedTags = 1,
                                                 .replacedTexts = 1,
                                                 .alreadyScrambledTags = 2,
                                                 .failedFiles = 1}));
    EXPECT_NE(outcome.message.text.find("Replaced tags: 1\r\nReplaced texts: 1\r\n"),
              std::string::npos)
        << outcome.message.text;
    EXPECT_EQ(host.written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    SaveModes, UnwrittenPage,
    testing::Values(UnwrittenCase{"OncePerPage", SaveMode::OncePerPage, {"fine.htm"}},
                    // Written after the link and again after the text pass.
                    UnwrittenCase{
                        "AfterEveryChange", SaveMode::AfterEveryChange, {"fine.htm", "fine.htm"}}),
    testing_support::caseName);

// Written after every change, a page whose later write fails holds what was written before:
// those replacements stay listed and counted, the later ones give way to the failure row.
TEST(UnwrittenPage, AfterALaterFailedWriteTheEarlierReplacementsStay) {
    PagesFailingFromWrite files;
    const std::string page = R"(<a href="mailto:a@b.c">1</a><a href="mailto:d@e.f">2</a>)";
    files.pages = {{"half.htm", page}};
    files.failFrom["half.htm"] = 2;
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{
        .links = {.filter = TagFilter::Email, .method = ScrambleMethod::Decimal},
        .writing = {.saveMode = SaveMode::AfterEveryChange},
        .files = &files};
    const RunOutcome outcome = RunScramble({"half.htm"}, options, host, kEnglish, random);

    EXPECT_NE(files.pages["half.htm"], page);
    EXPECT_NE(files.pages["half.htm"].find("mailto:d@e.f"), std::string::npos);
    EXPECT_EQ(recordLines(host), (std::vector<std::string>{"half.htm rewritten-link mailto:a@b.c",
                                                           "half.htm failed-file "}));
    EXPECT_EQ(outcome.statistics.replacedTags, 1u);
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
}

// The descramble run takes back its descrambled links and fragments the same way.
TEST(UnwrittenPage, DescrambleListsNoDescrambledLinksOrFragments) {
    PagesFailingFromWrite files;
    files.pages = {
        {"a.htm", R"(<a href="&#97;&#98;">1</a><a href="x.htm">2</a><p>&#99;&#100;</p>)"}};
    files.failFrom["a.htm"] = 1;
    ScriptedHost host;
    const RunOutcome outcome =
        RunDescramble({"a.htm"}, {.writing = {.saveMode = SaveMode::OncePerPage}, .files = &files},
                      host, kEnglish);
    EXPECT_EQ(recordLines(host),
              (std::vector<std::string>{"a.htm other-link x.htm", "a.htm failed-file "}));
    EXPECT_EQ(outcome.statistics.replacedTags, 0u);
    EXPECT_EQ(outcome.statistics.replacedTexts, 0u);
    EXPECT_EQ(outcome.statistics.otherTags, 1u);
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    EXPECT_TRUE(host.written.empty());
}

// In test mode a page that passes the write check is listed as a real run would write it.
TEST(UnwrittenPage, TestModeListsWhatWouldBeReplaced) {
    PagesFailingFromWrite files;
    files.pages = {{"fine.htm", kPage}};
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{.links = {.filter = TagFilter::Email,
                                               .method = ScrambleMethod::Decimal,
                                               .includeText = true},
                                     .writing = {.testMode = true},
                                     .files = &files};
    const RunOutcome outcome = RunScramble({"fine.htm"}, options, host, kEnglish, random);
    EXPECT_EQ(recordLines(host), (std::vector<std::string>{
                                     "fine.htm rewritten-link mailto:a@b.c",
                                     "fine.htm already-scrambled-link &#97;",
                                     "fine.htm replaced-text x@y.z",
                                 }));
    EXPECT_EQ(outcome.statistics.replacedTags, 1u);
    EXPECT_EQ(outcome.statistics.replacedTexts, 1u);
    EXPECT_TRUE(files.writes.empty());
}

} // namespace
} // namespace veilpost
