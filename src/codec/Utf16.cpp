/*
 * Converts between UTF-16 bytes in either byte order and UTF-8 text. Both directions work unit by
 * unit through unitAt or appendUnit, which alone deal with byte order, and use surrogate pairs for
 * characters above U+FFFF. Decoding gives up at the first malformed unit, while encoding has an
 * output for every input.
 */
#include "codec/Utf16.h"

#include "codec/Utf8.h"

#include <cstdint>

namespace veilpost {

namespace {

// Reads two bytes, so at + 1 must lie inside the view; decodeUtf16 ensures this by refusing odd
// sizes first.
std::uint16_t unitAt(std::string_view bytes, std::size_t at, ByteOrder order) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return order == ByteOrder::BigEndian ? std::uint16_t(first << 8 | second)
                                         : std::uint16_t(second << 8 | first);
}

void appendUnit(std::string& out, std::uint16_t unit, ByteOrder order) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (order == ByteOrder::BigEndian) {
        out += high;
        out += low;
    } else {
        out += low;
        out += high;
    }
}

bool isHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<std::string> decodeUtf16(std::string_view bytes, ByteOrder order) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 4);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const std::uint32_t unit = unitAt(bytes, at, order);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (isHighSurrogate(unit)) {
            // The size is even, so a position below it has both bytes of its unit.
            if (at + 2 >= bytes.size()) return std::nullopt;
            const std::uint32_t next = unitAt(bytes, at + 2, order);
            if (!isLowSurrogate(next)) return std::nullopt;
            // Each half carries ten bits of the offset from 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, char32_t(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
            at += 2;
        } else if (isLowSurrogate(unit)) {
            return std::nullopt;
        } else {
            appendUtf8(out, char32_t(unit));
        }
    }
    return out;
}

std::string encodeUtf16(std::string_view text, ByteOrder order) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar ch = decodeUtf8At(text, at);
        // Length 1 at 0x80 or above marks a byte that decodeUtf8At read through Windows-1252.
        const bool wellFormed = static_cast<unsigned char>(text[at]) < 0x80 || ch.length > 1;
        at += ch.length;
        if (!wellFormed) {
            for (const char c : "&#" + std::to_string(std::uint32_t(ch.codePoint)) + ";")
                appendUnit(out, static_cast<unsigned char>(c), order);
        } else if (ch.codePoint >= 0x10000) {
            // The reverse of decodeUtf16's sum: U+1F600 leaves 0xF600, whose upper bits 0x3D give
            // D83D and whose lower ten bits 0x200 give DE00.
            const std::uint32_t offset = ch.codePoint - 0x10000;
            appendUnit(out, std::uint16_t(0xD800 + (offset >> 10)), order);
            appendUnit(out, std::uint16_t(0xDC00 + (offset & 0x3FF)), order);
        } else {
            // No surrogate can arrive here, because well-formed UTF-8 holds none.
            appendUnit(out, std::uint16_t(ch.codePoint), order);
        }
    }
    return out;
}

} // namespace veilpost
