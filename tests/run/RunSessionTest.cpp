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
    EXPECT_EQ(host.errors[0].description, "not enough memory for this page");
}

} // namespace
} // namespace veilpost
