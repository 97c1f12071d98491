/*
 * Maps between Windows-1252 bytes and Unicode, for single characters and for whole texts. One
 * table of 32 characters serves both directions, by index one way and by search the other; the
 * remaining bytes equal their code points. The string functions apply these mappings character by
 * character, with UTF-8 on the text side.
 */
#include "codec/Windows1252.h"

#include "codec/Utf8.h"

#include <array>

namespace veilpost {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t windows1252ToUnicode(std::uint8_t byte) {
    // Byte 0x80 takes entry 0, U+20AC, while 0xE9 lies outside the table and is U+00E9 itself.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<std::uint8_t> unicodeToWindows1252(char32_t cp) {
    // U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is not and
    // gives nothing.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

std::uint32_t characterCode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return cp;
    // U+20AC gives 128 here, not 8364.
    if (auto byte = unicodeToWindows1252(cp)) return *byte;
    return cp;
}

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, windows1252ToUnicode(b));
    }
    return out;
}

std::string encodeWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(text[i++]);
            continue;
        }
        // A byte outside well-formed UTF-8 decodes to its Windows-1252 character, so the lookup
        // below gives the same byte back.
        const DecodedChar ch = decodeUtf8At(text, i);
        i += ch.length;
        if (auto byte = unicodeToWindows1252(ch.codePoint))
            out.push_back(static_cast<char>(*byte));
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(ch.codePoint)) + ";";
    }
    return out;
}

} // namespace veilpost
