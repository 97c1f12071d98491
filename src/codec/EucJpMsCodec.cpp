// EUC-JP-MS (what EUC-JP pages are read with) as glibc reads and writes it: ASCII, the C1
// controls but 0x8E and 0x8F, half-width katakana after 0x8E, JIS X 0208 with Microsoft's
// rows in two bytes of 0xA1 to 0xFE, JIS X 0212 with IBM's rows after 0x8F.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

namespace veilpost {

namespace {

bool isEucRowByte(unsigned b) {
    return b >= 0xA1 && b <= 0xFE;
}

std::uint32_t eucRowCode(std::size_t row, std::size_t column) {
    return static_cast<std::uint32_t>((0xA1 + row) << 8 | (0xA1 + column));
}

void listEucJpMsCodes(CodeWriter& writer) {
    for (std::uint32_t byte = 0x80; byte <= 0x9F; ++byte)
        if (byte != 0x8E && byte != 0x8F) writer.add(byte, byte);
    for (std::uint32_t byte = 0xA1; byte <= 0xDF; ++byte)
        writer.add(0xFF61 + (byte - 0xA1), 0x8E00 | byte);
    writer.addTable(TableId::EucJpMs0208, 94, eucRowCode);
    writer.addTable(TableId::EucJpMs0212, 94, [](std::size_t row, std::size_t column) {
        return std::uint32_t(0x8F0000) | eucRowCode(row, column);
    });
}

class EucJpMsCodec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t&) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 < 0x8E || (b0 >= 0x90 && b0 <= 0x9F)) return one(1, b0);
        if (b0 == 0xA0 || b0 == 0xFF || in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        if (b0 == 0x8E) return b1 >= 0xA1 && b1 <= 0xDF ? one(2, 0xFF61 + (b1 - 0xA1)) : fail();
        if (b0 == 0x8F) {
            if (in.size() < 3) return fail();
            const auto b2 = static_cast<unsigned char>(in[2]);
            if (!isEucRowByte(b1) || !isEucRowByte(b2)) return fail();
            const char32_t c = m_0212[(b1 - 0xA1) * 94 + (b2 - 0xA1)];
            return c != 0 ? one(3, c) : fail();
        }
        if (!isEucRowByte(b1)) return fail();
        const char32_t c = m_0208[(b0 - 0xA1) * 94 + (b1 - 0xA1)];
        return c != 0 ? one(2, c) : fail();
    }

    bool write(char32_t c, std::uint32_t&, std::string& out) const override {
        return appendAsciiOrCode(out, c, m_writer.get());
    }

private:
    std::span<const char32_t> m_0208 = multiByteTable(TableId::EucJpMs0208);
    std::span<const char32_t> m_0212 = multiByteTable(TableId::EucJpMs0212);
    LazyCodeWriter m_writer{WriterId::EucJpMs, listEucJpMsCodes};
};

} // namespace

const TableCodec& eucJpMsCodec() {
    static const EucJpMsCodec codec;
    return codec;
}

} // namespace veilpost
