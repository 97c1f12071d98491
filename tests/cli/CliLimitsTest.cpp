// The tool under the system's limits: few open files, no threads to be had. Each run gives
// what it gives without them.
#include "cli/CliRunner.h"
#include "cli/Jobs.h"
#include "support/Sanitizers.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cliProgram;
using testing_support::isolatedEnvironment;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::temporariesIn;
using testing_support::writeFile;

constexpr int kSitePages = 300;

fs::path uniformPage(const fs::path& site, int i) {
    return site / ("p" + std::to_string(i) + ".html");
}

void makeUniformSite(const fs::path& site) {
    fs::create_directory(site);
    for (int i = 0; i < kSitePages; ++i)
        writeFile(uniformPage(site, i), "<p><a href=\"mailto:desk" + std::to_string(i) +
                                            "@example.org\">Desk</a> or team@example.org</p>\n");
}

// Runs the tool through the shell, `limit` put before it ("ulimit -n 64; ").
ProcessResult cliUnder(const std::string& limit, const std::string& args) {
    return runProgram("/bin/sh", {"-c", limit + "exec \"$0\" " + args, cliProgram()}, {},
                      isolatedEnvironment());
}

// The sanitizers' runtime needs open files (it probes memory through a pipe) and a thread (the
// leak check at exit) of its own: under these limits it fails where the tool does not.
constexpr const char* kSanitizerNeedsThem =
    "the sanitizers' runtime needs the open files and threads this takes away";

// With 64 open files at most, far fewer than a batch of temporaries, every page is written.
TEST(CliLimits, FewOpenFilesWriteEveryPage) {
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << kSanitizerNeedsThem;
    TempDir dir;
    makeUniformSite(dir / "site");
    const ProcessResult result =
        cliUnder("ulimit -n 64; ", "scramble --jobs 2 --quiet " + (dir / "site").string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (int i = 0; i < kSitePages; ++i)
        EXPECT_EQ(readFile(uniformPage(dir / "site", i)).find("mailto:"), std::string::npos) << i;
    EXPECT_TRUE(temporariesIn(dir / "site").empty());
}

// With no thread to be had (one process allowed to a user who has one), the run gives the
// same output, exit code and pages as with threads. Root ignores the limit, so a root run
// becomes the user nobody for it.
TEST(CliLimits, WithoutThreadsTheRunsGiveWhatThreadsGive) {
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << kSanitizerNeedsThem;
    if (::access("/usr/bin/prlimit", X_OK) != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "prlimit and setpriv (util-linux) are needed";
    TempDir dir;
    makeUniformSite(dir / "threads");
    makeUniformSite(dir / "none");
    std::string limit = "prlimit --nproc=1 ";
    if (::geteuid() == 0) {
        for (const fs::path& path : {dir.path(), dir / "none"})
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        for (int i = 0; i < kSitePages; ++i)
            ASSERT_EQ(::chown(uniformPage(dir / "none", i).c_str(), 65534, 65534), 0);
        limit += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const auto under = [&](const std::string& args, const fs::path& site) {
        return runProgram("/bin/sh",
                          {"-c", "cd \"$1\" && exec " + limit + "\"$0\" " + args + " .",
                           cliProgram(), site.string()},
                          {}, isolatedEnvironment());
    };
    const auto free = [&](const std::string& args, const fs::path& site) {
        return runProgram(
            "/bin/sh",
            {"-c", "cd \"$1\" && exec \"$0\" " + args + " .", cliProgram(), site.string()}, {},
            isolatedEnvironment());
    };
    for (const std::string args : {"scramble --jobs 2 --seed 7 --report tsv", "audit --jobs 3"}) {
        SCOPED_TRACE(args);
        const ProcessResult expected = free(args, dir / "threads");
        const ProcessResult result = under(args, dir / "none");
        EXPECT_EQ(result.exitCode, expected.exitCode) << result.err;
        EXPECT_EQ(result.out, expected.out);
        EXPECT_EQ(result.err, expected.err);
    }
    for (int i = 0; i < kSitePages; ++i)
        EXPECT_EQ(readFile(uniformPage(dir / "none", i)),
                  readFile(uniformPage(dir / "threads", i)));
}

// Every call is made, by as many threads as could be started: none, some or all.
TEST(CliLimits, ForEachInParallelMakesEveryCallWithTheThreadsToBeHad) {
    for (int threads : {0, 1, 5}) {
        SCOPED_TRACE(threads);
        std::atomic<int> started{0};
        std::vector<std::atomic<int>> calls(100);
        cli::forEachInParallel(
            calls.size(), 4, [&](std::size_t i) { ++calls[i]; },
            [&](std::function<void()> work) {
                if (++started > threads)
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again));
                return std::thread(std::move(work));
            });
        for (const std::atomic<int>& count : calls)
            EXPECT_EQ(count.load(), 1);
    }
}

} // namespace
} // namespace veilpost
