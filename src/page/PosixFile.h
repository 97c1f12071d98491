#pragma once

#include "page/FileError.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

struct stat;

// The core's few direct calls to the operating system's file interface (POSIX, and syncfs,
// extended attributes, file locks and renameat2 from Linux), so that porting the core means
// porting this file.
namespace veilpost {

// errno as an error code.
[[nodiscard]] std::error_code lastError();

// Which file a path led to and in what state, to tell later whether it is still the same file
// as it was: same device and inode, same size, same modification and change time (the change
// time also moves with permissions, owner and links).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    nlink_t links = 0; // not compared; how many names the file had

    [[nodiscard]] static FileIdentity of(const struct stat& info);
    [[nodiscard]] bool sameState(const FileIdentity& other) const;
    // Same file, size and modification time: what sameState compares but the change time,
    // which a rename moves.
    [[nodiscard]] bool sameContentState(const FileIdentity& other) const;
};

// Writes all of `bytes` to the open file `fd`, going on after interrupted or short writes.
[[nodiscard]] std::error_code writeAll(int fd, std::string_view bytes);

// Reads a whole regular file into `bytes` (empty on failure) and, when `identity` is given, the
// file's identity as it was read. Never opens anything but a regular file for reading (a named
// pipe would block, a device could be endless): those give FileFault::NotRegularFile, a folder
// is_a_directory, a file beyond kMaxFileBytes FileFault::TooLarge, no memory for it
// not_enough_memory.
[[nodiscard]] std::error_code readWholeFile(const std::filesystem::path& path, std::string& bytes,
                                            FileIdentity* identity = nullptr,
                                            FileRole role = FileRole::Page);

// Flushes all dirty data of the file system that holds `folder` to disk in one commit.
[[nodiscard]] std::error_code syncFileSystemOf(const std::filesystem::path& folder);
// The same for the file system that holds the open file `fd`, without opening anything.
[[nodiscard]] std::error_code syncFileSystemOfFile(int fd);

// Gives the open file `fd` the owner, group and extended attributes (ACLs, security labels,
// user attributes) of the file at `source`, then its permission bits `mode`: what cp
// --preserve=all keeps, but the times. Extended attributes that the new file got by itself (an
// inherited default ACL) and the source lacks are removed. Fails with FileFault::OwnerNotKept
// or FileFault::AttributesNotKept when the process may not set them.
[[nodiscard]] std::error_code copyOwnershipAndAttributes(const std::filesystem::path& source,
                                                         const struct stat& sourceInfo, int fd,
                                                         FileRole role);

// True when this process may not write the file by its permissions. For root, who may write
// anything, a file that grants write permission to nobody at all counts as read-only.
// Whether this process can give a new file in `folder` the owner and group of a file with
// `source`'s state, as copyOwnershipAndAttributes does: root always, anyone else only for a
// file of their own whose group is theirs or the one a new file gets anyway.
[[nodiscard]] bool ownershipCanBeKept(const struct stat& source,
                                      const std::filesystem::path& folder);

[[nodiscard]] bool isReadOnlyForThisProcess(const std::filesystem::path& path,
                                            const struct stat& info);

// Takes an exclusive lock on the open file `fd` without waiting; false when another process
// holds one. The lock lasts while the file stays open.
bool tryLockFile(int fd);

enum class LockResult {
    Locked,
    Busy,        // someone else held it all the time
    Unsupported, // the file system gives no such lock (flock emulation on NFS, no lock daemon)
};

// Takes an exclusive lock on the open file `fd` (any open mode), waiting at most `limit` for
// someone else to let go of it. The lock lasts while the file stays open.
[[nodiscard]] LockResult lockFileWithin(int fd, std::chrono::milliseconds limit);

// Opens the file at `path` for reading only to lock it: no symbolic link is followed, a named
// pipe does not block. -1 with errno on failure.
[[nodiscard]] int openToLock(const std::filesystem::path& path);

// Swaps the files at `a` and `b` in one step (renameat2 with RENAME_EXCHANGE). Both must exist.
// std::errc::function_not_supported where the file system cannot swap.
[[nodiscard]] std::error_code exchangeFiles(const std::filesystem::path& a,
                                            const std::filesystem::path& b);

// Renames `from` to `to` unless something stands at `to` (std::errc::file_exists then), in one
// step (renameat2 with RENAME_NOREPLACE). std::errc::function_not_supported where the file
// system cannot.
[[nodiscard]] std::error_code renameWithoutReplacing(const std::filesystem::path& from,
                                                     const std::filesystem::path& to);

// True while a process with this id exists (also one of another user).
[[nodiscard]] bool processExists(pid_t pid);

} // namespace veilpost
