#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veilpost {

// One East Asian multibyte encoding, read and written one character at a time exactly as
// glibc's iconv does it, on the stored tables (MultiByteTables). `state` is the shift state
// of one conversion, 0 at its start. The objects are shared between threads.
class TableCodec {
public:
    struct Reading {
        bool ok;
        // Bytes read: those of the characters; when not ok, 0, or the bytes glibc passes
        // over before it stops.
        std::uint8_t length;
        std::uint8_t count; // characters read, 0 for an escape sequence
        char32_t characters[2];
    };

    static constexpr Reading fail(std::uint8_t passedOver = 0) {
        return {false, passedOver, 0, {}};
    }
    static constexpr Reading one(std::uint8_t length, char32_t c) {
        return {true, length, 1, {c, 0}};
    }

    virtual ~TableCodec() = default;

    // The character at the start of `in` (not empty). A code cut off by the end of `in` fails:
    // the caller gives the whole text at once.
    [[nodiscard]] virtual Reading read(std::string_view in, std::uint32_t& state) const = 0;

    // Appends the bytes of `c`; false when the encoding has none (the caller stops there).
    virtual bool write(char32_t c, std::uint32_t& state, std::string& out) const = 0;

    // Appends what ends the text in the initial shift state, and returns to it.
    virtual void endWriting(std::uint32_t& state, std::string& out) const {
        (void)out;
        state = 0;
    }

    // Whether glibc passes over the tag characters (U+E0000 to U+E007F) it cannot write
    // instead of stopping at them.
    [[nodiscard]] virtual bool dropsTags() const { return true; }
};

// The codec of glibc's name of an encoding ("GB18030", "BIG5-HKSCS", "EUC-JP-MS",
// "ISO-2022-JP", "CP932", "CP949"); nullptr for any other name.
[[nodiscard]] const TableCodec* tableCodec(std::string_view systemName);

[[nodiscard]] const TableCodec& gb18030Codec();
[[nodiscard]] const TableCodec& big5HkscsCodec();
[[nodiscard]] const TableCodec& eucJpMsCodec();
[[nodiscard]] const TableCodec& iso2022JpCodec();
[[nodiscard]] const TableCodec& cp932Codec();
[[nodiscard]] const TableCodec& uhcCodec();

} // namespace veilpost
