#include "page/AtomicWrite.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <barrier>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The page as a run finds it after reading it: its replacement staged against what was read.
StagedReplacement stageAfterReading(const fs::path& page, std::string_view bytes,
                                    ReplaceOptions options) {
    std::string read;
    FileIdentity identity;
    EXPECT_FALSE(readWholeFile(page, read, &identity));
    options.expected = identity;
    StagedReplacement staged;
    EXPECT_FALSE(stageReplacement(page, bytes, options, staged));
    return staged;
}

std::size_t namesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

bool changedSinceRead(const std::error_code& error) {
    return fileFaultOf(error) == FileFault::ChangedSinceRead;
}

// Two runs that read the same page commit their replacements at the same moment, each pausing
// between its check and its replacement to widen the gap the other could use. Round after
// round exactly one of them writes the page; the other keeps its hands off and says why. With
// renameat2's exchange, and with the locked rename of file systems that lack it.
struct RunsRaceCase : testing_support::NamedCase<RunsRaceCase> {
    bool exchange;
};

class RunsRacingForOnePage : public testing::TestWithParam<RunsRaceCase> {};

TEST_P(RunsRacingForOnePage, OneWritesItAndTheOtherFails) {
    TempDir dir;
    const fs::path page = dir / "p.htm";
    constexpr int kRounds = 40;
    const ReplaceOptions options{.exchange = GetParam().exchange, .beforeReplacing = [] {
                                     std::this_thread::sleep_for(std::chrono::microseconds(500));
                                 }};
    int one = 0, both = 0, neither = 0, winnerLost = 0, otherReason = 0;
    for (int round = 0; round < kRounds; ++round) {
        writeFile(page, "<p>old</p>");
        StagedReplacement first = stageAfterReading(page, "<p>first run</p>", options);
        StagedReplacement second = stageAfterReading(page, "<p>second run</p>", options);
        std::error_code firstResult, secondResult;
        {
            std::barrier start(2);
            std::jthread a([&] {
                start.arrive_and_wait();
                firstResult = commitStaged(first);
            });
            std::jthread b([&] {
                start.arrive_and_wait();
                secondResult = commitStaged(second);
            });
        }
        const int written = (firstResult ? 0 : 1) + (secondResult ? 0 : 1);
        (written == 2 ? both : written == 1 ? one : neither)++;
        if (written == 1) {
            const std::string_view winner = firstResult ? "<p>second run</p>" : "<p>first run</p>";
            if (readFile(page) != winner) ++winnerLost;
            if (!changedSinceRead(firstResult ? firstResult : secondResult)) ++otherReason;
        }
        ASSERT_EQ(namesIn(dir.path()), 1u) << "a temporary file was left in round " << round;
    }
    EXPECT_EQ(both, 0) << "rounds in which both runs wrote the page";
    EXPECT_EQ(neither, 0) << "rounds in which neither did";
    EXPECT_EQ(one, kRounds);
    EXPECT_EQ(winnerLost, 0) << "rounds in which the page lost the writing run's bytes";
    EXPECT_EQ(otherReason, 0) << "the losing run failed with another reason";
}

INSTANTIATE_TEST_SUITE_P(AtomicWrite, RunsRacingForOnePage,
                         testing::Values(RunsRaceCase{"Exchange", true},
                                         RunsRaceCase{"LockedRename", false}),
                         testing_support::caseName);

// Another program changes the page in the last moment before a run replaces it, after the run
// found it unchanged. The change is kept and the run fails the page with the reason.
struct WriterCase : testing_support::NamedCase<WriterCase> {
    std::optional<std::string> before; // the page as the run read it; none: no page yet
    std::function<void(const fs::path&)> change;
};

