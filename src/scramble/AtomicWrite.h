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
[[nodiscard]] std::error_code writeFileAtomically(const std::filesystem::path& path,
                                                  std::string_view bytes,
                                                  InPlaceFallback fallback = InPlaceFallback::Allowed);

// Reads a whole file.
[[nodiscard]] std::error_code readWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace veilpost
