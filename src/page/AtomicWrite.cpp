#include "page/AtomicWrite.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace veilpost {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryPrefix = ".veilpost-";
constexpr std::size_t kRandomPartLength = 6; // mkstemp's XXXXXX

// What a plain open() would give a new file: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isRandomPart(std::string_view text) {
    if (text.size() != kRandomPartLength) return false;
    for (char c : text)
        if (!isAlphanumeric(c)) return false;
    return true;
}

// The process id in ".veilpost-<pid>-XXXXXX", or 0 when the name has another form.
pid_t ownerOfTemporary(std::string_view name) {
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) return 0;
    name.remove_prefix(kTemporaryPrefix.size());
    if (name.size() < kRandomPartLength + 2 || name[name.size() - kRandomPartLength - 1] != '-' ||
        !isRandomPart(name.substr(name.size() - kRandomPartLength)))
        return 0;
    const std::string_view digits = name.substr(0, name.size() - kRandomPartLength - 1);
    if (digits.size() > 9) return 0;
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// ".<name>.veilpost-XXXXXX", as earlier versions named their temporary files.
bool isOlderTemporaryName(std::string_view name) {
    constexpr std::string_view kMarker = ".veilpost-";
    if (name.size() < 1 + 1 + kMarker.size() + kRandomPartLength || name[0] != '.') return false;
    const std::size_t marker = name.size() - kRandomPartLength - kMarker.size();
    return marker > 1 && name.substr(marker, kMarker.size()) == kMarker &&
           isRandomPart(name.substr(name.size() - kRandomPartLength));
}

} // namespace

StagedReplacement::~StagedReplacement() {
    discard();
}

StagedReplacement::StagedReplacement(StagedReplacement&& other) noexcept {
    *this = std::move(other);
}

StagedReplacement& StagedReplacement::operator=(StagedReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::move(other.m_temporary);
        m_fd = other.m_fd;
        m_role = other.m_role;
        m_expected = other.m_expected;
        m_breaksHardLink = other.m_breaksHardLink;
        m_exchange = other.m_exchange;
        m_lockWait = other.m_lockWait;
        m_beforeReplacing = std::move(other.m_beforeReplacing);
        other.m_fd = -1;
    }
    return *this;
}

std::error_code StagedReplacement::fileSystem(dev_t& device) const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return lastError();
    device = info.st_dev;
    return {};
}

std::error_code StagedReplacement::syncFileSystem() const {
    return syncFileSystemOfFile(m_fd);
}

void StagedReplacement::discard() {
    if (m_fd < 0) return;
    ::unlink(m_temporary.c_str());
    ::close(m_fd);
    m_fd = -1;
}

namespace {

// What a replacement finds at its target: the file a symbolic link leads to, and its state.
struct ReplacementTarget {
    fs::path path;
    struct stat info {};
    bool exists = false;
};

// The checks before anything is written: the target resolved and still as expected, a
// regular file, and (a page) not read-only.
std::error_code checkTarget(const fs::path& requested, const ReplaceOptions& options,
                            ReplacementTarget& target) {
    const FileRole role = options.role;
    target.path = requested;
    std::error_code error;
    if (fs::is_symlink(requested, error)) {
        target.path = fs::canonical(requested, error);
        if (error) return error;
    }
    target.exists = ::stat(target.path.c_str(), &target.info) == 0;
    if (!target.exists && errno != ENOENT) return lastError();
    // Read, then removed or renamed away by someone else: not recreated behind their back.
    if (!target.exists && options.expected)
        return makeFileError(FileFault::ChangedSinceRead, ESTALE, role);
    if (target.exists) {
        const struct stat& info = target.info;
        if (S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::is_a_directory);
        if (!S_ISREG(info.st_mode)) return makeFileError(FileFault::NotRegularFile, EINVAL, role);
        if (options.expected && !options.expected->sameState(FileIdentity::of(info)))
            return makeFileError(FileFault::ChangedSinceRead, ESTALE, role);
        if (role == FileRole::Page && isReadOnlyForThisProcess(target.path, info))
            return makeFileError(FileFault::ReadOnly, EACCES, role);
    }
    return {};
}

} // namespace

std::error_code checkReplacement(const fs::path& requested, const ReplaceOptions& options) {
    ReplacementTarget target;
    if (const std::error_code error = checkTarget(requested, options, target)) return error;
    const fs::path folder = target.path.parent_path().empty() ? "." : target.path.parent_path();
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return makeFileError(FileFault::TemporaryFailed, errno, options.role);
    if (target.exists && !ownershipCanBeKept(target.info, folder))
        return makeFileError(FileFault::OwnerNotKept, EPERM, options.role);
    return {};
}