class WriterInTheGap : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterInTheGap, KeepsItsChange) {
    TempDir dir;
    const fs::path page = dir / "p.htm";
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(page);
        std::optional<std::string> theirs;
        const ReplaceOptions options{.flush = false, .beforeReplacing = [&] {
                                         GetParam().change(page);
                                         if (fs::exists(page)) theirs = readFile(page);
                                     }};
        StagedReplacement staged;
        if (GetParam().before) {
            writeFile(page, *GetParam().before);
            ::chmod(page.c_str(), 0644);
            staged = stageAfterReading(page, "<p>the run's</p>", options);
        } else {
            ASSERT_FALSE(stageReplacement(page, "<p>the run's</p>", options, staged));
        }
        const std::error_code error = commitStaged(staged);
        EXPECT_TRUE(changedSinceRead(error)) << "round " << round << ": " << error.message();
        if (theirs) {
            ASSERT_TRUE(fs::exists(page)) << "round " << round;
            EXPECT_EQ(readFile(page), *theirs) << "round " << round;
        } else {
            EXPECT_FALSE(fs::exists(page)) << "round " << round << ": the page came back";
        }
        EXPECT_EQ(namesIn(dir.path()), theirs ? 1u : 0u) << "round " << round;
    }
}

void appendTo(const fs::path& page, std::string_view bytes) {
    const int fd = ::open(page.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, WriterInTheGap,
    testing::Values(
        WriterCase{"Appends", "<p>old</p>",
                   [](const fs::path& page) { appendTo(page, "<!-- appended -->"); }},
        WriterCase{"EditsInPlaceSameSize", "<p>old</p>",
                   [](const fs::path& page) {
                       const int fd = ::open(page.c_str(), O_WRONLY | O_CLOEXEC);
                       ASSERT_GE(fd, 0);
                       ASSERT_EQ(::pwrite(fd, "<P>OLD</P>", 10, 0), 10);
                       ::close(fd);
                   }},
        WriterCase{"ReplacesByRename", "<p>old</p>",
                   [](const fs::path& page) {
                       writeFile(page.parent_path() / "editor-save", "<p>saved by an editor</p>");
                       fs::rename(page.parent_path() / "editor-save", page);
                   }},
        WriterCase{"ChangesPermissions", "<p>old</p>",
                   [](const fs::path& page) { ::chmod(page.c_str(), 0600); }},
        WriterCase{"Removes", "<p>old</p>", [](const fs::path& page) { fs::remove(page); }},
        WriterCase{"CreatesWhereThereWasNone", std::nullopt,
                   [](const fs::path& page) { writeFile(page, "<p>made meanwhile</p>"); }}),
    testing_support::caseName);

// Another program holds the page locked (flock) when a run comes to replace it. A short hold is
// waited out; one that lasts fails the page rather than hanging the run.
struct LockHolderCase : testing_support::NamedCase<LockHolderCase> {
    std::optional<std::chrono::milliseconds> letsGoAfter; // none: not before the run is done
    std::string expected; // the page afterwards, or the run's message
};

class PageLockedByAnother : public testing::TestWithParam<LockHolderCase> {};

TEST_P(PageLockedByAnother, IsWaitedForOrFails) {
    TempDir dir;
    const fs::path page = dir / "p.htm";
    writeFile(page, "<p>old</p>");
    StagedReplacement staged = stageAfterReading(
        page, "<p>new</p>", {.flush = false, .lockWait = std::chrono::milliseconds(300)});
    int holder = ::open(page.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::error_code error;
    {
        std::jthread release;
        if (GetParam().letsGoAfter)
            release = std::jthread([&holder, after = *GetParam().letsGoAfter] {
                std::this_thread::sleep_for(after);
                ::close(std::exchange(holder, -1));
            });
        error = commitStaged(staged);
    }
    if (holder >= 0) ::close(holder);
    EXPECT_EQ(error ? error.message() : readFile(page), GetParam().expected);
    if (error) {
        EXPECT_EQ(readFile(page), "<p>old</p>");
    }
    EXPECT_EQ(namesIn(dir.path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    AtomicWrite, PageLockedByAnother,
    testing::Values(LockHolderCase{"LetsGoSoon", std::chrono::milliseconds(20), "<p>new</p>"},
                    LockHolderCase{"HoldsOn", std::nullopt,
                                   "the page is locked by another program: the page was left "
                                   "unchanged"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
