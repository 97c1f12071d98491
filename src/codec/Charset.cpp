/*
 * Converts page bytes to UTF-8 text and back for each encoding in CharsetId, and answers which
 * characters an encoding can hold. Charset::of is the way in: it builds a converter through
 * makeCharset on the first request for its id, keeps it, and hands out the same object from then
 * on. Encodings of one byte per character share one class driven by a table of 128 characters, the
 * East Asian ones come from makeEastAsianCharset, and the rest have small classes of their own.
 * CharsetReach::holds sits on top and puts its question to a fixed range or to one of these
 * converters.
 */
#include "codec/Charset.h"

#include "codec/MultiByteCharset.h"
#include "codec/SingleByteTables.h"
#include "codec/Utf16.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"

#if defined(__EMSCRIPTEN__)
#include "codec/TableConversion.h"
#else
#include "codec/Iconv.h"
#endif

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace veilpost {

namespace {

// Counts the enumerators by the last one, so XUserDefined has to stay last in CharsetId: an id
// placed after it would index past the arrays in Charset::of.
constexpr std::size_t kCharsetCount = static_cast<std::size_t>(CharsetId::XUserDefined) + 1;

// Walks UTF-8 text character by character, whatever bytes it holds.
template <class Step> void forEachCharacter(std::string_view text, Step step) {
    // ASCII takes the short way without decoding. For any other byte, `i` moves on by the length
    // decodeUtf8At reports, so the loop ends only if that length is at least 1, for malformed
    // bytes too.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            step(char32_t(byte), text.substr(i, 1));
            ++i;
            continue;
        }
        const DecodedChar ch = decodeUtf8At(text, i);
        step(ch.codePoint, text.substr(i, ch.length));
        i += ch.length;
    }
}

