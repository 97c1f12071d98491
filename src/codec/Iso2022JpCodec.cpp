// ISO-2022-JP as glibc reads and writes it: seven bits, switched by escape sequences between
// ASCII (ESC ( B), JIS X 0201 Roman (ESC ( J) and JIS X 0208 (ESC $ @ or ESC $ B) in two bytes.
// Any other escape is read as the control character ESC; controls, space and DEL read as
// themselves in every set. The writer stays in a set while it can, and ends in ASCII.
#include "codec/CodeWriter.h"
#include "codec/MultiByteTables.h"
#include "codec/TableCodec.h"

namespace veilpost {

namespace {

// The shift states: the set that bytes 0x21 to 0x7E stand for.
enum class JisSet : std::uint32_t { Ascii, Roman, Jis0208, None };

constexpr char kIsoEscape = '\x1B';

void listIso2022JpCodes(CodeWriter& writer) {
    writer.addTable(TableId::Jis0208, 94, [](std::size_t row, std::size_t column) {
        return static_cast<std::uint32_t>((0x21 + row) << 8 | (0x21 + column));
    });
}

// The byte of `c` in JIS X 0201 Roman, 0 when it has none there.
unsigned jisRomanByte(char32_t c) {
    if (c == 0xA5) return 0x5C;
    if (c == 0x203E) return 0x7E;
    return c < 0x80 && c != 0x5C && c != 0x7E ? unsigned(c) : 0;
}

void switchJisSet(JisSet set, std::uint32_t& state, std::string& out) {
    if (JisSet(state) == set) return;
    out.push_back(kIsoEscape);
    out.append(set == JisSet::Ascii ? "(B" : set == JisSet::Roman ? "(J" : "$B");
    state = std::uint32_t(set);
}

class Iso2022JpCodec final : public TableCodec {
public:
    Reading read(std::string_view in, std::uint32_t& state) const override {
        const auto b0 = static_cast<unsigned char>(in[0]);
        if (b0 == 0x1B) {
            // glibc wants two bytes after every ESC before it reads on.
            if (in.size() < 3) return fail();
            const std::string_view escape = in.substr(1, 2);
            const JisSet set = escape == "(B"                     ? JisSet::Ascii
                               : escape == "(J"                   ? JisSet::Roman
                               : escape == "$@" || escape == "$B" ? JisSet::Jis0208
                                                                  : JisSet::None;
            if (set != JisSet::None) {
                state = std::uint32_t(set);
                return {true, 3, 0, {}};
            }
        }
        if (b0 >= 0x80) return fail();
        const auto set = JisSet(state);
        if (set == JisSet::Ascii || b0 < 0x21 || b0 == 0x7F) return one(1, b0);
        if (set == JisSet::Roman) return one(1, b0 == 0x5C ? 0xA5 : b0 == 0x7E ? 0x203E : b0);
        if (in.size() < 2) return fail();
        const auto b1 = static_cast<unsigned char>(in[1]);
        if (b1 < 0x21 || b1 > 0x7E) return fail();
        const char32_t c = m_table[(b0 - 0x21) * 94 + (b1 - 0x21)];
        return c != 0 ? one(2, c) : fail();
    }

    bool write(char32_t c, std::uint32_t& state, std::string& out) const override {
        if (JisSet(state) == JisSet::Roman) {
            // Roman keeps only the letters it writes as themselves (no controls, no space).
            const unsigned byte = jisRomanByte(c);
            if (byte > 0x20 && byte < 0x7F) {
                out.push_back(static_cast<char>(byte));
                return true;
            }
        }
        if (c < 0x80) {
            switchJisSet(JisSet::Ascii, state, out);
            out.push_back(static_cast<char>(c));
            return true;
        }
        if (c == 0xA5 || c == 0x203E) {
            switchJisSet(JisSet::Roman, state, out);
            out.push_back(static_cast<char>(jisRomanByte(c)));
            return true;
        }
        const std::uint32_t code = m_writer.get().find(c);
        if (code == 0) return false;
        switchJisSet(JisSet::Jis0208, state, out);
        appendCode(out, code);
        return true;
    }

    void endWriting(std::uint32_t& state, std::string& out) const override {
        switchJisSet(JisSet::Ascii, state, out);
    }

    bool dropsTags() const override { return false; }

private:
    std::span<const char32_t> m_table = multiByteTable(TableId::Jis0208);
    LazyCodeWriter m_writer{WriterId::Iso2022Jp, listIso2022JpCodes};
};

} // namespace

const TableCodec& iso2022JpCodec() {
    static const Iso2022JpCodec codec;
    return codec;
}

} // namespace veilpost
