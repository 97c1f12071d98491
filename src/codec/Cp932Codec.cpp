// CP932 (what Shift_JIS pages are read with) as glibc reads and writes it: ASCII, half-width
// katakana at 0xA1 to 0xDF, and two-byte codes (lead 0x81 to 0x9F or 0xE0 to 0xFC, then 0x40
// to 0xFC but 0x7F): JIS X 0208's rows as Shift_JIS folds them, NEC's and IBM's rows, and
// user-defined rows of private-use characters.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

namespace veilpost {

namespace {

// Shift_JIS puts two rows of 94 behind each lead byte.
std::uint32_t shiftJisCode(std::size_t row, std::size_t column) {
    const std::size_t lead = row / 2 + (row < 62 ? 0x81 : 0xC1);
    std::size_t trail = row % 2 == 1 ? 0x9F + column : 0x40 + column;
    if (row % 2 == 0 && column >= 0x3F) ++trail; // no 0x7F
    return static_cast<std::uint32_t>(lead << 8 | trail);
}

void listCp932Codes(CodeWriter& writer) {
    for (std::uint32_t byte = 0xA1; byte <= 0xDF; ++byte)
        writer.add(0xFF61 + (byte - 0xA1), byte);
    writer.addTable(TableId::Cp932, 94, shiftJisCode);
}

class Cp932Codec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t&) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 < 0x80) return one(1, b0);
        if (b0 >= 0xA1 && b0 <= 0xDF) return one(1, 0xFF61 + (b0 - 0xA1));
        if (b0 == 0x80 || b0 == 0xA0 || b0 > 0xFC || in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        if (b1 < 0x40 || b1 == 0x7F || b1 > 0xFC) return fail();
        const std::size_t row = (b0 < 0xA0 ? b0 - 0x81 : b0 - 0xC1) * 2 + (b1 >= 0x9F ? 1 : 0);
        const std::size_t column = b1 >= 0x9F ? b1 - 0x9F : b1 - (b1 > 0x7F ? 0x41 : 0x40);
        const char32_t c = m_table[row * 94 + column];
        return c != 0 ? one(2, c) : fail();
    }

    bool write(char32_t c, std::uint32_t&, std::string& out) const override {
        return appendAsciiOrCode(out, c, m_writer.get());
    }

private:
    std::span<const char32_t> m_table = multiByteTable(TableId::Cp932);
    LazyCodeWriter m_writer{WriterId::Cp932, listCp932Codes};
};

} // namespace

const TableCodec& cp932Codec() {
    static const Cp932Codec codec;
    return codec;
}

} // namespace veilpost