class Utf8Charset final : public Charset {
public:
    Utf8Charset() : Charset(CharsetId::Utf8) {}
    std::optional<std::string> decode(std::string_view bytes) const override {
        // The text is UTF-8 already, so decoding is only a check: valid bytes are copied
        // unchanged, which is why encode can copy them back.
        if (!isValidUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    std::string encode(std::string_view text) const override { return std::string(text); }
    bool canEncode(char32_t c) const override {
        // Surrogates (0xD800 to 0xDFFF) are code points but not characters, and well-formed UTF-8
        // has no bytes for them.
        return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    }
};

class Utf16Charset final : public Charset {
public:
    Utf16Charset(CharsetId id, ByteOrder order) : Charset(id), m_order(order) {}
    std::optional<std::string> decode(std::string_view bytes) const override {
        return decodeUtf16(bytes, m_order);
    }
    std::string encode(std::string_view text) const override { return encodeUtf16(text, m_order); }
    bool canEncode(char32_t c) const override {
        return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    }

private:
    ByteOrder m_order;
};

// The project's own table: it gives every byte a character, so any page reads and writes back
// byte for byte.
class Windows1252Charset final : public Charset {
public:
    Windows1252Charset() : Charset(CharsetId::Windows1252) {}
    std::optional<std::string> decode(std::string_view bytes) const override {
        return decodeWindows1252(bytes);
    }
    std::string encode(std::string_view text) const override { return encodeWindows1252(text); }
    bool canEncode(char32_t c) const override { return unicodeToWindows1252(c).has_value(); }
};

// Labels browsers refuse to read: a page in such an encoding shows as one U+FFFD.
class ReplacementCharset final : public Charset {
public:
    ReplacementCharset() : Charset(CharsetId::Replacement) {}
    std::optional<std::string> decode(std::string_view bytes) const override {
        // Empty input is the one page that decodes, to empty text; a single byte of content makes
        // it fail.
        if (!bytes.empty()) return std::nullopt;
        return std::string();
    }
    std::string encode(std::string_view text) const override {
        std::string out;
        // Even ASCII goes out as a reference here, so "A" becomes "&#65;". This matches canEncode,
        // which refuses every character.
        forEachCharacter(text,
                         [&](char32_t c, std::string_view) { appendCharacterReference(out, c); });
        return out;
    }
    bool canEncode(char32_t) const override { return false; }
};

// An encoding of one byte per character: ASCII below 0x80, a table above.
class SingleByteCharset final : public Charset {
public:
    // `high` holds the characters of bytes 0x80 to 0xFF, 0 where a byte has none.
    SingleByteCharset(CharsetId id, const std::array<char32_t, 128>& high)
        : Charset(id), m_high(high) {
        // Inverts the table for encode. Bytes without a character are left out, or 0 would be
        // listed as a character with a byte. Each character should stand in the table once: with
        // two bytes for it, byteOf finds the lower, and the higher would not be written back as it
        // was read.
        for (std::size_t i = 0; i < m_high.size(); ++i)
            if (m_high[i] != 0)
                m_reverse.emplace_back(m_high[i], static_cast<std::uint8_t>(0x80 + i));
        // byteOf searches by halving, which needs this order: by character, then by byte.
        std::sort(m_reverse.begin(), m_reverse.end());
    }

    std::optional<std::string> decode(std::string_view bytes) const override {
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 4);
        for (char b : bytes) {
            const auto byte = static_cast<unsigned char>(b);
            if (byte < 0x80) {
                out.push_back(b);
                continue;
            }
            const char32_t c = m_high[byte - 0x80];
            // One byte without a character fails the whole text; what was decoded before it is
            // dropped.
            if (c == 0) return std::nullopt;
            appendUtf8(out, c);
        }
        return out;
    }

    std::string encode(std::string_view text) const override {
        std::string out;
        out.reserve(text.size());
        forEachCharacter(text, [&](char32_t c, std::string_view) {
            // ASCII has to be handled before the lookup, since m_reverse holds only characters of
            // bytes 0x80 and up. A character found in neither place becomes a reference, so encode
            // itself never fails.
            if (c < 0x80)
                out.push_back(static_cast<char>(c));
            else if (const auto byte = byteOf(c))
                out.push_back(static_cast<char>(*byte));
            else
                appendCharacterReference(out, c);
        });
        return out;
    }

    bool canEncode(char32_t c) const override { return c < 0x80 || byteOf(c).has_value(); }

private:
    std::optional<std::uint8_t> byteOf(char32_t c) const {
        // The pair (c, 0) sorts before every real entry of `c`, whose bytes start at 0x80, so the
        // search lands on the first of them. Without one it lands on a greater character or the
        // end, which the next check tells apart.
        const auto it = std::lower_bound(m_reverse.begin(), m_reverse.end(),
                                         std::pair<char32_t, std::uint8_t>(c, 0));
        if (it == m_reverse.end() || it->first != c) return std::nullopt;
        return it->second;
    }

    std::array<char32_t, 128> m_high;
    std::vector<std::pair<char32_t, std::uint8_t>> m_reverse;
};

// A single-byte table as the system's converter reads it, then put right where its table
// differs from what browsers read: ASCII below 0x80 always, the C1 controls in the gaps of
// 0x80 to 0x9F, and a few characters of their own (`fixes`: byte, character).
std::array<char32_t, 128> singleByteTable(const char* systemName,
                                          std::initializer_list<std::pair<int, char32_t>> fixes) {
    std::array<char32_t, 128> high{};
    const StoredSingleByteTable& stored = storedSingleByteTable(systemName);
    std::copy(stored.high.begin(), stored.high.end(), high.begin());
    // Fills gaps only, so a character the stored table has stays: an empty 0x81 becomes U+0081.
    // Gaps from 0xA0 up remain 0 and make decode fail.
    for (int byte = 0x80; byte <= 0x9F; ++byte)
        if (high[byte - 0x80] == 0) high[byte - 0x80] = char32_t(byte);
    // Comes last so that a fix replaces whatever is there, be it from the stored table or a C1
    // control. The byte must be 0x80 to 0xFF, as it is not checked: 0xAE goes to index 0x2E.
    for (const auto& [byte, character] : fixes)
        high[byte - 0x80] = character;
    return high;
}

std::unique_ptr<Charset>
makeSingleByte(CharsetId id, const char* systemName,
               std::initializer_list<std::pair<int, char32_t>> fixes = {}) {
    return std::make_unique<SingleByteCharset>(id, singleByteTable(systemName, fixes));
}

std::unique_ptr<Charset> makeXUserDefined() {
    std::array<char32_t, 128> high{};
    // Maps the upper half to private-use characters in one run: byte 0x80 gives U+F780 and 0xFF
    // gives U+F7FF. No byte is left without a character, so decode cannot fail with this table.
    for (std::size_t i = 0; i < high.size(); ++i)
        high[i] = char32_t(0xF780 + i);
    return std::make_unique<SingleByteCharset>(CharsetId::XUserDefined, high);
}

#if defined(__EMSCRIPTEN__)
// This C library's converters read otherwise than glibc's, which the program reads as.
constexpr ByteConversionMaker kEastAsianConversions = makeTableConversion;
#else
constexpr ByteConversionMaker kEastAsianConversions = makeIconvConversion;
#endif

// Builds a new converter at each call; Charset::of is what keeps it to one per id.
std::unique_ptr<Charset> makeCharset(CharsetId id) {
    using enum CharsetId;
    switch (id) {
    case Utf8:
        return std::make_unique<Utf8Charset>();
    case Windows1252:
        return std::make_unique<Windows1252Charset>();
    case Replacement:
        return std::make_unique<ReplacementCharset>();
    case XUserDefined:
        return makeXUserDefined();
    case Ibm866:
        return makeSingleByte(id, "IBM866");
    case Iso8859_2:
        return makeSingleByte(id, "ISO-8859-2");
    case Iso8859_3:
        return makeSingleByte(id, "ISO-8859-3");
    case Iso8859_4:
        return makeSingleByte(id, "ISO-8859-4");
    case Iso8859_5:
        return makeSingleByte(id, "ISO-8859-5");
    case Iso8859_6:
        return makeSingleByte(id, "ISO-8859-6");
    case Iso8859_7:
        return makeSingleByte(id, "ISO-8859-7");
    case Iso8859_8:
    // Both ids read through the same table; `id` is passed on so that each object still reports
    // its own name.
    case Iso8859_8I:
        return makeSingleByte(id, "ISO-8859-8");
    case Iso8859_10:
        return makeSingleByte(id, "ISO-8859-10");
    case Iso8859_13:
        return makeSingleByte(id, "ISO-8859-13");
    case Iso8859_14:
        return makeSingleByte(id, "ISO-8859-14");
    case Iso8859_15:
        return makeSingleByte(id, "ISO-8859-15");
    case Iso8859_16:
        return makeSingleByte(id, "ISO-8859-16");
    case Koi8R:
        return makeSingleByte(id, "KOI8-R");
    case Koi8U: // browsers read KOI8-U with the two Belarusian letters of KOI8-RU
        return makeSingleByte(id, "KOI8-U", {{0xAE, 0x045E}, {0xBE, 0x040E}});
    case Macintosh:
        return makeSingleByte(id, "MACINTOSH", {{0xC6, 0x2206}, {0xF0, 0xF8FF}});
    case Windows874:
        return makeSingleByte(id, "CP874");
    case Windows1250:
        return makeSingleByte(id, "CP1250");
    case Windows1251:
        return makeSingleByte(id, "CP1251");
    case Windows1253:
        return makeSingleByte(id, "CP1253");
    case Windows1254:
        return makeSingleByte(id, "CP1254");
    case Windows1255:
        return makeSingleByte(id, "CP1255", {{0xCA, 0x05BA}});
    case Windows1256:
        return makeSingleByte(id, "CP1256");
    case Windows1257:
        return makeSingleByte(id, "CP1257");
    case Windows1258:
        return makeSingleByte(id, "CP1258");
    case XMacCyrillic:
        return makeSingleByte(id, "MAC-CYRILLIC", {{0xFF, 0x20AC}});
    case Gbk:
    case Gb18030:
    case Big5:
    case EucJp:
    case Iso2022Jp:
    case ShiftJis:
    case EucKr:
        return makeEastAsianCharset(id, kEastAsianConversions);
    case Utf16Be:
        return std::make_unique<Utf16Charset>(id, ByteOrder::BigEndian);
    case Utf16Le:
        return std::make_unique<Utf16Charset>(id, ByteOrder::LittleEndian);
    }
    // Each enumerator returns from the switch, so this is reached only by a value outside the
    // enumeration.
    return std::make_unique<ReplacementCharset>();
}

} // namespace

