#include "codec/MultiByteTables.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace veilpost {

namespace {

// Rows and columns (from 0) of a table that its stream fills, row after row.
struct Block {
    std::uint16_t firstRow;
    std::uint16_t lastRow;
    std::uint8_t firstColumn;
    std::uint8_t lastColumn;
};

struct StoredTable {
    TableId id;
    std::uint16_t rows;
    std::uint16_t columns;
    // The table whose slots the stream copies, and whose characters count as used.
    TableId ref;
    std::uint8_t blockCount;
    std::array<Block, 3> blocks;
    std::span<const unsigned char> stream;
};

struct StoredWriterRule {
    WriterId id;
    bool lastCodeWins;
    std::span<const WriterOverride> overrides;
};

#include "codec/MultiByteTables.inc"

constexpr std::size_t kTableCount = static_cast<std::size_t>(TableId::Uhc) + 1;

const StoredTable& storedTable(TableId id) {
    for (const StoredTable& table : kStoredTables)
        if (table.id == id) return table;
    std::abort(); // every id but None is stored: a missing one is a fault of the build
}

// Reads a stream (scripts/gen-multibyte-tables.py writes it; the format is described there).
class StreamReader {
public:
    StreamReader(const StoredTable& stored, std::span<const char32_t> ref)
        : m_stream(stored.stream), m_ref(ref), m_used(0x10000),
          m_values(std::size_t(stored.rows) * stored.columns) {
        for (std::size_t b = 0; b < stored.blockCount; ++b) {
            const Block& block = stored.blocks[b];
            for (std::size_t row = block.firstRow; row <= block.lastRow; ++row)
                for (std::size_t column = block.firstColumn; column <= block.lastColumn; ++column)
                    m_order.push_back(static_cast<std::uint32_t>(row * stored.columns + column));
        }
        for (const char32_t c : ref)
            if (c < m_used.size()) m_used[c] = true;
    }

    std::vector<char32_t> read() && {
        while (m_pos < m_stream.size()) {
            const unsigned byte = take();
            if (byte < 0x40) {
                put(m_prev + byte - 32);
            } else if (byte < 0x80) {
                put(m_prev + (((byte & 0x3F) << 8) | take()) - 8192);
            } else if (byte < 0xA0) {
                for (std::size_t n = count(byte, 5); n > 0; --n)
                    put(m_prev + 1);
            } else if (byte < 0xC0) {
                m_at += count(byte, 5);
            } else if (byte < 0xE0) {
                for (std::size_t n = count(byte, 5); n > 0; --n)
                    put(nextUnused());
            } else if (byte < 0xF0) {
                for (std::size_t n = count(byte, 4); n > 0; --n) {
                    const std::uint32_t slot = m_order.at(m_at);
                    put(slot < m_ref.size() ? m_ref[slot] : 0);
                }
            } else {
                const unsigned high = byte & 0x0F;
                const unsigned middle = take();
                put(char32_t(high << 16 | middle << 8 | take()));
            }
        }
        return std::move(m_values);
    }

private:
    unsigned take() { return m_stream[m_pos++]; }

    // The low `bits` bits plus one; when all are set, a larger count follows (LEB128).
    std::size_t count(unsigned byte, int bits) {
        const unsigned all = (1u << bits) - 1;
        if ((byte & all) != all) return (byte & all) + 1;
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned next = take();
            n |= std::size_t(next & 0x7F) << shift;
            if (next < 0x80) return n + all + 1;
        }
    }

    char32_t nextUnused() const {
        char32_t c = m_prev + 1;
        while (c < m_used.size() && (m_used[c] || (c >= 0xD800 && c <= 0xDFFF)))
            ++c;
        return c;
    }

    void put(char32_t c) {
        m_values.at(m_order.at(m_at++)) = c;
        if (c == 0) return;
        if (c < m_used.size()) m_used[c] = true;
        m_prev = c;
    }

    std::span<const unsigned char> m_stream;
    std::span<const char32_t> m_ref;
    std::vector<bool> m_used;
    std::vector<std::uint32_t> m_order;
    std::vector<char32_t> m_values;
    std::size_t m_pos = 0;
    std::size_t m_at = 0;
    char32_t m_prev = 0;
};

} // namespace

std::span<const char32_t> multiByteTable(TableId id) {
    static std::array<std::once_flag, kTableCount> read;
    static std::array<std::vector<char32_t>, kTableCount> tables;
    const auto index = static_cast<std::size_t>(id);
    if (id == TableId::None) return {};
    std::call_once(read[index], [&] {
        const StoredTable& stored = storedTable(id);
        tables[index] = StreamReader(stored, multiByteTable(stored.ref)).read();
    });
    return tables[index];
}

std::span<const CodePair> big5HkscsPairs() {
    return kBig5HkscsPairs;
}

std::span<const std::uint16_t> uhcSwallowedCodes() {
    return kUhcSwallowedCodes;
}

WriterRule writerRule(WriterId id) {
    for (const StoredWriterRule& rule : kStoredWriterRules)
        if (rule.id == id) return {rule.lastCodeWins, rule.overrides};
    std::abort();
}

} // namespace veilpost
