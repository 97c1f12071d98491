#include "page/BatchedPageFiles.h"

#include "support/Sanitizers.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

std::error_code write(BatchedPageFiles& files, const std::filesystem::path& path,
                      std::string_view bytes) {
    PageWriteNotes notes;
    return files.write(path, bytes, notes);
}

TEST(BatchedPageFiles, PagesChangeOnlyWhenTheBatchIsFlushed) {
    TempDir dir;
    writeFile(dir / "a.htm", "old a");
    writeFile(dir / "b.htm", "old b");
    ::chmod((dir / "b.htm").c_str(), 0604);
    BatchedPageFiles files(10);
    ASSERT_FALSE(write(files, dir / "a.htm", "new a"));
    ASSERT_FALSE(write(files, dir / "b.htm", "new b"));
    EXPECT_EQ(readFile(dir / "a.htm"), "old a");
    files.flush();
    EXPECT_EQ(readFile(dir / "a.htm"), "new a");
    EXPECT_EQ(readFile(dir / "b.htm"), "new b");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "b.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_TRUE(files.lateErrors().empty());
}

TEST(BatchedPageFiles, FullBatchFlushesByItself) {
    TempDir dir;
    BatchedPageFiles files(2);
    writeFile(dir / "a.htm", "old");
    writeFile(dir / "b.htm", "old");
    ASSERT_FALSE(write(files, dir / "a.htm", "new"));
    EXPECT_EQ(readFile(dir / "a.htm"), "old");
    ASSERT_FALSE(write(files, dir / "b.htm", "new"));
    EXPECT_EQ(readFile(dir / "a.htm"), "new");
}

// Threads stage pages while full batches go to disk, from the writing threads or from a thread
// of their own: every page ends new and whole, with no temporary file left, once the last
// flush returns.
class ThreadsWriting : public testing::TestWithParam<BatchedPageFiles::Commit> {};

TEST_P(ThreadsWriting, LoseNoPage) {
    TempDir dir;
    constexpr int kThreads = 4, kPagesEach = 60;
    const auto page = [&dir](int t, int i) {
        char name[32];
        std::snprintf(name, sizeof name, "t%d-%02d.htm", t, i);
        return dir / name;
    };
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPagesEach; ++i)
            writeFile(page(t, i), "old");
    BatchedPageFiles files(25, GetParam());
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPagesEach; ++i)
                    EXPECT_FALSE(write(files, page(t, i), "new " + page(t, i).string()));
            });
    }
    files.flush();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPagesEach; ++i)
            EXPECT_EQ(readFile(page(t, i)), "new " + page(t, i).string());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              kThreads * kPagesEach);
    EXPECT_TRUE(files.lateErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(BatchedPageFiles, ThreadsWriting,
                         testing::Values(BatchedPageFiles::Commit::InWritingThread,
                                         BatchedPageFiles::Commit::InBackground),
                         [](const testing::TestParamInfo<BatchedPageFiles::Commit>& info) {
                             return info.param == BatchedPageFiles::Commit::InBackground
                                        ? "InBackground"
                                        : "InWritingThread";
                         });

// In the background, too, a page changed before its batch is put in place keeps the change,
// and the pages go in place by the flush at the latest.
TEST(BatchedPageFiles, BackgroundCommitKeepsChangesMadeMeanwhile) {
    TempDir dir;
    writeFile(dir / "a.htm", "old a");
    writeFile(dir / "b.htm", "old b");
    writeFile(dir / "c.htm", "old c");
    BatchedPageFiles files(2, BatchedPageFiles::Commit::InBackground);
    std::string bytes;
    ASSERT_FALSE(files.read(dir / "a.htm", bytes));
    ASSERT_FALSE(write(files, dir / "a.htm", "new a"));
    writeFile(dir / "a.htm", "edited a, by hand");
    ASSERT_FALSE(write(files, dir / "b.htm", "new b")); // a full batch: handed over
    ASSERT_FALSE(write(files, dir / "c.htm", "new c"));
    files.flush();
    EXPECT_EQ(readFile(dir / "a.htm"), "edited a, by hand");
    EXPECT_EQ(readFile(dir / "b.htm"), "new b");
    EXPECT_EQ(readFile(dir / "c.htm"), "new c");
    ASSERT_EQ(files.lateErrors().size(), 1u);
    EXPECT_EQ(files.lateErrors()[0].first, (dir / "a.htm").string());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(BatchedPageFiles, ReportsPagesThatCannotBePutInPlace) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "sub" / "a.htm", "old");
    BatchedPageFiles files;
    ASSERT_FALSE(write(files, dir / "sub" / "a.htm", "new"));
    // The temporary file disappears before the batch is put in place.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "sub"))
        if (entry.path().filename().string()[0] == '.') std::filesystem::remove(entry.path());
    files.flush();
    ASSERT_EQ(files.lateErrors().size(), 1u);
    EXPECT_EQ(files.lateErrors()[0].first, (dir / "sub" / "a.htm").string());
    EXPECT_EQ(readFile(dir / "sub" / "a.htm"), "old");
}

