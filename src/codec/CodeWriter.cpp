/*
 * Inverts an encoding's tables into a map from character to code, kept in pages of 256 so that
 * unused ranges cost one null pointer each. The constructor has the lister add every code, then
 * applies the overrides; find and the append functions only read.
 */
#include "codec/CodeWriter.h"

namespace veilpost {

CodeWriter::CodeWriter(WriterRule rule, Lister list)
    : m_highestWins(rule.highestCodeWins), m_pages(0x110000 / 256) {
    list(*this);
    // Written straight to the slot and after the list, so an override beats the rule in add.
    for (const WriterOverride& override : rule.overrides)
        slot(override.character) = override.code;
}

void CodeWriter::add(char32_t c, std::uint32_t code) {
    std::uint32_t& held = slot(c);
    if (held == 0 || (m_highestWins ? code > held : code < held)) held = code;
}

void CodeWriter::addTable(TableId id, std::size_t columns,
                          std::uint32_t (*codeOf)(std::size_t row, std::size_t column)) {
    const auto table = multiByteTable(id);
    for (std::size_t s = 0; s < table.size(); ++s)
        if (table[s] != 0) add(table[s], codeOf(s / columns, s % columns));
}

std::uint32_t CodeWriter::find(char32_t c) const {
    if (c >= 0x110000) return 0;
    const auto& page = m_pages[c / 256];
    return page ? (*page)[c % 256] : 0;
}

std::uint32_t& CodeWriter::slot(char32_t c) {
    auto& page = m_pages.at(c / 256);
    if (!page) page = std::make_unique<Page>();
    return (*page)[c % 256];
}

void appendCode(std::string& out, std::uint32_t code) {
    // 0x8FA2C3 starts at shift 16 and gives 8F, A2, C3. Code 0 would still write one byte, so
    // callers must rule it out first.
    int shift = code > 0xFFFFFF ? 24 : code > 0xFFFF ? 16 : code > 0xFF ? 8 : 0;
    for (; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((code >> shift) & 0xFF));
}

bool appendAsciiOrCode(std::string& out, char32_t c, const CodeWriter& writer) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return true;
    }
    const std::uint32_t code = writer.find(c);
    if (code == 0) return false;
    appendCode(out, code);
    return true;
}

} // namespace veilpost
