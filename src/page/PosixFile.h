#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The core's few direct calls to the operating system's file interface (POSIX, and syncfs
// from Linux), so that porting the core means porting this file.
namespace veilpost {

// errno as an error code.
[[nodiscard]] std::error_code lastError();

// Writes all of `bytes` to the open file `fd`, going on after interrupted or short writes.
[[nodiscard]] std::error_code writeAll(int fd, std::string_view bytes);

// Reads a whole file into `bytes` (empty on failure). A folder gives is_a_directory.
[[nodiscard]] std::error_code readWholeFile(const std::filesystem::path& path, std::string& bytes);

// Flushes all dirty data of the file system that holds `folder` to disk in one commit.
[[nodiscard]] std::error_code syncFileSystemOf(const std::filesystem::path& folder);

} // namespace veilpost
