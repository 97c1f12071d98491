#include "page/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__EMSCRIPTEN__)
// The WebAssembly module's C library declares the extended-attribute calls but has none. The
// module works on pages in memory and replaces no file; should it ever, a file system with no
// extended attributes is what these tell.
extern "C" {
ssize_t listxattr(const char*, char*, size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t flistxattr(int, char*, size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t getxattr(const char*, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}
ssize_t fgetxattr(int, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}
int fsetxattr(int, const char*, const void*, size_t, int) {
    errno = ENOTSUP;
    return -1;
}
int fremovexattr(int, const char*) {
    errno = ENOTSUP;
    return -1;
}
}
#endif

namespace veilpost {

namespace {

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names of a file's extended attributes ("user.x", "system.posix_acl_access", ...).
// `list` is listxattr or flistxattr bound to the file. An empty list where the file system has
// none at all.
template <typename List> std::error_code attributeNames(List list, std::vector<std::string>& out) {
    out.clear();
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? std::error_code() : lastError();
        if (size == 0) return {}; // as a rule: no second call for it
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got < 0) {
            if (errno == ERANGE) continue; // grew meanwhile
            return errno == ENOTSUP ? std::error_code() : lastError();
        }
        names.resize(static_cast<std::size_t>(got));
        for (std::size_t start = 0; start < names.size();) {
            const std::size_t end = names.find('\0', start);
            const std::size_t stop = end == std::string::npos ? names.size() : end;
            if (stop > start) out.push_back(names.substr(start, stop - start));
            start = stop + 1;
        }
        return {};
    }
}

template <typename Get> std::error_code attributeValue(Get get, std::string& out) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return lastError();
        out.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(out.data(), out.size());
        if (got < 0) {
            if (errno == ERANGE) continue;
            return lastError();
        }
        out.resize(static_cast<std::size_t>(got));
        return {};
    }
}

} // namespace

std::error_code lastError() {
    return {errno, std::generic_category()};
}

FileIdentity FileIdentity::of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, info.st_nlink};
}

bool FileIdentity::sameState(const FileIdentity& other) const {
    return sameContentState(other) && changed == other.changed;
}

bool FileIdentity::sameContentState(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified;
}

std::error_code writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code readWholeFile(const std::filesystem::path& path, std::string& bytes,
                              FileIdentity* identity, FileRole role) {
    bytes.clear();
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a
    // writer; it is refused below before anything is read from it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return lastError();
    std::error_code error;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        error = lastError();
    else if (S_ISDIR(info.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(info.st_mode))
        error = makeFileError(FileFault::NotRegularFile, EINVAL, role);
    else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes)
        error = makeFileError(FileFault::TooLarge, EFBIG, role);
    if (error) {
        ::close(fd);
        return error;
    }
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                error = lastError();
                break;
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            if (bytes.size() > kMaxFileBytes) { // it grew while being read
                error = makeFileError(FileFault::TooLarge, EFBIG, role);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::length_error&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    }
    ::close(fd);
    if (error) {
        bytes.clear();
        bytes.shrink_to_fit();
        return error;
    }
    if (identity) *identity = FileIdentity::of(info);
    return {};
}

std::error_code syncFileSystemOf(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    std::error_code error;
    if (::syncfs(fd) != 0) error = lastError();
    ::close(fd);
    return error;
}

std::error_code syncFileSystemOfFile(int fd) {
    return ::syncfs(fd) == 0 ? std::error_code() : lastError();
}

std::error_code copyOwnershipAndAttributes(const std::filesystem::path& source,
                                           const struct stat& sourceInfo, int fd, FileRole role) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) return lastError();
    // The owner first: changing it may clear set-user-id bits, which the mode below restores.
    if ((own.st_uid != sourceInfo.st_uid || own.st_gid != sourceInfo.st_gid) &&
        ::fchown(fd, sourceInfo.st_uid, sourceInfo.st_gid) != 0)
        return makeFileError(FileFault::OwnerNotKept, errno, role);

    const auto attributesFailed = [role](const std::error_code& error) {
        return makeFileError(FileFault::AttributesNotKept, error.value(), role);
    };
    std::vector<std::string> wanted, present;
    if (std::error_code error = attributeNames(
            [&](char* list, std::size_t size) { return ::listxattr(source.c_str(), list, size); },
            wanted))
        return attributesFailed(error);
    if (std::error_code error = attributeNames(
            [&](char* list, std::size_t size) { return ::flistxattr(fd, list, size); }, present))
        return attributesFailed(error);
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
        if (::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return attributesFailed(lastError());
    }
    for (const std::string& name : wanted) {
        std::string value, current;
        if (std::error_code error = attributeValue(
                [&](void* out, std::size_t size) {
                    return ::getxattr(source.c_str(), name.c_str(), out, size);
                },
                value)) {
            if (error == std::errc::no_message_available) continue; // removed meanwhile
            return attributesFailed(error);
        }
        // A label the new file already carries (a security label given at creation) is left
        // alone: setting it again may need a privilege the process lacks.
        if (!attributeValue(
                [&](void* out, std::size_t size) {
                    return ::fgetxattr(fd, name.c_str(), out, size);
                },
                current) &&
            current == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return attributesFailed(lastError());
    }
    if (::fchmod(fd, sourceInfo.st_mode & 07777) != 0) return lastError();
    return {};
}

bool ownershipCanBeKept(const struct stat& source, const std::filesystem::path& folder) {
    if (::geteuid() == 0) return true;
    if (source.st_uid != ::geteuid()) return false;
    // A new file takes the folder's group in a set-group-id folder, the process's otherwise.
    struct stat folderInfo {};
    const bool inheritsGroup =
        ::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_ISGID) != 0;
    if (source.st_gid == (inheritsGroup ? folderInfo.st_gid : ::getegid())) return true;
    if (source.st_gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 &&
           std::find(groups.begin(), groups.begin() + filled, source.st_gid) != groups.end();
}

bool isReadOnlyForThisProcess(const std::filesystem::path& path, const struct stat& info) {
    if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool tryLockFile(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

LockResult lockFileWithin(int fd, std::chrono::milliseconds limit) {
    // Polled rather than waited for in flock(): a holder that is not a short commit may hold it
    // for good, and a blocking flock() restarts after the signals that should stop a run.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause(20);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockResult::Locked;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockResult::Unsupported;
        if (std::chrono::steady_clock::now() >= deadline) return LockResult::Busy;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

int openToLock(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

namespace {

#if defined(__EMSCRIPTEN__)
// The WebAssembly module's C library has no renameat2: the locked rename serves.
constexpr unsigned RENAME_NOREPLACE = 1, RENAME_EXCHANGE = 2;
std::error_code renameWithFlags(const std::filesystem::path&, const std::filesystem::path&,
                                unsigned) {
    return std::make_error_code(std::errc::function_not_supported);
}
#else
std::error_code renameWithFlags(const std::filesystem::path& from, const std::filesystem::path& to,
                                unsigned flags) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return {};
    // EINVAL: the file system does not know the flag; ENOSYS: nor the kernel the call.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
        return std::make_error_code(std::errc::function_not_supported);
    return lastError();
}
#endif

} // namespace

std::error_code exchangeFiles(const std::filesystem::path& a, const std::filesystem::path& b) {
    return renameWithFlags(a, b, RENAME_EXCHANGE);
}

std::error_code renameWithoutReplacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    return renameWithFlags(from, to, RENAME_NOREPLACE);
}

bool processExists(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace veilpost
