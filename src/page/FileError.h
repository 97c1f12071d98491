#pragma once

#include "strings/StringTable.h"

#include <cstdint>
#include <optional>
#include <system_error>

namespace veilpost {

// What kind of file a failure concerns; it names the file in the message.
enum class FileRole {
    Page,     // "the page ..."
    FileList, // "the file list ..."
};

// Why a file could not be read or replaced, beyond what a system error number says.
enum class FileFault {
    TemporaryFailed = 1, // the new content could not be put into a file beside the old one
    ReadOnly,            // the file's permissions forbid writing it
    NotRegularFile,      // a named pipe, device, socket: never read
    ChangedSinceRead,    // someone else changed the file after it was read
    OwnerNotKept,        // the replacement could not be given the file's owner and group
    AttributesNotKept,   // nor its extended attributes (ACLs, security labels)
    TooLarge,            // larger than kMaxFileBytes
    Locked,              // another program held the file locked for longer than a commit waits
};

// The largest file that is read at all. A page is held several times over while a run works on
// it (the bytes, the text, the rewritten text), so a bigger one would put the whole run at risk
// of running out of memory; it fails alone instead.
inline constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

// An error for `fault` with the system error number behind it. Its message names the file by
// `role`: "the folder is not writable: the page was left unchanged", "the page is read-only",
// "No space left on device: the file list was left unchanged". Compared with std::errc it
// behaves as `systemError`.
[[nodiscard]] std::error_code makeFileError(FileFault fault, int systemError,
                                            FileRole role = FileRole::Page);

// What went wrong, in the table's language: for an error made by makeFileError the same words
// as its message(), for a system error the system's reason (systemErrorText).
[[nodiscard]] std::string describeFileError(const std::error_code& error,
                                            const StringTable& strings);

// The fault of an error made by makeFileError, or nothing for any other error.
[[nodiscard]] std::optional<FileFault> fileFaultOf(const std::error_code& error);

// The system error number that an error stands for (its errno, for makeFileError's too).
[[nodiscard]] int systemErrorNumber(const std::error_code& error);

} // namespace veilpost