std::error_code stageReplacement(const fs::path& requested, std::string_view bytes,
                                 const ReplaceOptions& options, StagedReplacement& staged) {
    staged = StagedReplacement();
    const FileRole role = options.role;
    ReplacementTarget checked;
    if (std::error_code error = checkTarget(requested, options, checked)) return error;
    const fs::path& target = checked.path;
    const struct stat& info = checked.info;
    const bool exists = checked.exists;
    std::error_code error;

    // A short name, whatever the target's: it always fits where the target's name fits.
    std::string name(kTemporaryPrefix);
    name.append(std::to_string(::getpid())).append("-").append(kRandomPartLength, 'X');
    fs::path folder = target.parent_path();
    std::string temporary = (folder / name).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return makeFileError(FileFault::TemporaryFailed, errno, role);
    staged.m_target = target;
    staged.m_temporary = temporary;
    staged.m_fd = fd;
    staged.m_role = role;
    staged.m_exchange = options.exchange;
    staged.m_lockWait = options.lockWait;
    staged.m_beforeReplacing = options.beforeReplacing;
    // Fresh and ours; the lock tells a cleanup in another process that it is in use.
    tryLockFile(fd);

    if (exists) {
        error = copyOwnershipAndAttributes(target, info, fd, role);
    } else if (::fchmod(fd, newFileMode()) != 0) {
        error = lastError();
    }
    if (!error) error = writeAll(fd, bytes);
    if (!error && options.flush && ::fsync(fd) != 0 && errno != EINVAL) error = lastError();
    if (error) {
        staged.discard();
        // The failures that the page's own attributes explain keep their fault; everything
        // else means the new content could not be put beside the page.
        if (fileFaultOf(error)) return error;
        return makeFileError(FileFault::TemporaryFailed, systemErrorNumber(error), role);
    }
    if (exists) {
        staged.m_expected = options.expected ? *options.expected : FileIdentity::of(info);
        staged.m_breaksHardLink = info.st_nlink > 1;
    }
    return {};
}

namespace {

std::error_code changedSinceRead(FileRole role) {
    return makeFileError(FileFault::ChangedSinceRead, ESTALE, role);
}

// The lock that Veilpost's writers of one page take in turn, from the last check of the page
// until it is replaced: an exclusive flock() on the page itself. A run that read the same page
// as another gets it only once the other has replaced the page, and then finds it changed.
// The page rather than its folder: a script may well hold its site's folder locked around a
// run (flock public/ veilpost-cli ...), hardly a single page.
class PageLock {
public:
    PageLock() = default;
    ~PageLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;

    // Locks the page at `target` while it is the file `expected` names. Fails with
    // FileFault::ChangedSinceRead when it is another file or gone, with FileFault::Locked when
    // someone else holds it for longer than `wait`. A page that cannot be opened or locked
    // at all (no read permission, a file system without locks) goes unlocked: the checks in
    // commitStaged then stand alone.
    std::error_code acquire(const fs::path& target, const FileIdentity& expected,
                            std::chrono::milliseconds wait, FileRole role);

