#pragma once

#include <array>
#include <span>
#include <string_view>

namespace veilpost {

// Bytes 0x80 to 0xFF of a single-byte encoding as glibc's converter reads them, 0 where it
// reads none: kept in the source (scripts/gen-single-byte-tables.py), so that every build
// reads alike, the WebAssembly ones included.
struct StoredSingleByteTable {
    std::string_view systemName; // "CP1251"
    std::array<char16_t, 128> high;
};

[[nodiscard]] std::span<const StoredSingleByteTable> storedSingleByteTables();

// The table of `systemName`; every name the charsets use has one.
[[nodiscard]] const StoredSingleByteTable& storedSingleByteTable(std::string_view systemName);

} // namespace veilpost
