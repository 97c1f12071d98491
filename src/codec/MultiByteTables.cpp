/*
 * Unpacks the compressed character tables on demand and keeps them for the life of the program.
 * Asking for a table first asks for the one it refers to, because the stream can copy slots from
 * it and skip characters it already holds. StreamReader lists the slots that the table's blocks
 * cover, then fills them in that order from the bits BitReader delivers. Each unpacked table sits
 * behind its own once-flag, so later callers get a view of the same vector. The code pairs,
 * swallowed codes and writer rules need no unpacking and are handed out as stored.
 */
#include "codec/MultiByteTables.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace veilpost {

namespace {

// Rows and columns (from 0) of a table that its stream fills, row after row.
struct Block {
    // All bounds are inclusive: columns 0 to 93 cover 94 slots of a row.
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
    // Only the first `blockCount` entries are read; slots outside them stay 0.
    std::array<Block, 3> blocks;
    // The exp-Golomb order of the differences between code points.
    std::uint8_t differenceOrder;
    std::span<const unsigned char> stream;
};

struct StoredWriterRule {
    WriterId id;
    bool highestCodeWins;
    std::span<const WriterOverride> overrides;
};

#include "codec/MultiByteTables.inc"

// None is counted too, so an id serves directly as an index. This holds only while Uhc is the last
// id.
constexpr std::size_t kTableCount = static_cast<std::size_t>(TableId::Uhc) + 1;

const StoredTable& storedTable(TableId id) {
    for (const StoredTable& table : kStoredTables)
        if (table.id == id) return table;
    std::abort(); // every id but None is stored: a missing one is a fault of the build
}

// Reads a stream of bits, first bit highest.
class BitReader {
public:
    explicit BitReader(std::span<const unsigned char> bytes) : m_bytes(bytes) {}

    std::uint32_t take(int count) {
        std::uint32_t n = 0;
        // Bit 11, for instance, is in byte 1 and is shifted down by 4.
        for (; count > 0; --count, ++m_bit)
            n = n << 1 | ((m_bytes[m_bit >> 3] >> (7 - (m_bit & 7))) & 1);
        return n;
    }

    // An exp-Golomb number of order `order`.
    std::uint32_t expGolomb(int order) {
        // The loop also consumes the 1 that ends the zeros. With order 1, the bits 0 1 01 give one
        // zero, then two more bits of value 1: (4 | 1) - 2 = 3.
        int zeros = 0;
        while (take(1) == 0)
            ++zeros;
        return ((1u << (zeros + order)) | take(zeros + order)) - (1u << order);
    }

private:
    std::span<const unsigned char> m_bytes;
    std::size_t m_bit = 0;
};

// Fills a table from its stream; scripts/gen-multibyte-tables.py writes the streams and
// describes their steps.
class StreamReader {
public:
    StreamReader(const StoredTable& stored, std::span<const char32_t> ref)
        : m_stored(stored), m_bits(stored.stream), m_ref(ref), m_used(0x10000),
          m_values(std::size_t(stored.rows) * stored.columns) {
        for (std::size_t b = 0; b < stored.blockCount; ++b) {
            const Block& block = stored.blocks[b];
            for (std::size_t row = block.firstRow; row <= block.lastRow; ++row)
                for (std::size_t column = block.firstColumn; column <= block.lastColumn; ++column)
                    m_slots.push_back(static_cast<std::uint32_t>(row * stored.columns + column));
        }
        // Characters of the reference table count as used from the start, so nextUnused() passes
        // over them.
        for (const char32_t c : ref)
            if (c < m_used.size()) m_used[c] = 1;
    }

    std::vector<char32_t> read() && {
        while (m_at < m_slots.size()) {
            if (m_bits.take(1) == 0) {
                const std::uint32_t zigzag = m_bits.expGolomb(m_stored.differenceOrder);
                // Even numbers go up and odd ones down: 4 means +2, 3 means -2.
                put(zigzag % 2 == 0 ? m_prev + zigzag / 2 : m_prev - (zigzag + 1) / 2);
                continue;
            }
            const std::uint32_t kind = m_bits.take(2);
            if (kind == 0b11) {
                // The inner read comes first and picks the width of a code point written in full.
                put(m_bits.take(m_bits.take(1) != 0 ? 21 : 16));
                continue;
            }
            const bool fromRef = kind == 0b10 && m_bits.take(1) != 0;
            for (std::uint32_t n = m_bits.expGolomb(1) + 1; n > 0; --n) {
                if (kind == 0b00) {
                    put(m_prev + 1);
                } else if (kind == 0b01) {
                    ++m_at; // a gap
                } else if (!fromRef) {
                    put(nextUnused());
                } else {
                    // The copy goes by slot number, so it matches row and column only if both
                    // tables have equally many columns.
                    const std::uint32_t slot = m_slots[m_at];
                    put(slot < m_ref.size() ? m_ref[slot] : 0);
                }
            }
        }
        return std::move(m_values);
    }

private:
    char32_t nextUnused() const {
        char32_t c = m_prev + 1;
        while (c < m_used.size() && (m_used[c] != 0 || (c >= 0xD800 && c <= 0xDFFF)))
            ++c;
        return c;
    }

    void put(char32_t c) {
        m_values[m_slots[m_at++]] = c;
        // An empty slot leaves m_prev alone, so the next difference still counts from the last
        // real character.
        if (c == 0) return;
        if (c < m_used.size()) m_used[c] = 1;
        m_prev = c;
    }

    const StoredTable& m_stored;
    BitReader m_bits;
    std::span<const char32_t> m_ref;
    std::vector<std::uint8_t> m_used;
    std::vector<std::uint32_t> m_slots;
    std::vector<char32_t> m_values;
    std::size_t m_at = 0;
    char32_t m_prev = 0;
};

} // namespace

std::span<const char32_t> multiByteTable(TableId id) {
    static std::array<std::once_flag, kTableCount> read;
    static std::array<std::vector<char32_t>, kTableCount> tables;
    const auto index = static_cast<std::size_t>(id);
    if (id == TableId::None) return {};
    // Unpacking calls this function again for the reference table, under that table's flag.
    // References must therefore never form a circle; the chain ends at None, which returned above.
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
        if (rule.id == id) return {rule.highestCodeWins, rule.overrides};
    std::abort();
}

} // namespace veilpost
