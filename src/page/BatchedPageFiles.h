#pragma once

#include "page/AtomicWrite.h"
#include "page/DiskPageFiles.h"
#include "page/FileCloser.h"
#include "page/StartThread.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veilpost {

// Page files for runs over many pages. Flushing every page to disk on its own costs a
// journal commit each (milliseconds); this writes each page to a temporary file beside it,
// then flushes a whole batch with one sync of its file system and only then puts the
// temporary files in place of the pages (commitStaged). Every page is still replaced atomically
// and only after its new bytes are on disk, so a crash leaves each page either old or new, never
// cut short. Each page is put in place only while it is still the file that was read; one that
// someone changed meanwhile keeps that change and is reported among the late errors.
//
// The temporaries of a batch hold a file descriptor and their disk space until their commit.
// Where a temporary cannot be made for want of either (too many open files, no space or no
// inodes left, a quota), or a page cannot be read for want of descriptors, everything staged so
// far is committed at once and the page tried again: only a page that does not fit on its own
// fails.
class BatchedPageFiles : public DiskPageFiles {
public:
    // Where a full batch is synced and renamed: in the thread whose write filled it, or in a
    // thread of its own while the writing threads go on (a writer then waits only when the
    // next batch is full before the last one is in place).
    enum class Commit { InWritingThread, InBackground };

    static constexpr std::size_t kBatchSize = 256;

    // The background commit and the closes beside it run on threads from `startThread`; where
    // it gives none, the writing threads do that work.
    explicit BatchedPageFiles(std::size_t batchSize = kBatchSize,
                              Commit commit = Commit::InWritingThread,
                              StartThread startThread = startSystemThread)
        : m_batchSize(batchSize), m_commit(commit), m_startThread(std::move(startThread)),
          m_closer(FileCloser::kMaxThreads, 128, m_startThread) {}
    ~BatchedPageFiles() override;
    BatchedPageFiles(const BatchedPageFiles&) = delete;
    BatchedPageFiles& operator=(const BatchedPageFiles&) = delete;

    // Reads the page; short of file descriptors, it commits what is staged and tries again.
    std::error_code read(const std::filesystem::path& path, std::string& bytes) override;
    // Stages the page; it replaces the file when its batch is flushed. `notes` tell what the
    // replacement will do then.
    std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                          PageWriteNotes& notes) override;

    // Syncs and renames everything written so far.
    void flush();
    // Removes every temporary file not yet renamed, leaving the pages as they are.
    void discardPending();

    // Pages whose rename failed after write() had accepted them, with the reason.
    [[nodiscard]] std::vector<std::pair<std::string, std::error_code>> lateErrors() const;

protected:
    // Writes the temporary of a page (stageReplacement): tests put a full disk here.
    virtual std::error_code stage(const std::filesystem::path& path, std::string_view bytes,
                                  const ReplaceOptions& options, StagedReplacement& staged);

private:
    struct Pending {
        std::string path;
        StagedReplacement staged;
    };
    // Syncs and renames `batch`; one batch at a time, while other threads go on staging pages.
    // Allocates nothing, so that running out of memory never leaves a batch half told.
    void commitBatch(std::vector<Pending>& batch) noexcept;
    // Commits everything staged so far and waits until the replaced pages' files are closed,
    // which gives back the descriptors and disk space they held.
    void commitEarly();
    // The background thread: commits each batch handed over until the object goes.
    void commitHandedBatches();
    void recordLateError(std::string path, std::error_code error) noexcept;

    std::size_t m_batchSize;
    Commit m_commit; // falls back to InWritingThread when no thread can be started
    StartThread m_startThread;
    std::atomic<std::size_t> m_committedPages{0}; // pages put in place so far
    std::mutex m_commitMutex;                     // held while a batch is synced and renamed
    mutable std::mutex m_mutex;                   // all below
    std::vector<Pending> m_pending;
    std::size_t m_uncommitted = 0; // pages staged and not yet committed or discarded
    // With room kept for every page staged, so that a commit can always record its failures.
    std::vector<std::pair<std::string, std::error_code>> m_lateErrors;
    // Commit::InBackground: the batch handed to the committer, until it is in place.
    std::vector<Pending> m_handed;
    bool m_handedOver = false;
    bool m_stopping = false;
    std::condition_variable m_handedOverChanged;
    std::thread m_committer;
    // Lets go of the replaced pages' locks, and so frees their old blocks, beside the commits.
    FileCloser m_closer;
};

} // namespace veilpost
