#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// Extension of file-list documents, without the dot.
inline constexpr std::string_view kFileListExtension = "vpl";

// Values written for information only; reading never looks at them.
inline constexpr std::string_view kFileListAttention = "PLEASE DO NOT ALTER THESE FILE!!!!";
inline constexpr std::string_view kFileListCopyright = "Copyright (c) 2026 Veilpost developers";

// How many entries beyond the "File" items actually present a damaged "Count" may still add.
inline constexpr std::size_t kFileListMissingEntrySlack = 1000;

// "v", major, ".", minor and revision with no separator between the last two: (1, 0, 8) gives
// "v1.08".
[[nodiscard]] std::string fileListVersionText(int major, int minor, int revision);

// The number of entries a document with this "Count" text yields: the text's leading number
// (after leading blanks; optional sign, digits, fraction and exponent, "." as decimal point)
// rounded half to even, 0 for an empty, non-numeric or negative text. Bounded by the "File"
// items present plus kFileListMissingEntrySlack, so a damaged or hostile count cannot make the
// reader allocate without limit while a few missing items still give empty entries.
[[nodiscard]] std::size_t fileListEntryCount(std::string_view countText, std::size_t itemsPresent);

// Writes the entries as an enciphered file-list document: Warnings/Attention,
// Copyright/by, Veilpost/Version, File/LastModified (the caller's text), File/Count and
// Files/File1 to FileN, in this order. The file at `path` is replaced only once the new
// document is complete, so a failed save leaves the list stored before. An invalid key is
// replaced by the built-in key. Throws XMLConfigurationError.
void SaveFileListDocument(const std::filesystem::path& path,
                          const std::vector<std::string>& entries, std::string_view lastModified,
                          std::string_view cipherKey);

// The entries of an enciphered file-list document, in order: items File1 to FileN of section
// "Files", N taken from File/Count by fileListEntryCount, a missing item giving an empty entry.
// A missing file is created as an empty file-list document and gives no entries. An invalid key
// is replaced by the built-in key. Throws XMLConfigurationError (3010 for a file that is not an
// enciphered XML document, such as a plain XML or text file).
[[nodiscard]] std::vector<std::string> LoadFileListDocument(const std::filesystem::path& path,
                                                            std::string_view cipherKey);

} // namespace veilpost
