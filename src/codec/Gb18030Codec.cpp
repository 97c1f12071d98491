// GB18030 (and GBK, read as GB18030) as glibc reads and writes it: ASCII, two-byte codes
// (lead 0x81 to 0xFE, then 0x40 to 0xFE but 0x7F), and four-byte codes (0x81-0xFE, 0x30-0x39,
// 0x81-0xFE, 0x30-0x39): a table up to 0x8431A439, the planes above the BMP from 0x90308130 on.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

namespace veilpost {

namespace {

constexpr std::uint32_t kFirstSupplementaryIndex = 189000; // the index of 0x90308130

// The index of a four-byte code among all of them, 0 for 0x81308130.
std::uint32_t gbFourByteIndex(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    return ((b0 - 0x81) * 10 + (b1 - 0x30)) * 1260 + (b2 - 0x81) * 10 + (b3 - 0x30);
}

std::uint32_t gbFourByteCode(std::uint32_t index) {
    const std::uint32_t b3 = index % 10, b2 = index / 10 % 126, b1 = index / 1260 % 10,
                        b0 = index / 12600;
    return (0x81 + b0) << 24 | (0x30 + b1) << 16 | (0x81 + b2) << 8 | (0x30 + b3);
}

std::uint32_t gbkCode(std::size_t row, std::size_t column) {
    const auto trail = static_cast<std::uint32_t>(column < 0x3F ? 0x40 + column : 0x41 + column);
    return static_cast<std::uint32_t>(0x81 + row) << 8 | trail;
}

void listGb18030Codes(CodeWriter& writer) {
    writer.addTable(TableId::Gbk, 190, gbkCode);
    writer.addTable(TableId::Gb18030Four, 10, [](std::size_t row, std::size_t column) {
        return gbFourByteCode(static_cast<std::uint32_t>(row * 10 + column));
    });
}

class Gb18030Codec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t&) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 < 0x80) return one(1, b0);
        if (b0 == 0x80 || b0 == 0xFF || in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        if (b1 >= 0x30 && b1 <= 0x39) {
            if (in.size() < 4) return fail();
            const auto b2 = static_cast<unsigned char>(in[2]);
            const auto b3 = static_cast<unsigned char>(in[3]);
            if (b2 < 0x81 || b2 == 0xFF || b3 < 0x30 || b3 > 0x39) return fail();
            const std::uint32_t index = gbFourByteIndex(b0, b1, b2, b3);
            if (index < m_four.size()) return m_four[index] != 0 ? one(4, m_four[index]) : fail();
            if (index >= kFirstSupplementaryIndex && index - kFirstSupplementaryIndex < 0x100000)
                return one(4, 0x10000 + (index - kFirstSupplementaryIndex));
            return fail();
        }
        if (b1 < 0x40 || b1 == 0x7F || b1 == 0xFF) return fail();
        const char32_t c = m_two[(b0 - 0x81) * 190 + b1 - (b1 < 0x7F ? 0x40 : 0x41)];
        return c != 0 ? one(2, c) : fail();
    }

    bool write(char32_t c, std::uint32_t&, std::string& out) const override {
        if (appendAsciiOrCode(out, c, m_writer.get())) return true;
        if (c < 0x10000 || c > 0x10FFFF) return false;
        appendCode(out, gbFourByteCode(kFirstSupplementaryIndex + (c - 0x10000)));
        return true;
    }

private:
    std::span<const char32_t> m_two = multiByteTable(TableId::Gbk);
    std::span<const char32_t> m_four = multiByteTable(TableId::Gb18030Four);
    LazyCodeWriter m_writer{WriterId::Gb18030, listGb18030Codes};
};

} // namespace

const TableCodec& gb18030Codec() {
    static const Gb18030Codec codec;
    return codec;
}

} // namespace veilpost
