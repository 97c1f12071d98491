#pragma once

#include "page/FileCloser.h"
#include "page/FileError.h"
#include "page/PosixFile.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace veilpost {

// How a file is replaced.
struct ReplaceOptions {
    FileRole role = FileRole::Page; // names the file in error messages
    // Flush the new content to disk before it replaces the file. Off only for callers that
    // sync a whole batch at once before committing it.
    bool flush = true;
    // Replace the file only while it is still this one (as it was read); otherwise fail with
    // FileFault::ChangedSinceRead. Without it, the state the file has when the replacement is
    // staged is the one checked before the replacement.
    std::optional<FileIdentity> expected{};
    // Swap the new file in and check the file swapped out (renameat2 with RENAME_EXCHANGE),
    // where the file system can. Off only to try the locked rename that file systems without it
    // get.
    bool exchange = true;
    // How long to wait for a target that someone else holds locked before failing with
    // FileFault::Locked. Veilpost's own commits hold it for a few system calls; a holder that
    // keeps it this long is something else, and the page fails instead of the run hanging.
    std::chrono::milliseconds lockWait{2000};
    // Called when the target has been found unchanged, right before it is replaced: for tests
    // that put another writer into that moment.
    std::function<void()> beforeReplacing{};
};

// A replacement written to a temporary file beside its target and not yet put in its place. It
// owns the temporary file (open and locked, so that no cleanup takes it for a leftover): one
// dropped before it was committed is removed.
class StagedReplacement {
public:
    StagedReplacement() = default;
    ~StagedReplacement();
    StagedReplacement(StagedReplacement&& other) noexcept;
    StagedReplacement& operator=(StagedReplacement&& other) noexcept;
    StagedReplacement(const StagedReplacement&) = delete;
    StagedReplacement& operator=(const StagedReplacement&) = delete;

    // True while a temporary file waits to be put in place.
    [[nodiscard]] bool pending() const { return m_fd >= 0; }
    // The file it replaces (a symbolic link resolved).
    [[nodiscard]] const std::filesystem::path& target() const { return m_target; }
    [[nodiscard]] const std::filesystem::path& temporary() const { return m_temporary; }
    // The target had other hard links; they keep the old content once this is committed.
    [[nodiscard]] bool breaksHardLink() const { return m_breaksHardLink; }

    // The file system the temporary is on (its device), from the open file.
    [[nodiscard]] std::error_code fileSystem(dev_t& device) const;
    // Flushes that whole file system to disk through the open temporary: no descriptor is
    // opened, so it works where the process has none left.
    [[nodiscard]] std::error_code syncFileSystem() const;

    // Removes the temporary file, leaving the target as it is.
    void discard();

private:
    friend std::error_code stageReplacement(const std::filesystem::path&, std::string_view,
                                            const ReplaceOptions&, StagedReplacement&);
    friend std::error_code commitStaged(StagedReplacement&, FileIdentity*, FileCloser*);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    FileRole m_role = FileRole::Page;
    std::optional<FileIdentity> m_expected; // empty: the target did not exist
    bool m_breaksHardLink = false;
    bool m_exchange = true;
    std::chrono::milliseconds m_lockWait{};
    std::function<void()> m_beforeReplacing;
};

// The first half of a replacement: the new content in a temporary file in the target's folder,
// with the target's owner, group, extended attributes and permissions (a new file gets 0666
// less the umask). Nothing is left behind on error, and the target is never touched. Errors:
//   FileFault::ReadOnly         the target's permissions forbid writing it (pages only: a file
//                               list is replaced all the same, as the program always did)
//   FileFault::ChangedSinceRead the target is no longer options.expected
//   FileFault::TemporaryFailed  no temporary file could be made or filled (a folder that is not
//                               writable, a full disk, no inodes left, a file-size limit)
//   FileFault::OwnerNotKept, FileFault::AttributesNotKept, FileFault::NotRegularFile,
//   is_a_directory, and the system's errors for a path that cannot be resolved.
// The temporary's name is short whatever the target's: ".veilpost-<process id>-XXXXXX".
[[nodiscard]] std::error_code stageReplacement(const std::filesystem::path& path,
                                               std::string_view bytes,
                                               const ReplaceOptions& options,
                                               StagedReplacement& staged);

// What stageReplacement would fail with, as far as can be told without writing: the same
// checks of the target, a folder that refuses new files (FileFault::TemporaryFailed), and an
// owner or group that this process cannot give a new file (FileFault::OwnerNotKept). A full
// disk or a file that changes later show only when writing.
[[nodiscard]] std::error_code checkReplacement(const std::filesystem::path& path,
                                               const ReplaceOptions& options);

// The second half: puts the temporary in place of the target while the target is still in the
// state it was staged against. Holds the target locked (flock) from that check to its
// replacement, so that two runs that read the same file never both replace it; swaps the two
// files and checks the one swapped out (renameat2 RENAME_EXCHANGE), so that a writer who takes
// no lock and changes the file in between keeps the change; puts a new file in place only while
// none stands there (RENAME_NOREPLACE). A file system without these renames gets the locked
// check and a plain rename. On error the temporary is removed and the target left as it is:
// FileFault::ChangedSinceRead, FileFault::Locked (someone else held the target locked for longer
// than the lockWait it was staged with), FileFault::TemporaryFailed. `replaced`, when given,
// receives the identity of the new file. `closer`, when given, lets go of the lock on a page
// that was replaced: its descriptor is the last one of the old file, whose blocks are freed when
// it closes.
[[nodiscard]] std::error_code commitStaged(StagedReplacement& staged,
                                           FileIdentity* replaced = nullptr,
                                           FileCloser* closer = nullptr);

// Replaces the content of the file at `path` with `bytes` so that nothing can cut it short: a
// temporary file in the same folder, flushed to disk, put in its place (commitStaged). A symbolic
// link is followed and its target replaced; a hard-linked file gets a file of its own. Never writes
// in place: where no temporary file can be made, the file keeps its old content and the result says
// why.
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& path,
                                                  std::string_view bytes,
                                                  const ReplaceOptions& options = {});

// Whether a file name is one of the temporary files above (or of the older form
// ".<name>.veilpost-XXXXXX").
[[nodiscard]] bool isTemporaryFileName(std::string_view name);

enum class LeftoverAction { Remove, Count };

// Removes the temporary files in `folder` (not below it) that a killed process left behind:
// those whose process no longer exists and that nobody holds locked, and those of the older
// form that are more than an hour old. Returns how many it removed (with LeftoverAction::Count,
// how many it would remove).
std::size_t removeLeftoverTemporaries(const std::filesystem::path& folder,
                                      LeftoverAction action = LeftoverAction::Remove);

} // namespace veilpost
