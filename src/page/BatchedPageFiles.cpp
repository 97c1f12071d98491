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
    const std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(pending));
    if (m_pending.size() >= m_batchSize) flushLocked();
    return {};
}

void BatchedPageFiles::flush() {
    const std::lock_guard lock(m_mutex);
    flushLocked();
}

void BatchedPageFiles::discardPending() {
    const std::lock_guard lock(m_mutex);
    m_pending.clear();
}

std::vector<std::pair<std::string, std::error_code>> BatchedPageFiles::lateErrors() const {
    const std::lock_guard lock(m_mutex);
    return m_lateErrors;
}

void BatchedPageFiles::flushLocked() {
    if (m_pending.empty()) return;
    // One sync per file system; a page whose data could not be synced keeps its old content.
    std::map<dev_t, std::error_code> syncResults;
    std::vector<std::error_code> pageSync(m_pending.size());
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        std::filesystem::path folder = m_pending[i].staged.target().parent_path();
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
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        Pending& pending = m_pending[i];
        std::error_code error = pageSync[i];
        FileIdentity replaced;
        if (error)
            pending.staged.discard();
        else
            error = commitStaged(pending.staged, &replaced);
        if (error)
            m_lateErrors.emplace_back(pending.path, error);
        else
            remember(pending.path, replaced);
    }
    m_pending.clear();
}

} // namespace veilpost
