#pragma once

#include <cstdint>
#include <span>

namespace veilpost {

// The tables of the East Asian multibyte encodings as glibc's iconv reads them, kept in the
// source (scripts/gen-multibyte-tables.py) for the program's own converters (TableConversion).
// Each table is rows of slots, one slot per code; a slot holds its character, 0 where the code
// is no character.
enum class TableId : std::uint8_t {
    None,
    Jis0208,     // JIS X 0208 as ISO-2022-JP reads it: 94 rows of 94, bytes 0x21 to 0x7E
    EucJpMs0208, // EUC-JP-MS's two-byte codes: 94 rows of 94, bytes 0xA1 to 0xFE
    EucJpMs0212, // EUC-JP-MS's codes after 0x8F: 94 rows of 94, bytes 0xA1 to 0xFE
    Cp932,       // CP932's two-byte codes: 120 rows of 94, as in Shift_JIS
    Gbk,         // GB18030's two-byte codes: 126 rows (0x81 to 0xFE) of 190 (0x40 to 0xFE, no 0x7F)
    Gb18030Four, // GB18030's four-byte codes 0x81308130 to 0x8431A439, in order
    Big5Hkscs,   // 120 rows (0x87 to 0xFE) of 157 (0x40 to 0x7E, 0xA1 to 0xFE)
    Uhc,         // CP949: 125 rows (0x81 to 0xFD) of 178 (0x41 to 0x5A, 0x61 to 0x7A, 0x81 to 0xFE)
};

// The slots of a table, row after row; read from the stored stream at first use.
[[nodiscard]] std::span<const char32_t> multiByteTable(TableId id);

// A Big5-HKSCS code read as a letter and a combining accent.
struct CodePair {
    std::uint16_t code;
    char32_t first;
    char32_t second;
};
[[nodiscard]] std::span<const CodePair> big5HkscsPairs();

// CP949 codes glibc rejects only after reading them: it stops behind them, not before.
[[nodiscard]] std::span<const std::uint16_t> uhcSwallowedCodes();

// A character a writer writes otherwise than its inverted tables give: `code` is the bytes,
// first byte highest, or 0 when glibc writes the character not at all.
struct WriterOverride {
    char32_t character;
    std::uint32_t code;
};

enum class WriterId : std::uint8_t { Gb18030, Big5Hkscs, EucJpMs, Iso2022Jp, Cp932, Uhc };

// How a writer's inverted tables are made: of several codes of one character, the lowest or the
// highest (as numbers, first byte highest) is written, then the overrides replace what they name.
struct WriterRule {
    bool highestCodeWins;
    std::span<const WriterOverride> overrides;
};
[[nodiscard]] WriterRule writerRule(WriterId id);

} // namespace veilpost
