// CP949 (Unified Hangul Code, what EUC-KR pages are read with) as glibc reads and writes it:
// ASCII and two-byte codes (lead 0x81 to 0xFD but 0xC9, then 0x41 to 0x5A, 0x61 to 0x7A or
// 0x81 to 0xFE): KS X 1001 in 0xA1 to 0xFE, the other Hangul syllables around it.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

#include <algorithm>

namespace veilpost {

namespace {

constexpr std::size_t kUhcColumns = 178;

std::uint32_t uhcCode(std::size_t row, std::size_t column) {
    const std::size_t trail = column < 26   ? 0x41 + column
                              : column < 52 ? 0x47 + column
                                            : 0x4D + column;
    return static_cast<std::uint32_t>((0x81 + row) << 8 | trail);
}

// The column of a trail byte, or kUhcColumns when it is none.
std::size_t uhcColumnOf(unsigned b) {
    if (b >= 0x41 && b <= 0x5A) return b - 0x41;
    if (b >= 0x61 && b <= 0x7A) return b - 0x47;
    if (b >= 0x81 && b <= 0xFE) return b - 0x4D;
    return kUhcColumns;
}

void listUhcCodes(CodeWriter& writer) {
    writer.addTable(TableId::Uhc, kUhcColumns, uhcCode);
}

class UhcCodec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t&) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 < 0x80) return one(1, b0);
        if (b0 == 0x80 || b0 == 0xC9 || b0 > 0xFD || in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        const std::size_t column = uhcColumnOf(b1);
        if (column == kUhcColumns) return fail();
        const auto swallowed = uhcSwallowedCodes();
        if (std::find(swallowed.begin(), swallowed.end(), b0 << 8 | b1) != swallowed.end())
            return fail(2);
        const char32_t c = m_table[(b0 - 0x81) * kUhcColumns + column];
        return c != 0 ? one(2, c) : fail();
    }

    bool write(char32_t c, std::uint32_t&, std::string& out) const override {
        return appendAsciiOrCode(out, c, m_writer.get());
    }

private:
    std::span<const char32_t> m_table = multiByteTable(TableId::Uhc);
    LazyCodeWriter m_writer{WriterId::Uhc, listUhcCodes};
};

} // namespace

const TableCodec& uhcCodec() {
    static const UhcCodec codec;
    return codec;
}

} // namespace veilpost
