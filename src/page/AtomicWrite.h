#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace veilpost {

// Whether a file that cannot be replaced through a temporary file may be overwritten in place.
enum class InPlaceFallback { Allowed, Never };

// Replaces the content of the file at `path` with `bytes` so that a crash or a full disk never
// leaves it cut short: the bytes go to a temporary file in the same folder (with the old
// file's permissions), are flushed to disk and renamed over the file. A symbolic link is
// followed and its target replaced. With InPlaceFallback::Allowed, a file with several hard
// links, or one in a folder where no temporary file can be made, is written in place instead.
// Returns the error, if any; on error the old content is kept wherever the temporary file
// could be used.
[[nodiscard]] std::error_code
writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                    InPlaceFallback fallback = InPlaceFallback::Allowed);

// A replacement written to a temporary file beside its target and not yet renamed over it.
struct StagedFile {
    std::filesystem::path temporary; // empty when nothing is left to rename
    std::filesystem::path target;    // the file to replace (a symbolic link resolved)
    bool writtenInPlace = false;     // the target was overwritten directly instead
};

// The first half of writeFileAtomically: the temporary file, flushed to disk when `flush` is
// true. On error nothing is left behind.
[[nodiscard]] std::error_code stageReplacement(const std::filesystem::path& path,
                                               std::string_view bytes, InPlaceFallback fallback,
                                               bool flush, StagedFile& staged);
// The second half: renames the temporary file over the target (removing it on failure).
[[nodiscard]] std::error_code commitStaged(const StagedFile& staged);

} // namespace veilpost
