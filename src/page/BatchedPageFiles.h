#pragma once

#include "page/AtomicWrite.h"
#include "page/DocumentBuffer.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace veilpost {

// Page files for runs over many pages. Flushing every page to disk on its own costs a
// journal commit each (milliseconds); this writes each page to a temporary file beside it,
// then flushes a whole batch with one sync of its file system and only then renames the
// temporary files over the pages. Every page is still replaced atomically and only after its
// new bytes are on disk, so a crash leaves each page either old or new, never cut short.
class BatchedPageFiles : public PageFiles {
public:
    explicit BatchedPageFiles(std::size_t batchSize = 256) : m_batchSize(batchSize) {}
    ~BatchedPageFiles() override;
    BatchedPageFiles(const BatchedPageFiles&) = delete;
    BatchedPageFiles& operator=(const BatchedPageFiles&) = delete;

    std::error_code read(const std::filesystem::path& path, std::string& bytes) override;
    std::error_code write(const std::filesystem::path& path, std::string_view bytes) override;

    // Syncs and renames everything written so far.
    void flush();

    // Pages whose rename failed after write() had accepted them, with the reason.
    [[nodiscard]] const std::vector<std::pair<std::string, std::error_code>>& lateErrors() const {
        return m_lateErrors;
    }

private:
    struct Pending {
        std::string path;
        StagedFile staged;
    };
    std::size_t m_batchSize;
    std::vector<Pending> m_pending;
    std::vector<std::pair<std::string, std::error_code>> m_lateErrors;
};

} // namespace veilpost
