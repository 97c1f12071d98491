#pragma once

#include "codec/MultiByteTables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace veilpost {

// An encoding's tables inverted: the code a writer writes for a character. A code is its bytes
// as a number, first byte highest (0x8FA2C3, 0x5C).
class CodeWriter {
public:
    // Lists every code the encoding reads as one character (add, addTable).
    using Lister = void (*)(CodeWriter& writer);

    // `rule` picks among several codes of one character and names the exceptions.
    CodeWriter(WriterRule rule, Lister list);

    // A code the encoding reads as `c`.
    void add(char32_t c, std::uint32_t code);

    // The slots of a table that hold a character, with `codeOf(row, column)` as code.
    void addTable(TableId id, std::size_t columns,
                  std::uint32_t (*codeOf)(std::size_t row, std::size_t column));

    // The code of `c`, 0 when it has none.
    [[nodiscard]] std::uint32_t find(char32_t c) const;

private:
    using Page = std::array<std::uint32_t, 256>;

    std::uint32_t& slot(char32_t c);

    bool m_highestWins;
    std::vector<std::unique_ptr<Page>> m_pages; // by code point / 256, made when first used
};

// Appends the bytes of a code: as many as it has, first byte highest.
void appendCode(std::string& out, std::uint32_t code);

// Appends ASCII as itself, as every one of these encodings writes it, and any other character
// by its code; false when it has none.
bool appendAsciiOrCode(std::string& out, char32_t c, const CodeWriter& writer);

// The CodeWriter of a writer, made at its first use.
class LazyCodeWriter {
public:
    LazyCodeWriter(WriterId id, CodeWriter::Lister list) : m_id(id), m_list(list) {}

    [[nodiscard]] const CodeWriter& get() const {
        std::call_once(m_made, [this] { m_writer.emplace(writerRule(m_id), m_list); });
        return *m_writer;
    }

private:
    WriterId m_id;
    CodeWriter::Lister m_list;
    mutable std::once_flag m_made;
    mutable std::optional<CodeWriter> m_writer;
};

} // namespace veilpost
