#include "codec/MultiByteCharset.h"

#include "codec/Utf8.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veilpost {

namespace {

struct CharacterRange {
    char32_t first;
    char32_t last;
};

bool inAny(const std::vector<CharacterRange>& ranges, char32_t c) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const CharacterRange& r) { return c >= r.first && c <= r.last; });
}

// How an encoding of several bytes per character is converted by the system's converter, and
// where that converter's tables differ from what browsers read.
struct MultiByteTraits {
    const char* systemName;
    // A byte the converter rejects but browsers read as a character of its own (0: none).
    unsigned char extraByte = 0;
    char32_t extraByteCharacter = 0;
    // Whether that byte is also how that character is written (else it is only read).
    bool extraByteWritten = false;
    // Only characters written in at most this many bytes count as held (0: no limit).
    std::size_t longestHeld = 0;
    // Only ASCII counts as held: the converter decides where shift sequences go, so a new
    // character of another set could move bytes around it.
    bool asciiOnly = false;
    // The converter reads some bytes as C1 controls (U+0080 to U+009F) that browsers do not
    // read as any character.
    bool controlsMisread = true;
    // Characters the converter reads from bytes that browsers read as something else or not
    // at all: a page holding them cannot be read as browsers read it.
    std::vector<CharacterRange> misread{};
    // Characters the converter writes as bytes that browsers read as something else.
    std::vector<CharacterRange> notHeld{};
};

// An encoding converted by the system's converter or a stand-in for it that converts alike.
class MultiByteCharset final : public Charset {
public:
    MultiByteCharset(CharsetId id, MultiByteTraits traits, ByteConversionMaker conversions)
        : Charset(id), m_traits(std::move(traits)), m_conversions(conversions) {}

    std::optional<std::string> decode(std::string_view bytes) const override {
        const auto made = m_conversions("UTF-8", m_traits.systemName);
        ByteConversion& conversion = *made;
        if (!conversion.valid()) return std::nullopt;
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 2);
        std::string_view rest = bytes;
        std::size_t checked = 0;
        for (;;) {
            const bool complete = conversion.convert(rest, out);
            if (misreads(out, checked)) return std::nullopt;
            if (complete) break;
            if (m_traits.extraByte == 0 ||
                static_cast<unsigned char>(rest[0]) != m_traits.extraByte)
                return std::nullopt;
            appendUtf8(out, m_traits.extraByteCharacter);
            checked = out.size();
            rest.remove_prefix(1);
        }
        return out;
    }

    std::string encode(std::string_view text) const override {
        const auto made = m_conversions(m_traits.systemName, "UTF-8");
        ByteConversion& conversion = *made;
        std::string out;
        out.reserve(text.size() + text.size() / 2);
        if (!m_traits.extraByteWritten) {
            convertAll(conversion, text, out);
        } else {
            // The converter writes that character otherwise: write it here, between the
            // stretches the converter writes (such encodings keep no state between characters).
            std::string extra;
            appendUtf8(extra, m_traits.extraByteCharacter);
            std::string_view rest = text;
            for (std::size_t at = rest.find(extra); at != std::string_view::npos;
                 at = rest.find(extra)) {
                convertAll(conversion, rest.substr(0, at), out);
                out.push_back(static_cast<char>(m_traits.extraByte));
                rest.remove_prefix(at + extra.size());
            }
            convertAll(conversion, rest, out);
        }
        conversion.finish(out);
        return out;
    }

    bool canEncode(char32_t c) const override {
        if (c < 0x80) return true;
        if (m_traits.asciiOnly || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        const std::lock_guard<std::mutex> lock(m_cacheMutex);
        const auto cached = m_cache.find(c);
        if (cached != m_cache.end()) return cached->second;
        const bool held = holds(c);
        m_cache.emplace(c, held);
        return held;
    }

private:
    bool holds(char32_t c) const {
        if (inAny(m_traits.notHeld, c) || inAny(m_traits.misread, c)) return false;
        if (m_traits.controlsMisread && c >= 0x80 && c <= 0x9F && c != m_traits.extraByteCharacter)
            return false;
        if (m_traits.extraByteWritten && c == m_traits.extraByteCharacter) return true;
        std::string text;
        appendUtf8(text, c);
        const auto made = m_conversions(m_traits.systemName, "UTF-8");
        ByteConversion& conversion = *made;
        std::string bytes;
        std::string_view rest = text;
        if (!conversion.valid() || !conversion.convert(rest, bytes)) return false;
        conversion.finish(bytes);
        if (m_traits.longestHeld != 0 && bytes.size() > m_traits.longestHeld) return false;
        return decode(bytes) == text;
    }

    // Converts `text`, writing a character the converter cannot as a numeric reference.
    static void convertAll(ByteConversion& conversion, std::string_view text, std::string& out) {
        std::string_view rest = text;
        while (!conversion.convert(rest, out)) {
            const DecodedChar ch = decodeUtf8At(rest, 0);
            rest.remove_prefix(ch.length);
            std::string reference;
            appendCharacterReference(reference, ch.codePoint);
            std::string_view ascii = reference;
            conversion.convert(ascii, out);
        }
    }

    // Whether the text the converter gave from byte `from` of `out` on holds a character it
    // reads otherwise than browsers do. Moves `from` to the end of `out`.
    bool misreads(std::string_view out, std::size_t& from) const {
        std::size_t i = from;
        from = out.size();
        if (!m_traits.controlsMisread && m_traits.misread.empty()) return false;
        while (i < out.size()) {
            if (static_cast<unsigned char>(out[i]) < 0x80) {
                ++i;
                continue;
            }
            const DecodedChar ch = decodeUtf8At(out, i);
            i += ch.length;
            if (m_traits.controlsMisread && ch.codePoint <= 0x9F) return true;
            if (inAny(m_traits.misread, ch.codePoint)) return true;
        }
        return false;
    }

    MultiByteTraits m_traits;
    ByteConversionMaker m_conversions;
    mutable std::mutex m_cacheMutex;
    mutable std::unordered_map<char32_t, bool> m_cache;
};