// The page is read when the run reaches it but replaced only when its batch is put in place; an
// edit made in between wins, and the page counts as failed.
TEST(BatchedPageFiles, PageChangedBeforeTheBatchIsPutInPlaceKeepsTheChange) {
    TempDir dir;
    writeFile(dir / "a.htm", "old a");
    writeFile(dir / "b.htm", "old b");
    BatchedPageFiles files(10);
    std::string bytes;
    ASSERT_FALSE(files.read(dir / "a.htm", bytes));
    ASSERT_FALSE(files.read(dir / "b.htm", bytes));
    ASSERT_FALSE(write(files, dir / "a.htm", "new a"));
    ASSERT_FALSE(write(files, dir / "b.htm", "new b"));
    writeFile(dir / "a.htm", "edited a, by hand");
    files.flush();
    EXPECT_EQ(readFile(dir / "a.htm"), "edited a, by hand");
    EXPECT_EQ(readFile(dir / "b.htm"), "new b");
    ASSERT_EQ(files.lateErrors().size(), 1u);
    EXPECT_EQ(files.lateErrors()[0].first, (dir / "a.htm").string());
    EXPECT_EQ(files.lateErrors()[0].second.message(),
              "the page was changed by someone else after it was read: the page was left "
              "unchanged");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(BatchedPageFiles, WriteErrorsAreImmediate) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.htm");
    BatchedPageFiles files;
    EXPECT_TRUE(write(files, dir / "folder.htm", "x"));
    EXPECT_TRUE(write(files, dir / "missing" / "a.htm", "x"));
}

// A disk with room for `room` temporaries besides the pages: staging beyond that fails as a
// full disk does, until commits have put the temporaries in place.
class SmallDiskFiles : public BatchedPageFiles {
public:
    SmallDiskFiles(std::size_t room, std::size_t batchSize, Commit commit,
                   StartThread startThread = startSystemThread)
        : BatchedPageFiles(batchSize, commit, std::move(startThread)), m_room(room) {}

protected:
    std::error_code stage(const std::filesystem::path& path, std::string_view bytes,
                          const ReplaceOptions& options, StagedReplacement& staged) override {
        std::size_t temporaries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            temporaries += isTemporaryFileName(entry.path().filename().string());
        if (temporaries >= m_room) return makeFileError(FileFault::TemporaryFailed, ENOSPC);
        return BatchedPageFiles::stage(path, bytes, options, staged);
    }

private:
    std::size_t m_room;
};

std::thread noThread(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// With room for one page at a time, every page is written: a temporary that finds no room
// commits the batch early and is tried again. Without threads for the commit, the writer
// commits.
TEST(BatchedPageFiles, FullDiskCommitsEarlyAndWritesEveryPage) {
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        for (int i = 0; i < 20; ++i)
            writeFile(dir / ("p" + std::to_string(i) + ".htm"), "old");
        SmallDiskFiles files(1, BatchedPageFiles::kBatchSize,
                             BatchedPageFiles::Commit::InBackground,
                             threads ? StartThread(startSystemThread) : StartThread(noThread));
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(write(files, dir / ("p" + std::to_string(i) + ".htm"), "new"));
        files.flush();
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".htm")), "new");
        EXPECT_TRUE(files.lateErrors().empty());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 20);
    }
}

// A page that does not fit even on its own fails at once and stays as it was; the pages staged
// before it are put in place.
TEST(BatchedPageFiles, PageThatDoesNotFitAloneFailsAndSaysSo) {
    TempDir dir;
    writeFile(dir / "a.htm", "old a");
    writeFile(dir / "b.htm", "old b");
    SmallDiskFiles files(0, 10, BatchedPageFiles::Commit::InWritingThread);
    const std::error_code error = write(files, dir / "a.htm", "new a");
    ASSERT_TRUE(error);
    EXPECT_EQ(error.message(), "No space left on device: the page was left unchanged");
    EXPECT_EQ(readFile(dir / "a.htm"), "old a");
}

// The process's limit of open files lowered to a few beyond what it holds: the temporaries of
// a batch would pass it, so batches are committed early and every page is written.
TEST(BatchedPageFiles, FewOpenFilesCommitEarlyAndWriteEveryPage) {
    // The sanitizers' runtime probes memory through a pipe: without a file to spare it fails.
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << "the sanitizers need open files";
    std::size_t open = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++open;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    TempDir dir;
    constexpr int kPages = 120;
    for (int i = 0; i < kPages; ++i)
        writeFile(dir / ("p" + std::to_string(i) + ".htm"), "old");
    std::vector<std::error_code> errors;
    {
        BatchedPageFiles files(BatchedPageFiles::kBatchSize,
                               BatchedPageFiles::Commit::InBackground);
        rlimit few = limit;
        few.rlim_cur = open + 24;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
        for (int i = 0; i < kPages; ++i) {
            std::string bytes;
            const auto page = dir / ("p" + std::to_string(i) + ".htm");
            errors.push_back(files.read(page, bytes));
            errors.push_back(write(files, page, "new"));
        }
        files.flush();
        ::setrlimit(RLIMIT_NOFILE, &limit);
        EXPECT_TRUE(files.lateErrors().empty());
    }
    for (const std::error_code& error : errors)
        EXPECT_FALSE(error) << error.message();
    for (int i = 0; i < kPages; ++i)
        EXPECT_EQ(readFile(dir / ("p" + std::to_string(i) + ".htm")), "new");
}

} // namespace
} // namespace veilpost
