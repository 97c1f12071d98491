#include "page/AtomicWrite.h"

#include "page/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {

namespace {

std::error_code writeInPlace(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return lastError();
    std::error_code error = writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0 && errno != EINVAL) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    return error;
}

// What a plain open() would give a new file: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::error_code stageReplacement(const std::filesystem::path& requested, std::string_view bytes,
                                 InPlaceFallback fallback, bool flush, StagedFile& staged) {
    const bool inPlaceAllowed = fallback == InPlaceFallback::Allowed;
    staged = {};
    std::error_code error;
    std::filesystem::path target = requested;
    if (std::filesystem::is_symlink(requested, error)) {
        target = std::filesystem::canonical(requested, error);
        if (error) return error;
    }
    staged.target = target;
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (exists && info.st_nlink > 1 && inPlaceAllowed) {
        staged.writtenInPlace = true;
        return writeInPlace(target, bytes);
    }

    std::string hiddenName = ".";
    hiddenName.append(target.filename().string()).append(".veilpost-XXXXXX");
    std::string tempName = (target.parent_path() / hiddenName).string();
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        // No temporary file possible here (say, a folder the user may not write to): the file
        // itself may still be writable.
        if (!inPlaceAllowed) return lastError();
        staged.writtenInPlace = true;
        return writeInPlace(target, bytes);
    }
    error = writeAll(fd, bytes);
    if (!error && ::fchmod(fd, exists ? (info.st_mode & 07777) : newFileMode()) != 0)
        error = lastError();
    if (!error && flush && ::fsync(fd) != 0 && errno != EINVAL) error = lastError();
    if (::close(fd) != 0 && !error) error = lastError();
    if (error)
        ::unlink(tempName.c_str());
    else
        staged.temporary = tempName;
    return error;
}

std::error_code commitStaged(const StagedFile& staged) {
    if (staged.writtenInPlace || staged.temporary.empty()) return {};
    if (::rename(staged.temporary.c_str(), staged.target.c_str()) == 0) return {};
    const std::error_code error = lastError();
    ::unlink(staged.temporary.c_str());
    return error;
}

std::error_code writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    InPlaceFallback fallback) {
    StagedFile staged;
    if (const std::error_code error = stageReplacement(path, bytes, fallback, true, staged))
        return error;
    return commitStaged(staged);
}

} // namespace veilpost