// Where the system's GB18030 differs from browsers: 0xA3A0 (browsers: U+3000) and six
// characters outside the BMP that browsers read as private-use characters.
std::vector<CharacterRange> gb18030Misread() {
    return {{0xE5E5, 0xE5E5},   {0x20087, 0x20087}, {0x20089, 0x20089}, {0x200CC, 0x200CC},
            {0x215D7, 0x215D7}, {0x2298F, 0x2298F}, {0x241FE, 0x241FE}};
}

// Characters the system's Big5-HKSCS writes as bytes that browsers read as other characters,
// and the two accents it would join to the letter before them.
std::vector<CharacterRange> big5NotHeld() {
    return {{0x00A2, 0x00A3}, {0x00A5, 0x00A5}, {0x0304, 0x0304}, {0x030C, 0x030C},
            {0x2022, 0x2022}, {0x203E, 0x203E}, {0x223C, 0x223C}, {0x2609, 0x2609},
            {0x2641, 0x2641}, {0xFF0F, 0xFF0F}, {0xFF3C, 0xFF3C}, {0xFF64, 0xFF64}};
}

} // namespace

std::unique_ptr<Charset> makeEastAsianCharset(CharsetId id, ByteConversionMaker conversions) {
    const auto make = [&](MultiByteTraits traits) {
        return std::make_unique<MultiByteCharset>(id, std::move(traits), conversions);
    };
    using enum CharsetId;
    switch (id) {
    case Gbk: // read like gb18030, as browsers do; the euro sign is written as 0x80
        return make({.systemName = "GB18030",
                     .extraByte = 0x80,
                     .extraByteCharacter = 0x20AC,
                     .extraByteWritten = true,
                     .longestHeld = 2,
                     .controlsMisread = false,
                     .misread = gb18030Misread()});
    case Gb18030:
        return make({.systemName = "GB18030",
                     .extraByte = 0x80,
                     .extraByteCharacter = 0x20AC,
                     .controlsMisread = false,
                     .misread = gb18030Misread()});
    case Big5:
        return make({.systemName = "BIG5-HKSCS", .notHeld = big5NotHeld()});
    case EucJp: // the converter reads user-defined and IBM rows as private-use characters
        return make({.systemName = "EUC-JP-MS", .longestHeld = 2, .misread = {{0xE000, 0xF8FF}}});
    case Iso2022Jp:
        return make({.systemName = "ISO-2022-JP", .asciiOnly = true});
    case ShiftJis:
        return make({.systemName = "CP932",
                     .extraByte = 0x80,
                     .extraByteCharacter = 0x80,
                     .extraByteWritten = true});
    case EucKr:
        return make({.systemName = "CP949"});
    default:
        return nullptr;
    }
}

} // namespace veilpost