void appendCharacterReference(std::string& out, char32_t character) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(character));
    out += ';';
}

const Charset& Charset::of(CharsetId id) {
    // One flag for each id, so making one converter does not hold up threads that ask for another.
    // If makeCharset throws, the flag stays unset and the next call tries again.
    static std::array<std::once_flag, kCharsetCount> made;
    static std::array<std::unique_ptr<Charset>, kCharsetCount> charsets;
    const auto index = static_cast<std::size_t>(id);
    std::call_once(made[index], [&] { charsets[index] = makeCharset(id); });
    // The reference stays valid until the program's statics are destroyed, so callers such as
    // CharsetReach can keep a pointer to it.
    return *charsets[index];
}

} // namespace veilpost

namespace veilpost {

// These four carry no converter, because holds follows the pointer only for Kind::Charset. Their
// constructor is constexpr, so they are set before any code runs and other static initialisers can
// use them.
const CharsetReach CharsetReach::Ascii(Kind::Ascii, nullptr);
const CharsetReach CharsetReach::Windows1252(Kind::Windows1252, nullptr);
const CharsetReach CharsetReach::Unicode(Kind::Unicode, nullptr);
const CharsetReach CharsetReach::Windows1252NeverUtf8(Kind::Windows1252NeverUtf8, nullptr);

bool CharsetReach::holds(char32_t c) const {
    // ASCII is accepted before the kind is looked at, so a Charset reach says yes to it even where
    // the converter's canEncode would say no, as the replacement encoding's does.
    if (c < 0x80) return true;
    switch (m_kind) {
    case Kind::Ascii:
        return false;
    case Kind::Windows1252:
        return unicodeToWindows1252(c).has_value();
    case Kind::Unicode:
        return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    case Kind::Charset:
        return m_charset->canEncode(c);
    case Kind::Windows1252NeverUtf8: {
        const auto byte = unicodeToWindows1252(c);
        // "õ" is byte 0xF5 and passes; "é" is 0xE9, which can begin a UTF-8 sequence, and is
        // refused. A character with no Windows-1252 byte is refused as well.
        return byte && (*byte == 0xC0 || *byte == 0xC1 || *byte >= 0xF5);
    }
    }
    return false;
}

} // namespace veilpost
