#include "page/BatchedPageFiles.h"

#include "page/PosixFile.h"

#include <map>
#include <sys/stat.h>

namespace veilpost {

BatchedPageFiles::~BatchedPageFiles() {
    flush();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_handedOverChanged.notify_all();
    if (m_committer.joinable()) m_committer.join();
}

std::error_code BatchedPageFiles::write(const std::filesystem::path& path, std::string_view bytes,
                                        PageWriteNotes& notes) {
    Pending pending{path.string(), {}};
    if (const std::error_code error = stageReplacement(
            path, bytes, {.flush = false, .expected = knownIdentity(path)}, pending.staged))
        return error;
    notes.hardLinkBroken = pending.staged.breaksHardLink();
    std::unique_lock lock(m_mutex);
    m_pending.push_back(std::move(pending));
    if (m_pending.size() < m_batchSize) return {};
    if (m_commit == Commit::InBackground && !m_committer.joinable()) {
        try {
            m_committer = std::thread(&BatchedPageFiles::commitHandedBatches, this);
        } catch (const std::system_error&) {
            m_commit = Commit::InWritingThread; // no thread to be had: the writers commit
        }
    }
    if (m_commit == Commit::InBackground) {
        // At most one batch waits for the disk while the next one fills: each staged page
        // holds a file descriptor.
        m_handedOverChanged.wait(lock, [this] { return !m_handedOver; });
        // Another writer that waited as well handed the batch over: this page is in it.
        if (m_pending.size() < m_batchSize) return {};
        m_handed.swap(m_pending);
        m_handedOver = true;
        lock.unlock();
        m_handedOverChanged.notify_all();
        return {};
    }
    std::vector<Pending> full;
    full.swap(m_pending);
    lock.unlock();
    // A full batch goes to disk without holding up the threads that stage the next one.
    commitBatch(full);
    return {};
}

void BatchedPageFiles::commitHandedBatches() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_handedOverChanged.wait(lock, [this] { return m_handedOver || m_stopping; });
        if (!m_handedOver) return;
        std::vector<Pending> batch;
        batch.swap(m_handed);
        lock.unlock();
        try {
            commitBatch(batch);
        } catch (const std::exception&) {
            // Whatever is left of the batch is not known to be in place: its pages fail.
            for (const Pending& page : batch)
                recordLateError(page.path, std::make_error_code(std::errc::not_enough_memory));
        }
        lock.lock();
        m_handedOver = false;
        m_handedOverChanged.notify_all();
    }
}

void BatchedPageFiles::flush() {
    std::vector<Pending> batch;
    {
        std::unique_lock lock(m_mutex);
        m_handedOverChanged.wait(lock, [this] { return !m_handedOver; });
        batch.swap(m_pending);
    }
    // Also waits for a batch another thread is putting in place.
    commitBatch(batch);
}

void BatchedPageFiles::discardPending() {
    const std::lock_guard lock(m_mutex);
    m_pending.clear();
}

std::vector<std::pair<std::string, std::error_code>> BatchedPageFiles::lateErrors() const {
    const std::lock_guard lock(m_mutex);
    return m_lateErrors;
}

void BatchedPageFiles::commitBatch(std::vector<Pending>& batch) {
    const std::lock_guard commit(m_commitMutex);
    if (batch.empty()) return;
    // One sync per file system; a page whose data could not be synced keeps its old content.
    std::map<dev_t, std::error_code> syncResults;
    std::map<std::filesystem::path, std::error_code> folderResults; // pages share folders
    std::vector<std::error_code> pageSync(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        std::filesystem::path folder = batch[i].staged.target().parent_path();
        if (folder.empty()) folder = ".";
        if (const auto known = folderResults.find(folder); known != folderResults.end()) {
            pageSync[i] = known->second;
            continue;
        }
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            pageSync[i] = makeFileError(FileFault::TemporaryFailed, errno);
        } else {
            auto found = syncResults.find(info.st_dev);
            if (found == syncResults.end()) {
                std::error_code error = syncFileSystemOf(folder);
                if (error) error = makeFileError(FileFault::TemporaryFailed, error.value());
                found = syncResults.emplace(info.st_dev, error).first;
            }
            pageSync[i] = found->second;
        }
        folderResults.emplace(folder, pageSync[i]);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Pending& pending = batch[i];
        std::error_code error = pageSync[i];
        FileIdentity replaced;
        if (error)
            pending.staged.discard();
        else
            error = commitStaged(pending.staged, &replaced, &m_closer);
        if (!error)
            remember(pending.path, replaced);
        else
            recordLateError(pending.path, error);
    }
    batch.clear();
}

void BatchedPageFiles::recordLateError(const std::string& path, std::error_code error) {
    const std::lock_guard lock(m_mutex);
    m_lateErrors.emplace_back(path, error);
}

} // namespace veilpost