    // Lets go of the lock through `closer` (at once without one).
    void releaseThrough(FileCloser* closer) {
        if (closer) closer->close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
};

std::error_code PageLock::acquire(const fs::path& target, const FileIdentity& expected,
                                  std::chrono::milliseconds wait, FileRole role) {
    m_fd = openToLock(target);
    if (m_fd < 0)
        return errno == ENOENT || errno == ELOOP ? changedSinceRead(role) : std::error_code();
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return {};
    // Locking another file would hold off nobody who reads this page.
    if (info.st_dev != expected.device || info.st_ino != expected.inode)
        return changedSinceRead(role);
    if (lockFileWithin(m_fd, wait) == LockResult::Busy)
        return makeFileError(FileFault::Locked, EWOULDBLOCK, role);
    return {};
}

struct PutBack {
    bool oursAtTemporary = false; // the temporary's name holds the file `ours` is open on
    int error = 0;                // errno when nothing could be put back
};

// After a swap that took another writer's file out of place: swaps it back, or where that fails
// renames it back over this run's file. (Practically never fails: the same two names were just
// swapped. The other file then stays under the temporary's name.)
PutBack putBack(const fs::path& temporary, const fs::path& target, int ours) {
    PutBack result;
    if (exchangeFiles(temporary, target) && ::rename(temporary.c_str(), target.c_str()) != 0) {
        result.error = errno;
        return result;
    }
    struct stat back {};
    struct stat own {};
    result.oursAtTemporary = ::lstat(temporary.c_str(), &back) == 0 && ::fstat(ours, &own) == 0 &&
                             back.st_dev == own.st_dev && back.st_ino == own.st_ino;
    return result;
}

bool sameOwnerAndMode(const struct stat& a, const struct stat& b) {
    return a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

} // namespace

// A page is replaced in three steps: under the page's lock, the check that it is still the
// file that was read; then the swap of page and temporary (renameat2 RENAME_EXCHANGE), after
// which the file swapped out, now under the temporary's name, must still be that file; then its
// removal. The lock keeps Veilpost's own runs and threads from ever swapping over each other;
// the check after the swap catches every other writer that came in between, whose file is then
// swapped back. Where the file system cannot swap, the page is renamed over under the lock:
// that still holds off other runs, though not a writer that takes no lock.
//
// Killed between the swap and the removal, a run leaves the page new and its old content under
// the temporary's name, where the next run's cleanup removes it: it is the content the page had
// when it was read, which the run had replaced and a rename would have dropped as well. Only a
// writer who changed the page in the microseconds between the check and the swap, with the kill
// coming in the microseconds after it, would find that change there and lose it with the
// cleanup; nothing in the file tells that case from the common one.
std::error_code commitStaged(StagedReplacement& staged, FileIdentity* replaced,
                             FileCloser* closer) {
    if (!staged.pending()) return {};
    const FileRole role = staged.m_role;
    const fs::path& target = staged.m_target;
    const fs::path& temporary = staged.m_temporary;
    const auto fail = [&staged](std::error_code error) {
        staged.discard();
        return error;
    };

    PageLock lock;
    if (staged.m_expected)
        if (const std::error_code error =
                lock.acquire(target, *staged.m_expected, staged.m_lockWait, role))
            return fail(error);
    struct stat info {};
    const bool exists = ::lstat(target.c_str(), &info) == 0;
    const bool unchanged = staged.m_expected
                               ? exists && staged.m_expected->sameState(FileIdentity::of(info))
                               : !exists && errno == ENOENT;
    if (!unchanged) return fail(changedSinceRead(role));
    if (staged.m_beforeReplacing) staged.m_beforeReplacing();

    std::error_code error = std::make_error_code(std::errc::function_not_supported);
    if (!staged.m_expected) {
        // A new file: put in place only while still nobody else has made one there.
        error = renameWithoutReplacing(temporary, target);
        if (error == std::errc::file_exists) return fail(changedSinceRead(role));
    } else if (staged.m_exchange) {
        error = exchangeFiles(temporary, target);
        if (!error) {
            struct stat out {};
            const bool same = ::lstat(temporary.c_str(), &out) == 0 &&
                              staged.m_expected->sameContentState(FileIdentity::of(out)) &&
                              sameOwnerAndMode(out, info);
            if (!same) {
                // Another writer's change came in between: it goes back in place, and this
                // run's file is dropped.
                const PutBack put = putBack(temporary, target, staged.m_fd);
                if (put.oursAtTemporary) return fail(changedSinceRead(role));
                // What stands at the temporary's name is not this run's to remove.
                ::close(staged.m_fd);
                staged.m_fd = -1;
                return put.error ? makeFileError(FileFault::TemporaryFailed, put.error, role)
                                 : changedSinceRead(role);
            }
            staged.m_breaksHardLink = out.st_nlink > 1;
            ::unlink(temporary.c_str()); // the old page, as the rename would have dropped it
        } else if (error == std::errc::no_such_file_or_directory &&
                   ::lstat(target.c_str(), &info) != 0) {
            return fail(changedSinceRead(role)); // the page was removed in between
        }
    }
    if (error == std::errc::function_not_supported)
        error = ::rename(temporary.c_str(), target.c_str()) == 0 ? std::error_code() : lastError();
    if (error)
        return fail(makeFileError(FileFault::TemporaryFailed, systemErrorNumber(error), role));
    if (replaced && ::fstat(staged.m_fd, &info) == 0) *replaced = FileIdentity::of(info);
    ::close(staged.m_fd);
    staged.m_fd = -1;
    lock.releaseThrough(closer);
    return {};
}

std::error_code writeFileAtomically(const fs::path& path, std::string_view bytes,
                                    const ReplaceOptions& options) {
    StagedReplacement staged;
    if (const std::error_code error = stageReplacement(path, bytes, options, staged)) return error;
    return commitStaged(staged);
}

bool isTemporaryFileName(std::string_view name) {
    return ownerOfTemporary(name) != 0 || isOlderTemporaryName(name);
}

std::size_t removeLeftoverTemporaries(const fs::path& folder, LeftoverAction action) {
    std::size_t removed = 0;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const pid_t owner = ownerOfTemporary(name);
        if (owner != 0) {
            if (owner == ::getpid() || processExists(owner)) continue;
        } else if (isOlderTemporaryName(name)) {
            std::error_code ignored;
            const auto modified = fs::last_write_time(it->path(), ignored);
            if (ignored || now - modified < std::chrono::hours(1)) continue;
        } else {
            continue;
        }
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // Held locked: a process in another PID namespace, or one whose id was reused, still
        // owns it.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && tryLockFile(fd) &&
            (action == LeftoverAction::Count || ::unlink(it->path().c_str()) == 0))
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace veilpost
