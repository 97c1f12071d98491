#include "page/BatchedPageFiles.h"

#include "page/PosixFile.h"

#include <map>
#include <sys/stat.h>

namespace veilpost {

BatchedPageFiles::~BatchedPageFiles() {
    flush();
}

std::error_code BatchedPageFiles::write(const std::filesystem::path& path, std::string_view bytes,
                                        PageWriteNotes& notes) {
    Pending pending{path.string(), {}};
    if (const std::error_code error = stageReplacement(
            path, bytes, {.flush = false, .expected = knownIdentity(path)}, pending.staged))
        return error;
    notes.hardLinkBroken = pending.staged.breaksHardLink();
    std::vector<Pending> full;
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(pending));
        if (m_pending.size() >= m_batchSize) full.swap(m_pending);
    }
    // A full batch goes to disk without holding up the threads that stage the next one.
    if (!full.empty()) commitBatch(full);
    return {};
}

void BatchedPageFiles::flush() {
    std::vector<Pending> batch;
    {
        const std::lock_guard lock(m_mutex);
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
    std::vector<std::error_code> pageSync(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        std::filesystem::path folder = batch[i].staged.target().parent_path();
        if (folder.empty()) folder = ".";
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            pageSync[i] = makeFileError(FileFault::TemporaryFailed, errno);
            continue;
        }
        auto found = syncResults.find(info.st_dev);
        if (found == syncResults.end()) {
            std::error_code error = syncFileSystemOf(folder);
            if (error) error = makeFileError(FileFault::TemporaryFailed, error.value());
            found = syncResults.emplace(info.st_dev, error).first;
        }
        pageSync[i] = found->second;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Pending& pending = batch[i];
        std::error_code error = pageSync[i];
        FileIdentity replaced;
        if (error)
            pending.staged.discard();
        else
            error = commitStaged(pending.staged, &replaced);
        if (!error) {
            remember(pending.path, replaced);
            continue;
        }
        const std::lock_guard lock(m_mutex);
        m_lateErrors.emplace_back(pending.path, error);
    }
    batch.clear();
}

} // namespace veilpost
