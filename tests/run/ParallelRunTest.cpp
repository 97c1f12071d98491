// Pages run on several threads reach the host in page order, as from one run over all pages;
// a cancel begins no further page, a failed page ends the run as failed.
#include "run/ParallelRun.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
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
    void reportError(const RunError&) override {}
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

} // namespace
} // namespace veilpost
