// Pages run on several threads reach the host in page order, as from one run over all pages;
// a cancel begins no further page, a failed page ends the run as failed.
#include "run/ParallelRun.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace veilpost {
namespace {

// Remembers what it hears; its cancel poll may be asked from any thread.
class RecordingHost : public RunHost {
public:
    std::atomic<bool> cancel{false};
    std::vector<std::size_t> started; // file numbers, in the order heard
    std::vector<std::string> captions;
    std::vector<std::string> recordPaths; // path of every record, in the order heard
    std::vector<std::string> written;
    std::optional<RunOutcome> outcome;

    bool confirmStart(const RunMessage&) override { return true; }
    void runStarted(std::size_t) override {}
    void fileStarted(std::size_t number, std::size_t, const std::string&,
                     const std::string& caption) override {
        started.push_back(number);
        captions.push_back(caption);
    }
    void progress(const RunProgress&) override {}
    void addRecord(const ReplacementRecord& record) override { recordPaths.push_back(record.path); }
    void pageWritten(const std::string& path, const PageReplacements&) override {
        written.push_back(path);
    }
    std::vector<std::string> errors; // "path: description"
    void reportError(const RunError& error) override {
        errors.push_back(error.path.string() + ": " + error.description);
    }
    bool cancelRequested() override { return cancel.load(); }
    void runFinished(const RunOutcome& o) override { outcome = o; }
};

std::vector<std::string> pagePaths(std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 1; i <= count; ++i)
        paths.push_back("p" + std::to_string(i) + ".html");
    return paths;
}

// A page as the engine reports it: started, two records, written; later pages are quicker, so
// that threads finish them out of order.
RunOutcome fakePage(std::size_t number, const std::string& path, RunHost& host) {
    host.fileStarted(1, 1, path, "caption of a one-page run");
    std::this_thread::sleep_for(std::chrono::microseconds(number % 5 == 0 ? 3000 : 100));
    for (int k = 0; k < 2; ++k)
        host.addRecord({.kind = RecordKind::RewrittenLink, .fileName = path, .path = path});
    host.pageWritten(path, {.tags = 2});
    return {.statistics = {.searchedFiles = 1, .replacedTags = 2, .failedFiles = number % 7 == 0}};
}

const StringTable& strings() {
    static const StringTable table(Language::English);
    return table;
}

TEST(ParallelRun, HostHearsEveryPageInOrderWithTheCountersOfAll) {
    const std::vector<std::string> paths = pagePaths(60);
    RecordingHost host;
    const RunOutcome outcome =
        RunPagesInParallel(RunKind::Scramble, paths, 4, host, strings(), fakePage);
    ASSERT_EQ(host.started.size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(host.started[i], i + 1);
        EXPECT_EQ(host.written[i], paths[i]);
        EXPECT_EQ(host.recordPaths[2 * i], paths[i]);
        EXPECT_EQ(host.recordPaths[2 * i + 1], paths[i]);
    }
    EXPECT_EQ(host.captions[6], "Current processing file [7/60]");
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
    EXPECT_EQ(outcome.statistics,
              (RunStatistics{.searchedFiles = 60, .replacedTags = 120, .failedFiles = 8}));
    EXPECT_EQ(outcome.message.text.rfind("Some files", 0), 0u) << outcome.message.text;
    ASSERT_TRUE(host.outcome);
    EXPECT_EQ(host.outcome->statistics, outcome.statistics);
}

TEST(ParallelRun, AfterACancelNoFurtherPageBegins) {
    const std::vector<std::string> paths = pagePaths(400);
    RecordingHost host;
    std::atomic<std::size_t> begun{0};
    const RunOutcome outcome =
        RunPagesInParallel(RunKind::Descramble, paths, 3, host, strings(),
                           [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                               ++begun;
                               if (number == 20) host.cancel = true;
                               RunOutcome page = fakePage(number, path, pageHost);
                               page.statistics.cancelled = pageHost.cancelRequested();
                               return page;
                           });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Cancelled);
    EXPECT_TRUE(outcome.statistics.cancelled);
    // Only pages already begun when the cancel came (a few per thread ahead) went on, and only
    // they count as searched.
    EXPECT_LT(begun.load(), 20u + 3 * 4 + 3);
    EXPECT_EQ(outcome.statistics.searchedFiles, begun.load());
    // Every page begun is heard of, in order, with what it wrote.
    ASSERT_EQ(host.started.size(), begun.load());
    for (std::size_t i = 0; i < host.started.size(); ++i)
        EXPECT_EQ(host.written[i], paths[i]);
}

TEST(ParallelRun, AFailedPageEndsTheRunAsFailed) {
    const std::vector<std::string> paths = pagePaths(300);
    RecordingHost host;
    const RunOutcome outcome =
        RunPagesInParallel(RunKind::Scramble, paths, 2, host, strings(),
                           [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                               if (number == 9) throw std::runtime_error("broken page");
                               return fakePage(number, path, pageHost);
                           });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Failed);
    EXPECT_NE(outcome.message.text.find("broken page"), std::string::npos);
    // The pages before it and those already under way are heard of in order; the failed page
    // wrote nothing, and only a few pages followed it.
    ASSERT_GE(host.written.size(), 8u);
    EXPECT_LT(host.written.size(), 8u + 2 * 4);
    for (std::size_t i = 0; i < host.written.size(); ++i)
        EXPECT_EQ(host.written[i], paths[i < 8 ? i : i + 1]);
}

