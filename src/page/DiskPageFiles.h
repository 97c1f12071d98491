#pragma once

#include "page/DocumentBuffer.h"
#include "page/PosixFile.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace veilpost {

// Pages on the disk, each write replacing its page atomically (a synced temporary file put in
// its place by commitStaged). A page is written only while it is still the file this object last
// read or wrote at that path: a change someone else made in between is kept, and the write fails
// with FileFault::ChangedSinceRead. Safe to use from several threads.
class DiskPageFiles : public PageFiles {
public:
    std::error_code read(const std::filesystem::path& path, std::string& bytes) override;
    std::error_code write(const std::filesystem::path& path, std::string_view bytes,
                          PageWriteNotes& notes) override;
    // The checks of a write that can be made without writing (checkReplacement).
    std::error_code checkWrite(const std::filesystem::path& path) override;

protected:
    // The identity the page at `path` had when it was last read or written here.
    [[nodiscard]] std::optional<FileIdentity> knownIdentity(const std::filesystem::path& path);
    void remember(const std::filesystem::path& path, const FileIdentity& identity);
    void forget(const std::filesystem::path& path);

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, FileIdentity> m_known;
};

} // namespace veilpost
