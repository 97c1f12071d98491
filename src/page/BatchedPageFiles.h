#pragma once

#include "page/AtomicWrite.h"
#include "page/DiskPageFiles.h"
#include "page/FileCloser.h"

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
class BatchedPageFiles : public DiskPageFiles {
public:
    // Where a full batch is synced and renamed: in the thread whose write filled it, or in a
    // thread of its own while the writing threads go on (a writer then waits only when the
    // next batch is full before the last one is in place).
    enum class Commit { InWritingThread, InBackground };

    static constexpr std::size_t kBatchSize = 256;

    explicit BatchedPageFiles(std::size_t batchSize = kBatchSize,
                              Commit commit = Commit::InWritingThread)
        : m_batchSize(batchSize), m_commit(commit) {}
    ~BatchedPageFiles() override;
    BatchedPageFiles(const BatchedPageFiles&) = delete;
    BatchedPageFiles& operator=(const BatchedPageFiles&) = delete;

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

private:
    struct Pending {
        std::string path;
        StagedReplacement staged;
    };
    // Syncs and renames `batch`; one batch at a time, while other threads go on staging pages.
    void commitBatch(std::vector<Pending>& batch);
    // The background thread: commits each batch handed over until the object goes.
    void commitHandedBatches();
    void recordLateError(const std::string& path, std::error_code error);

    std::size_t m_batchSize;
    Commit m_commit;            // falls back to InWritingThread when no thread can be started
    std::mutex m_commitMutex;   // held while a batch is synced and renamed
    mutable std::mutex m_mutex; // all below
    std::vector<Pending> m_pending;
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
