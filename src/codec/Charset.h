#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veilpost {

// The encodings that browsers read web pages in (the Encoding Standard's list).
enum class CharsetId : std::uint8_t {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement, // labels browsers refuse to read: a page in one shows one replacement character
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

// The encoding that a charset label names ("latin1" and "us-ascii" name windows-1252,
// "x-sjis" names Shift_JIS), compared without regard to ASCII letter case and with leading
// and trailing blanks ignored; nothing for a label browsers do not know.
[[nodiscard]] std::optional<CharsetId> charsetForLabel(std::string_view label);

// The encoding's name as browsers give it: "UTF-8", "windows-1251", "Shift_JIS".
[[nodiscard]] std::string_view charsetName(CharsetId id);

// Appends the numeric character reference of `character` ("&#8364;"): what Charset::encode
// writes for a character the encoding has no bytes for.
void appendCharacterReference(std::string& out, char32_t character);

// Turns text (UTF-8) into one encoding's bytes and back. Every conversion is exact: what
// decode gives, encode writes back as the same bytes, or the caller is told it cannot.
// The objects are shared and safe to use from several threads at once.
class Charset {
public:
    virtual ~Charset() = default;

    // The converter of an encoding.
    [[nodiscard]] static const Charset& of(CharsetId id);

    [[nodiscard]] CharsetId id() const { return m_id; }
    [[nodiscard]] std::string_view name() const { return charsetName(m_id); }

    // The text of `bytes` (no byte-order mark is removed), or nothing when some bytes are no
    // character of this encoding: a browser would show U+FFFD there, so reading them is lossy.
    [[nodiscard]] virtual std::optional<std::string> decode(std::string_view bytes) const = 0;

    // The bytes of `text`. A character the encoding has no bytes for is written as the
    // numeric character reference "&#N;" (N its code point), which browsers read as that
    // character. The text decode gave is written back as the same bytes; for other characters
    // only canEncode promises that they read back as themselves.
    [[nodiscard]] virtual std::string encode(std::string_view text) const = 0;

    // True when `character` may be written into a page in this encoding as a new character:
    // at any place between two characters, its bytes read back (in browsers too) as itself,
    // and its neighbours' bytes stay as they are.
    [[nodiscard]] virtual bool canEncode(char32_t character) const = 0;

protected:
    explicit Charset(CharsetId id) : m_id(id) {}

private:
    CharsetId m_id;
};

// Which characters may be written into a page as plain characters.
class CharsetReach {
public:
    static const CharsetReach Ascii;       // ASCII only
    static const CharsetReach Windows1252; // the characters of Windows-1252
    static const CharsetReach Unicode;     // every character

    // The characters `charset` holds (Charset::canEncode).
    [[nodiscard]] static CharsetReach of(const Charset& charset) {
        return CharsetReach(Kind::Charset, &charset);
    }

    // ASCII and the Windows-1252 characters whose byte is never part of well-formed UTF-8
    // ("À", "Á", "õ" to "ÿ"): written into bytes that are not UTF-8, they keep them so.
    static const CharsetReach Windows1252NeverUtf8;

    [[nodiscard]] bool holds(char32_t character) const;

    friend bool operator==(const CharsetReach&, const CharsetReach&) = default;

private:
    enum class Kind { Ascii, Windows1252, Unicode, Charset, Windows1252NeverUtf8 };
    constexpr CharsetReach(Kind kind, const Charset* charset) : m_kind(kind), m_charset(charset) {}

    Kind m_kind;
    const Charset* m_charset;
};

} // namespace veilpost
