#pragma once

#include "codec/MultiByteTables.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veilpost {

// An encoding's tables inverted: the code a writer writes for a character.
class CodeWriter {
public:
    struct Listed {
        std::uint32_t code; // bytes, first byte highest
        char32_t character;
    };

    // `listed`: the codes the encoding reads as one character each, in the encoding's order;
    // `rule` picks among several codes of one character and names the exceptions.
    CodeWriter(std::vector<Listed> listed, WriterRule rule);

    // The code of `c`, 0 when it has none.
    [[nodiscard]] std::uint32_t find(char32_t c) const;

private:
    std::vector<std::pair<char32_t, std::uint32_t>> m_codes; // sorted by character
};

// Lists the slots of a table that hold a character, with `codeOf(row, column)` as code.
template <class CodeOf>
void listTable(std::vector<CodeWriter::Listed>& listed, TableId id, std::size_t columns,
               CodeOf codeOf) {
    const auto table = multiByteTable(id);
    for (std::size_t slot = 0; slot < table.size(); ++slot)
        if (table[slot] != 0)
            listed.push_back({codeOf(slot / columns, slot % columns), table[slot]});
}

// Appends the bytes of a code: as many as it has, first byte highest.
void appendCode(std::string& out, std::uint32_t code);

// A CodeWriter made at its first use.
class LazyCodeWriter {
public:
    using Make = CodeWriter (*)();
    explicit LazyCodeWriter(Make make) : m_make(make) {}

    [[nodiscard]] const CodeWriter& get() const {
        std::call_once(m_made, [this] { m_writer.emplace(m_make()); });
        return *m_writer;
    }

private:
    Make m_make;
    mutable std::once_flag m_made;
    mutable std::optional<CodeWriter> m_writer;
};

} // namespace veilpost