// Starts the first `threads` threads asked for, then fails as a system without more does.
StartThread startingAtMost(std::size_t threads) {
    return [threads,
            started = std::make_shared<std::atomic<std::size_t>>(0)](std::function<void()> work) {
        if (++*started > threads)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
}

// Fewer threads than asked for, down to none (the calling thread then works), do the same work:
// the host hears the same pages, records, writes and counters.
TEST(ParallelRun, FewerThreadsThanAskedForDoTheSameWork) {
    const std::vector<std::string> paths = pagePaths(40);
    RecordingHost full;
    const RunOutcome expected =
        RunPagesInParallel(RunKind::Scramble, paths, 4, full, strings(), fakePage);
    for (std::size_t threads : {0u, 1u, 2u}) {
        SCOPED_TRACE(threads);
        RecordingHost host;
        const RunOutcome outcome = RunPagesInParallel(RunKind::Scramble, paths, 4, host, strings(),
                                                      fakePage, startingAtMost(threads));
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
        EXPECT_EQ(outcome.statistics, expected.statistics);
        EXPECT_EQ(outcome.message.text, expected.message.text);
        EXPECT_EQ(host.started, full.started);
        EXPECT_EQ(host.captions, full.captions);
        EXPECT_EQ(host.recordPaths, full.recordPaths);
        EXPECT_EQ(host.written, full.written);
    }
}

// Without threads, a cancel still begins no further page.
TEST(ParallelRun, WithoutThreadsACancelBeginsNoFurtherPage) {
    const std::vector<std::string> paths = pagePaths(30);
    RecordingHost host;
    const RunOutcome outcome = RunPagesInParallel(
        RunKind::Scramble, paths, 3, host, strings(),
        [&](std::size_t number, const std::string& path, RunHost& pageHost) {
            if (number == 5) host.cancel = true;
            return fakePage(number, path, pageHost);
        },
        startingAtMost(0));
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Cancelled);
    EXPECT_EQ(host.started.size(), 5u);
}

// The failure line says what became of the page: a page written before memory ran out holds
// that, and is not said to be unchanged.
TEST(ParallelRun, APageOutOfMemorySaysWhatBecameOfIt) {
    const std::vector<std::string> paths = pagePaths(3);
    for (const bool writtenFirst : {false, true}) {
        SCOPED_TRACE(writtenFirst);
        RecordingHost host;
        RunPagesInParallel(
            RunKind::Scramble, paths, 1, host, strings(),
            [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                if (number == 2) {
                    if (writtenFirst) pageHost.pageWritten(path, {});
                    throw std::bad_alloc();
                }
                return fakePage(number, path, pageHost);
            },
            startingAtMost(0));
        EXPECT_EQ(host.errors, std::vector<std::string>{
                                   writtenFirst ? "p2.html: not enough memory for this page"
                                                : "p2.html: not enough memory for this page: "
                                                  "the page was left unchanged"});
    }
}

// A page for which memory runs out fails alone, with its reason; every other page is done and
// heard of, whatever the number of threads.
TEST(ParallelRun, APageOutOfMemoryFailsAlone) {
    const std::vector<std::string> paths = pagePaths(50);
    for (std::size_t threads : {0u, 2u}) {
        SCOPED_TRACE(threads);
        RecordingHost host;
        const RunOutcome outcome = RunPagesInParallel(
            RunKind::Scramble, paths, 2, host, strings(),
            [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                if (number == 9) {
                    pageHost.fileStarted(1, 1, path, "caption of a one-page run");
                    pageHost.addRecord({.kind = RecordKind::RewrittenLink, .path = path});
                    throw std::bad_alloc();
                }
                return fakePage(number, path, pageHost);
            },
            startingAtMost(threads));
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
        EXPECT_EQ(outcome.statistics.failedFiles, 7u + 1u); // fakePage fails every seventh
        EXPECT_EQ(host.errors, std::vector<std::string>{"p9.html: not enough memory for this "
                                                        "page: the page was left unchanged"});
        EXPECT_EQ(host.started.size(), 50u);
        EXPECT_EQ(host.written.size(), 49u);
        // The failed page's findings are not told: it changed nothing.
        EXPECT_EQ(host.recordPaths.size(), 2u * 49u);
    }
}

// A host that cannot keep what a page told while other pages hold memory hears it again once
// they are done.
TEST(ParallelRun, AHostOutOfMemoryHearsThePageAgainAlone) {
    class ShortOfMemoryHost : public RecordingHost {
    public:
        std::atomic<int> pagesUnderWay{0};
        int refusals = 0;
        void addRecord(const ReplacementRecord& record) override {
            if (pagesUnderWay.load() > 0) {
                ++refusals;
                throw std::bad_alloc();
            }
            RecordingHost::addRecord(record);
        }
    };
    const std::vector<std::string> paths = pagePaths(30);
    ShortOfMemoryHost host;
    const RunOutcome outcome =
        RunPagesInParallel(RunKind::Scramble, paths, 3, host, strings(),
                           [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                               ++host.pagesUnderWay;
                               RunOutcome page = fakePage(number, path, pageHost);
                               --host.pagesUnderWay;
                               return page;
                           });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Completed);
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.recordPaths.size(), 60u);
    EXPECT_EQ(host.written.size(), 30u);
}

} // namespace
} // namespace veilpost
