#include "page/BatchedPageFiles.h"

#include "page/PosixFile.h"

#include <array>
#include <cerrno>
#include <exception>

namespace veilpost {

namespace {

// A temporary could not be made for want of what the staged temporaries hold until their commit.
bool isShortOfRoom(const std::error_code& error) {
    const int number = systemErrorNumber(error);
    return number == EMFILE || number == ENFILE || number == ENOSPC || number == EDQUOT;
}

bool isShortOfDescriptors(const std::error_code& error) {
    const int number = systemErrorNumber(error);
    return number == EMFILE || number == ENFILE;
}

} // namespace

BatchedPageFiles::~BatchedPageFiles() {
    flush();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_handedOverChanged.notify_all();
    if (m_committer.joinable()) m_committer.join();
}

std::error_code BatchedPageFiles::stage(const std::filesystem::path& path, std::string_view bytes,
                                        const ReplaceOptions& options, StagedReplacement& staged) {
    return stageReplacement(path, bytes, options, staged);
}

std::error_code BatchedPageFiles::read(const std::filesystem::path& path, std::string& bytes) {
    std::error_code error = DiskPageFiles::read(path, bytes);
    if (error && isShortOfDescriptors(error)) {
        commitEarly();
        error = DiskPageFiles::read(path, bytes);
    }
    return error;
}

std::error_code BatchedPageFiles::write(const std::filesystem::path& path, std::string_view bytes,
                                        PageWriteNotes& notes) {
    Pending pending{path.string(), {}};
    for (bool committedEarly = false;;) {
        const std::size_t committedBefore = m_committedPages.load();
        const std::error_code error =
            stage(path, bytes, {.flush = false, .expected = knownIdentity(path)}, pending.staged);
        if (!error) break;
        if (!isShortOfRoom(error)) return error;
        commitEarly();
        // Tried again as long as commits free something; with nothing of this run's left to
        // commit, the page does not fit on its own.
        if (committedEarly && m_committedPages.load() == committedBefore) return error;
        committedEarly = true;
    }
    notes.hardLinkBroken = pending.staged.breaksHardLink();
    std::unique_lock lock(m_mutex);
    // Room to record a late failure of every staged page, taken while the page can still fail.
    const std::size_t room = m_lateErrors.size() + m_uncommitted + 1;
    if (m_lateErrors.capacity() < room) m_lateErrors.reserve(2 * room);
    m_pending.push_back(std::move(pending));
    ++m_uncommitted;
    if (m_pending.size() < m_batchSize) return {};
    if (m_commit == Commit::InBackground && !m_committer.joinable()) {
        try {
            m_committer = m_startThread([this] { commitHandedBatches(); });
        } catch (const std::exception&) {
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
        commitBatch(batch);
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

void BatchedPageFiles::commitEarly() {
    flush();
    m_closer.drain();
}

void BatchedPageFiles::discardPending() {
    const std::lock_guard lock(m_mutex);
    m_uncommitted -= m_pending.size();
    m_pending.clear();
}

std::vector<std::pair<std::string, std::error_code>> BatchedPageFiles::lateErrors() const {
    const std::lock_guard lock(m_mutex);
    return m_lateErrors;
}

void BatchedPageFiles::commitBatch(std::vector<Pending>& batch) noexcept {
    const std::lock_guard commit(m_commitMutex);
    // One sync per file system, through a temporary on it; a page whose data could not be
    // synced keeps its old content. A batch spans few file systems: beyond these, one is
    // synced again rather than remembered.
    struct Synced {
        dev_t device;
        std::error_code error;
    };
    std::array<Synced, 8> synced{};
    std::size_t syncedCount = 0;
    const auto syncFor = [&](const StagedReplacement& staged) {
        dev_t device = 0;
        if (const std::error_code error = staged.fileSystem(device))
            return makeFileError(FileFault::TemporaryFailed, error.value());
        for (std::size_t i = 0; i < syncedCount; ++i)
            if (synced[i].device == device) return synced[i].error;
        std::error_code error = staged.syncFileSystem();
        if (error) error = makeFileError(FileFault::TemporaryFailed, error.value());
        if (syncedCount < synced.size()) synced[syncedCount++] = {device, error};
        return error;
    };
    for (Pending& pending : batch) {
        std::error_code error = syncFor(pending.staged);
        FileIdentity replaced;
        if (error)
            pending.staged.discard();
        else
            error = commitStaged(pending.staged, &replaced, &m_closer);
        if (error) {
            recordLateError(std::move(pending.path), error);
            continue;
        }
        ++m_committedPages;
        try {
            remember(pending.path, replaced);
        } catch (const std::exception&) {
            // Not remembered, the page counts as changed by someone else for a later write in
            // this run, which is then refused: nothing is lost.
        }
    }
    const std::lock_guard lock(m_mutex);
    m_uncommitted -= batch.size();
    batch.clear();
}

void BatchedPageFiles::recordLateError(std::string path, std::error_code error) noexcept {
    const std::lock_guard lock(m_mutex);
    m_lateErrors.emplace_back(std::move(path), error); // room was kept when it was staged
}

} // namespace veilpost
