/*
 * Remembers for each path the identity of the file last read or written there, and passes it to
 * the replacement checks as the one they should expect. A read records it, and a successful write
 * replaces it with the one commitStaged gives back. The mutex guards only the map and is not held
 * during file access.
 */
#include "page/DiskPageFiles.h"

#include "page/AtomicWrite.h"

namespace veilpost {

std::error_code DiskPageFiles::read(const std::filesystem::path& path, std::string& bytes) {
    FileIdentity identity;
    if (const std::error_code error = readWholeFile(path, bytes, &identity)) {
        // With the entry gone, a later write of this path names no expected identity, rather than
        // one from an earlier read.
        forget(path);
        return error;
    }
    remember(path, identity);
    return {};
}

std::error_code DiskPageFiles::write(const std::filesystem::path& path, std::string_view bytes,
                                     PageWriteNotes& notes) {
    StagedReplacement staged;
    if (const std::error_code error =
            stageReplacement(path, bytes, {.expected = knownIdentity(path)}, staged))
        return error;
    FileIdentity replaced;
    if (const std::error_code error = commitStaged(staged, &replaced)) return error;
    // Otherwise a second write of this path would still expect the file that this one replaced.
    remember(path, replaced);
    notes.hardLinkBroken = staged.breaksHardLink();
    return {};
}

std::error_code DiskPageFiles::checkWrite(const std::filesystem::path& path) {
    return checkReplacement(path, {.expected = knownIdentity(path)});
}

std::optional<FileIdentity> DiskPageFiles::knownIdentity(const std::filesystem::path& path) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_known.find(path.string());
    if (found == m_known.end()) return std::nullopt;
    return found->second;
}

void DiskPageFiles::remember(const std::filesystem::path& path, const FileIdentity& identity) {
    const std::lock_guard lock(m_mutex);
    m_known.insert_or_assign(path.string(), identity);
}

void DiskPageFiles::forget(const std::filesystem::path& path) {
    const std::lock_guard lock(m_mutex);
    m_known.erase(path.string());
}

} // namespace veilpost
