// A page the batched commit cannot put in place after the run made its records: the tool's
// host takes its replacements back, as the engine does for a page that fails at once.
#include "cli/CliRunHost.h"
#include "cli/Report.h"
#include "page/BatchedPageFiles.h"
#include "scramble/ScrambleRun.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The tool's host, while another program changes one page between its staging and the commit.
class HostWithAnotherWriter : public cli::CliRunHost {
public:
    // Records must be kept, since the assertions read them back through written() and
    // writeTsvReport after the run.
    HostWithAnotherWriter(std::ostream& err, std::string changedPage)
        : CliRunHost(err, {.keepRecords = true}), m_changedPage(std::move(changedPage)) {}

    // Appends to the page from inside the run's own callback, before flush() commits it. The
    // temporary stream closes at the end of the statement, so the bytes are in the file when the
    // call returns.
    void pageFinished(const std::string& path, const std::string&, const std::string&) override {
        if (path == m_changedPage) std::ofstream(path, std::ios::app) << "<!-- theirs -->";
    }

private:
    std::string m_changedPage;
};

TEST(LateWriteFailure, ThePagesReplacementsGiveWayToItsFailureRow) {
    TempDir dir;
    // One plain mailto link, one link already written as a reference, and one address in the text:
    // each page adds one to replacedTags, alreadyScrambledTags and replacedTexts.
    const std::string page = R"(<a href="mailto:a@b.c">1</a><a href="&#97;">2</a> x@y.z)";
    const std::string fine = (dir / "fine.htm").string();
    const std::string theirs = (dir / "theirs.htm").string();
    writeFile(fine, page);
    writeFile(theirs, page);
    std::ostringstream err;
    HostWithAnotherWriter host(err, theirs);
    BatchedPageFiles files;
    ScrambleRandom random(1);
    RunOutcome outcome = RunScramble({fine, theirs},
                                     {.links = {.filter = TagFilter::Email,
                                                .method = ScrambleMethod::Decimal,
                                                .includeText = true},
                                      .writing = {.saveMode = SaveMode::OncePerPage},
                                      .files = &files},
                                     host, englishStrings(), random);
    ASSERT_EQ(outcome.statistics.replacedTags, 2u); // as the run saw it, before the commit
    // The commit comes after RunScramble has returned its outcome, so the loop below has to hand
    // the late error and the statistics to the host.
    files.flush();
    ASSERT_EQ(files.lateErrors().size(), 1u);
    for (const auto& [path, error] : files.lateErrors())
        host.lateWriteFailure(path, error.message(), outcome.statistics);

    EXPECT_EQ(readFile(theirs), page + "<!-- theirs -->");
    // Of the two replaced links, theirs.htm gives one back, 2 - 1 = 1, and its replaced text goes
    // too. Both pages stay counted as searched, and their already scrambled links still add up to
    // 1 + 1 = 2.
    EXPECT_EQ(outcome.statistics, (RunStatistics{.searchedFiles = 2,
                                                 .replacedTags = 1,
                                                 .replacedTexts = 1,
                                                 .alreadyScrambledTags = 2,
                                                 .failedFiles = 1}));
    EXPECT_EQ(host.written(), std::vector<std::string>{fine});
    std::ostringstream tsv;
    cli::writeTsvReport(tsv, host);
    const std::string reason = files.lateErrors()[0].second.message();
    EXPECT_EQ(reason, "the page was changed by someone else after it was read: the page was left "
                      "unchanged");
    const std::string expectedTail = "theirs.htm\t&#97;\tAlready scrambled, no action!\n"
                                     "Failed file: '" +
                                     theirs + "'\t\t" + reason + "\n";
    // min() keeps the start position from wrapping below zero when the report is shorter than the
    // tail; the comparison then fails and prints the report instead of substr throwing.
    EXPECT_EQ(tsv.str().substr(tsv.str().size() - std::min(tsv.str().size(), expectedTail.size())),
              expectedTail)
        << tsv.str();
    // The row for the replaced link must be gone, although the already scrambled row of the same
    // page stays in the tail above.
    EXPECT_EQ(tsv.str().find("theirs.htm\tmailto:"), std::string::npos) << tsv.str();
    EXPECT_EQ(tsv.str().find("theirs.htm (Replaced"), std::string::npos) << tsv.str();
}

} // namespace
} // namespace veilpost
