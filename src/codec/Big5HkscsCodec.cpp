// Big5-HKSCS as glibc reads and writes it: ASCII, 0x80 alone, and two-byte codes (lead 0x87 to
// 0xFE, then 0x40 to 0x7E or 0xA1 to 0xFE). Four codes read as a letter and an accent; the
// writer holds such a letter back until the next character shows whether the two join.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

#include <algorithm>

namespace veilpost {

namespace {

constexpr std::size_t kBig5Columns = 157;

std::uint32_t big5Code(std::size_t row, std::size_t column) {
    const auto trail = static_cast<std::uint32_t>(column < 0x3F ? 0x40 + column : 0x62 + column);
    return static_cast<std::uint32_t>(0x87 + row) << 8 | trail;
}

void listBig5HkscsCodes(CodeWriter& writer) {
    writer.add(0x80, 0x80);
    writer.addTable(TableId::Big5Hkscs, kBig5Columns, big5Code);
}

bool startsBig5Pair(char32_t c) {
    const auto pairs = big5HkscsPairs();
    return std::any_of(pairs.begin(), pairs.end(), [c](const CodePair& p) { return p.first == c; });
}

class Big5HkscsCodec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t&) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 <= 0x80) return one(1, b0);
        if (b0 == 0xFF || in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        if (b0 < 0x87 || b1 < 0x40 || (b1 > 0x7E && b1 < 0xA1) || b1 == 0xFF) return fail();
        const auto code = static_cast<std::uint16_t>(b0 << 8 | b1);
        for (const CodePair& pair : big5HkscsPairs())
            if (pair.code == code) return {true, 2, 2, {pair.first, pair.second}};
        const char32_t c =
            m_table[(b0 - 0x87) * kBig5Columns + (b1 < 0x7F ? b1 - 0x40 : b1 - 0x62)];
        return c != 0 ? one(2, c) : fail();
    }

    // `state` holds a letter written but not yet put out.
    bool write(char32_t c, std::uint32_t& state, std::string& out) const override {
        if (state != 0) {
            const char32_t held = state;
            state = 0;
            for (const CodePair& pair : big5HkscsPairs()) {
                if (pair.first == held && pair.second == c) {
                    appendCode(out, pair.code);
                    return true;
                }
            }
            appendCode(out, m_writer.get().find(held));
        }
        if (startsBig5Pair(c)) {
            state = c;
            return true;
        }
        return appendAsciiOrCode(out, c, m_writer.get());
    }

    void endWriting(std::uint32_t& state, std::string& out) const override {
        if (state != 0) appendCode(out, m_writer.get().find(state));
        state = 0;
    }

private:
    std::span<const char32_t> m_table = multiByteTable(TableId::Big5Hkscs);
    LazyCodeWriter m_writer{WriterId::Big5Hkscs, listBig5HkscsCodes};
};

} // namespace

const TableCodec& big5HkscsCodec() {
    static const Big5HkscsCodec codec;
    return codec;
}

} // namespace veilpost
