#include "page/BatchedPageFiles.h"

#include "page/PosixFile.h"

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {

BatchedPageFiles::~BatchedPageFiles() {
    flush();
}

std::error_code BatchedPageFiles::read(const std::filesystem::path& path, std::string& bytes) {
    return readWholeFile(path, bytes);
}

std::error_code BatchedPageFiles::write(const std::filesystem::path& path, std::string_view bytes) {
    Pending pending{path.string(), {}};
    if (const std::error_code error =
            stageReplacement(path, bytes, InPlaceFallback::Allowed, false, pending.staged))
        return error;
    m_pending.push_back(std::move(pending));
    if (m_pending.size() >= m_batchSize) flush();
    return {};
}

void BatchedPageFiles::flush() {
    if (m_pending.empty()) return;
    // One sync per file system; a page whose data could not be synced keeps its old content.
    std::map<dev_t, std::error_code> syncResults;
    std::vector<std::error_code> pageSync(m_pending.size());
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const StagedFile& staged = m_pending[i].staged;
        if (staged.temporary.empty()) continue;
        std::filesystem::path folder = staged.target.parent_path();
        if (folder.empty()) folder = ".";
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            pageSync[i] = {errno, std::generic_category()};
            continue;
        }
        auto found = syncResults.find(info.st_dev);
        if (found == syncResults.end())
            found = syncResults.emplace(info.st_dev, syncFileSystemOf(folder)).first;
        pageSync[i] = found->second;
    }
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const Pending& pending = m_pending[i];
        std::error_code error = pageSync[i];
        if (error)
            ::unlink(pending.staged.temporary.c_str());
        else
            error = commitStaged(pending.staged);
        if (error) m_lateErrors.emplace_back(pending.path, error);
    }
    m_pending.clear();
}

} // namespace veilpost
