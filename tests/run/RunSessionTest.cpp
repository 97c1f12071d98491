#include "run/RunSession.h"

#include "support/ScriptedHost.h"

#include <gtest/gtest.h>
#include <new>

namespace veilpost {
namespace {

using testing_support::MemoryPageFiles;
using testing_support::ScriptedHost;

// A page too large for the memory left fails alone: the run reports it, counts it as failed
// and goes on with the next page.
TEST(RunSession, APageThatRunsOutOfMemoryFailsAlone) {
    ScriptedHost host;
    MemoryPageFiles files;
    const StringTable strings(Language::English);
    RunSession session(RunKind::Scramble, host, strings, files, {});
    std::vector<std::string> visited;
    const RunOutcome outcome = session.run({"a.htm", "huge.htm", "c.htm"},
                                           [&](std::size_t, std::size_t, const std::string& path) {
                                               visited.push_back(path);
                                               if (path == "huge.htm") throw std::bad_alloc();
                                               return true;
                                           });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
    EXPECT_EQ(visited, (std::vector<std::string>{"a.htm", "huge.htm", "c.htm"}));
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].path, "huge.htm");
    EXPECT_EQ(host.errors[0].description,
              "not enough memory for this page: the page was left unchanged");
}

// A page is written when its text differs from what its file holds (as loaded or last
// written), and only then, in either save mode. Each step edits the buffer, then tells the
// session of the change.
struct SaveRuleCase {
    std::string name;
    SaveMode mode;
    std::vector<std::string> steps; // the page's text after each change
    std::vector<std::string> expectedWrites;
    std::string expectedOnDisk;
};

class SaveRule : public testing::TestWithParam<SaveRuleCase> {};

TEST_P(SaveRule, WritesOnlyTextThatDiffersFromTheFile) {
    const SaveRuleCase& c = GetParam();
    ScriptedHost host;
    MemoryPageFiles files;
    files.pages["p.htm"] = "abc";
    const StringTable strings(Language::English);
    RunSession session(RunKind::Scramble, host, strings, files, {.saveMode = c.mode});
    std::vector<std::string> writes;
    session.run({"p.htm"}, [&](std::size_t f, std::size_t n, const std::string& path) {
        if (!session.beginPage(f, n, path)) return false;
        for (const std::string& step : c.steps) {
            session.buffer().text() = step;
            const std::size_t before = files.writes.size();
            session.pageChanged();
            if (files.writes.size() > before) writes.push_back(files.pages["p.htm"]);
        }
        const std::size_t before = files.writes.size();
        session.pageDone(true);
        if (files.writes.size() > before) writes.push_back(files.pages["p.htm"]);
        return true;
    });
    EXPECT_EQ(writes, c.expectedWrites);
    EXPECT_EQ(files.pages["p.htm"], c.expectedOnDisk);
}

INSTANTIATE_TEST_SUITE_P(
    RunSession, SaveRule,
    testing::Values(
        SaveRuleCase{"OnceUnchanged", SaveMode::OncePerPage, {}, {}, "abc"},
        SaveRuleCase{"OnceChangedBack", SaveMode::OncePerPage, {"abcd", "abc"}, {}, "abc"},
        SaveRuleCase{"OnceSameLength", SaveMode::OncePerPage, {"abd"}, {"abd"}, "abd"},
        SaveRuleCase{"EveryChangeSameText", SaveMode::AfterEveryChange, {"abc"}, {}, "abc"},
        SaveRuleCase{"EveryChangeEachStep",
                     SaveMode::AfterEveryChange,
                     {"abd", "abd", "abc"},
                     {"abd", "abc"},
                     "abc"}),
    [](const testing::TestParamInfo<SaveRuleCase>& info) { return info.param.name; });

} // namespace
} // namespace veilpost
