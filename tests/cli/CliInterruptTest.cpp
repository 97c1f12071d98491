// Runs that end early: Ctrl-C, SIGTERM and SIGHUP end them as a user would; kill -9 leaves
// temporary files behind that the next run removes. In every case each page is either as it was
// or completely rewritten.
#include "cli/CliRunner.h"
#include "support/NamedCase.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::cli;
using testing_support::isolatedEnvironment;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::temporariesIn;
using testing_support::writeFile;

// Enough for two full batches of the tool's writes (256 pages each) and part of a third.
constexpr int kPages = 700;

std::string pageName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%04d.html", i);
    return name;
}

// A site big enough that a run over it is still at work when the test interrupts it, and the
// same site scrambled by a run that was not interrupted, to compare with; made once for all tests.
class InterruptedRunTest : public testing::Test {
protected:
    static std::vector<std::string> args(const fs::path& folder) {
        return {"scramble", "--seed", "11", "--targets", "both", folder.string()};
    }

    static void SetUpTestSuite() {
        s_sites = new TempDir;
        fs::create_directory(original());
        for (int i = 0; i < kPages; ++i)
            writeFile(original() / pageName(i),
                      "<html><body><p>Page " + std::to_string(i) + "</p>\n<a href=\"mailto:team" +
                          std::to_string(i) +
                          "@example.org\">Team</a> <a href=\"http://example.org/" +
                          std::to_string(i) + "\">Site</a>\n<p>Write to desk" + std::to_string(i) +
                          "@example.org.</p></body></html>\n");
        fs::copy(original(), reference(), fs::copy_options::recursive);
        s_referenceMade = cli(args(reference())).exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete s_sites;
        s_sites = nullptr;
    }
    static fs::path original() { return *s_sites / "original"; }
    static fs::path reference() { return *s_sites / "reference"; }

    void SetUp() override {
        ASSERT_TRUE(s_referenceMade);
        fs::copy(original(), site, fs::copy_options::recursive);
    }

    TempDir dir;
    fs::path site = dir / "site";

    // Waits until `ready` holds, at most ten seconds.
    static bool waitFor(const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    // Every page is either its old bytes or the whole rewritten page; returns how many are new.
    int expectEveryPageWhole() const {
        int rewritten = 0;
        for (int i = 0; i < kPages; ++i) {
            const std::string now = readFile(site / pageName(i));
            const bool old = now == readFile(original() / pageName(i));
            const bool whole = now == readFile(reference() / pageName(i));
            EXPECT_TRUE(old || whole) << pageName(i) << " is cut or mixed";
            if (whole && !old) ++rewritten;
        }
        return rewritten;
    }

private:
    static inline TempDir* s_sites = nullptr;
    static inline bool s_referenceMade = false;
};

struct SignalCase : testing_support::NamedCase<SignalCase> {
    int signal;
    int exitCode;
};

class SignalTest : public InterruptedRunTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, EndsTheRunLikeCtrlC) {
    ChildProcess child(testing_support::cliProgram(), args(site), {}, isolatedEnvironment());
    ASSERT_TRUE(waitFor([&] { return !temporariesIn(site).empty(); }));
    ::kill(child.pid(), GetParam().signal);
    const ProcessResult r = child.finish();
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("Operation cancelled by user!\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(temporariesIn(site).empty());
    const int rewritten = expectEveryPageWhole();
    EXPECT_GT(rewritten, 0); // the pages finished before the signal stay written
    EXPECT_LT(rewritten, kPages);
    // The summary counts the pages the run worked on, not the whole site.
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(r.out, summary,
                                  std::regex("\nScrambled ([0-9]+) pages?, ([0-9]+) written, "
                                             "cancelled\n")))
        << r.out;
    EXPECT_EQ(std::stoi(summary[2]), rewritten);
    EXPECT_GE(std::stoi(summary[1]), rewritten);
    EXPECT_LT(std::stoi(summary[1]), kPages);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SignalCase{"Interrupt", SIGINT, 130},
                                         SignalCase{"Terminate", SIGTERM, 143},
                                         SignalCase{"HangUp", SIGHUP, 129}),
                         testing_support::caseName);

TEST_F(InterruptedRunTest, KillNineLeavesWholePagesAndTheNextRunRemovesItsTemporaries) {
    ChildProcess child(testing_support::cliProgram(), args(site), {}, isolatedEnvironment());
    // Wait until the first batch is in place (its temporaries renamed) and the next one has
    // begun, so that the kill finds both kinds of page.
    std::size_t most = 0;
    bool flushed = false;
    ASSERT_TRUE(waitFor([&] {
        const std::size_t now = temporariesIn(site).size();
        if (now + 20 < most) flushed = true;
        most = std::max(most, now);
        return flushed && now >= 5;
    }));
    ::kill(child.pid(), SIGKILL);
    child.finish();

    const std::vector<std::string> left = temporariesIn(site);
    ASSERT_FALSE(left.empty());
    const std::string owner = ".veilpost-" + std::to_string(child.pid()) + "-";
    for (const std::string& name : left)
        EXPECT_EQ(name.rfind(owner, 0), 0u) << name << " does not name its process";
    EXPECT_GT(expectEveryPageWhole(), 0);

    // A dry run only counts them; a run that writes removes them and says so.
    ProcessResult r = cli({"check", "-q", site.string()});
    EXPECT_EQ(temporariesIn(site).size(), left.size());
    r = cli(args(site));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "veilpost-cli: removed " + std::to_string(left.size()) +
                         " leftover temporary files of an interrupted run\n");
    EXPECT_TRUE(temporariesIn(site).empty());
    EXPECT_EQ(expectEveryPageWhole(), kPages);
}

TEST(CliLeftovers, TemporariesOfARunningProcessStay) {
    TempDir dir;
    writeFile(dir / "a.html", "<a href=\"mailto:a@b.example\">a</a>");
    // This test process is alive: its temporary file is no leftover.
    const std::string mine = ".veilpost-" + std::to_string(::getpid()) + "-Ab12Cd";
    writeFile(dir / mine, "half a page");
    const ProcessResult r = cli({"scramble", "-q", (dir / "a.html").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir / mine));
}

} // namespace
} // namespace veilpost
