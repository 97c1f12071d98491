#include "codec/Encoder.h"

#include "codec/LargeBuffer.h"
#include "codec/ReferenceNumber.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"

#include <array>
#include <cstring>

namespace veilpost {

namespace {

// One ready-made reference, padded to eight bytes so that it can be copied in one move.
struct PackedReference {
    char bytes[8];
    std::uint8_t length;
};

using ReferenceTable = std::array<PackedReference, 256>;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes "&#<code>;" or "&#x<CODE>;" to `out` and returns its length (at most 12).
std::size_t formatReference(char* out, std::uint32_t code, bool hex) {
    char digits[8];
    std::size_t n = 0;
    if (hex) {
        do {
            digits[n++] = kHexDigits[code & 0xF];
            code >>= 4;
        } while (code);
    } else {
        do {
            digits[n++] = char('0' + code % 10);
            code /= 10;
        } while (code);
    }
    std::size_t len = 0;
    out[len++] = '&';
    out[len++] = '#';
    if (hex) out[len++] = 'x';
    while (n)
        out[len++] = digits[--n];
    out[len++] = ';';
    return len;
}

ReferenceTable makeTable(bool hex) {
    ReferenceTable table{};
    for (std::uint32_t code = 0; code < 256; ++code) {
        char buffer[16];
        const std::size_t len = formatReference(buffer, code, hex);
        std::memcpy(table[code].bytes, buffer, len);
        table[code].length = static_cast<std::uint8_t>(len);
    }
    return table;
}

// [0]: decimal, [1]: hexadecimal, so that Mixed picks a form without a branch.
const std::array<ReferenceTable, 2> kReferences = {makeTable(false), makeTable(true)};

bool chooseHex(ScrambleMethod method, ScrambleRandom& random) {
    switch (method) {
    case ScrambleMethod::Decimal:
        return false;
    case ScrambleMethod::Hexadecimal:
        return true;
    case ScrambleMethod::Mixed:
        break;
    }
    return random.nextBit();
}

// The UTF-8 form of the Windows-1252 character of every code 0 to 255.
struct CodePageChar {
    char bytes[4];
    std::uint8_t length;
};

std::array<CodePageChar, 256> makeCodePageChars() {
    std::array<CodePageChar, 256> chars{};
    for (int code = 0; code < 256; ++code) {
        std::string utf8;
        appendUtf8(utf8, windows1252ToUnicode(static_cast<std::uint8_t>(code)));
        std::memcpy(chars[code].bytes, utf8.data(), utf8.size());
        chars[code].length = static_cast<std::uint8_t>(utf8.size());
    }
    return chars;
}

const std::array<CodePageChar, 256> kCodePageChars = makeCodePageChars();

// Writes the character of `code` (0 to 255) and returns the position after it; writes four
// bytes, so the buffer needs three bytes of slack.
char* putCodePageChar(char* out, unsigned code) {
    const CodePageChar& c = kCodePageChars[code];
    std::memcpy(out, c.bytes, 4);
    return out + c.length;
}

// Value of a byte as a digit of base 16 (decimal digits have the same value), or 0xFF.
constexpr std::array<std::uint8_t, 256> makeDigitValues() {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return values;
}

constexpr std::array<std::uint8_t, 256> kDigitValues = makeDigitValues();

// The commonest pieces, "&#" with one to three decimal digits or "&#x" with one or two
// hexadecimal ones, then ";", read without a loop: their value and length, or false. `p` has
// at least six bytes.
bool readShortReference(const char* p, unsigned& value, unsigned& length) {
    const auto at = [p](int i) { return static_cast<unsigned char>(p[i]); };
    if (at(0) != '&' || at(1) != '#') return false;
    if (at(2) == 'x') {
        const unsigned high = kDigitValues[at(3)], low = kDigitValues[at(4)];
        if (high > 15) return false;
        if (low <= 15 && at(5) == ';') {
            value = high * 16 + low;
            length = 6;
            return true;
        }
        value = high;
        length = 5;
        return at(4) == ';';
    }
    const unsigned d1 = at(2) - '0', d2 = at(3) - '0', d3 = at(4) - '0';
    if (d1 > 9) return false;
    if (d2 > 9) {
        value = d1;
        length = 4;
        return at(3) == ';';
    }
    if (d3 > 9) {
        value = d1 * 10 + d2;
        length = 5;
        return at(4) == ';';
    }
    value = d1 * 100 + d2 * 10 + d3;
    length = 6;
    return at(5) == ';';
}

} // namespace

std::vector<std::string> SplitChars(std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const DecodedChar c = decodeUtf8At(text, i);
        chars.emplace_back(text.substr(i, c.length));
        i += c.length;
    }
    return chars;
}

std::string EncodeChar(std::string_view character, ScrambleMethod method, ScrambleRandom& random) {
    if (character.empty()) return {};
    const std::uint32_t code = characterCode(decodeUtf8At(character, 0).codePoint);
    char buffer[16];
    const std::size_t len = formatReference(buffer, code, chooseHex(method, random));
    return std::string(buffer + 2, len - 3); // without "&#" and ";"
}

namespace {

// Walks `text` character by character, tossing the coin for each as the scramble does, and
// calls visit(hex, code) with the code the character's reference gives (Windows-1252 where it
// has the character, else Unicode).
template <ScrambleMethod Method, class Visit>
void forEachToss(std::string_view text, ScrambleRandom& random, Visit&& visit) {
    if (text.empty()) return; // takes no bits, so gives none back
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    // The coin's bits in registers: the visits' stores through a char pointer may alias
    // anything in memory.
    std::uint64_t bits = 0;
    int bitsLeft = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned hex;
        if constexpr (Method == ScrambleMethod::Mixed) {
            if (bitsLeft == 0) bits = random.takeBits(bitsLeft);
            hex = static_cast<unsigned>(bits & 1u);
            bits >>= 1;
            --bitsLeft;
        } else {
            hex = Method == ScrambleMethod::Hexadecimal;
        }
        if (in[i] < 0x80) {
            visit(hex, std::uint32_t{in[i++]});
            continue;
        }
        const DecodedChar c = decodeUtf8At(text, i);
        i += c.length;
        visit(hex, characterCode(c.codePoint));
    }
    if constexpr (Method == ScrambleMethod::Mixed) random.giveBackBits(bits, bitsLeft);
}

template <ScrambleMethod Method>
char* scrambleInto(char* o, std::string_view text, ScrambleRandom& random) {
    forEachToss<Method>(text, random, [&o](unsigned hex, std::uint32_t code) {
        if (code < 256) {
            const PackedReference& ref = kReferences[hex][code];
            std::memcpy(o, ref.bytes, 8);
            o += ref.length;
        } else {
            o += formatReference(o, code, hex);
        }
    });
    return o;
}

template <ScrambleMethod Method>
std::size_t lengthOfScrambled(std::string_view text, ScrambleRandom& random) {
    std::size_t length = 0;
    forEachToss<Method>(text, random, [&length](unsigned hex, std::uint32_t code) {
        if (code < 256) {
            length += kReferences[hex][code].length;
        } else {
            char buffer[16];
            length += formatReference(buffer, code, hex);
        }
    });
    return length;
}

} // namespace

std::size_t scrambledLength(std::string_view text, ScrambleMethod method, ScrambleRandom& random) {
    switch (method) {
    case ScrambleMethod::Decimal:
        return lengthOfScrambled<ScrambleMethod::Decimal>(text, random);
    case ScrambleMethod::Hexadecimal:
        return lengthOfScrambled<ScrambleMethod::Hexadecimal>(text, random);
    case ScrambleMethod::Mixed:
        break;
    }
    return lengthOfScrambled<ScrambleMethod::Mixed>(text, random);
}

std::size_t scrambledSizeBound(std::size_t size) {
    // A reference takes at most six bytes per input byte; the eight-byte stores need slack.
    return size * 6 + 16;
}

char* scrambleTo(char* out, std::string_view text, ScrambleMethod method, ScrambleRandom& random) {
    switch (method) {
    case ScrambleMethod::Decimal:
        return scrambleInto<ScrambleMethod::Decimal>(out, text, random);
    case ScrambleMethod::Hexadecimal:
        return scrambleInto<ScrambleMethod::Hexadecimal>(out, text, random);
    case ScrambleMethod::Mixed:
        break;
    }
    return scrambleInto<ScrambleMethod::Mixed>(out, text, random);
}

void appendScrambled(std::string& out, std::string_view text, ScrambleMethod method,
                     ScrambleRandom& random) {
    const std::size_t before = out.size();
    resizeForOverwrite(out, before + scrambledSizeBound(text.size()));
    char* const end = scrambleTo(out.data() + before, text, method, random);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string ScrambleString(std::string_view text, ScrambleMethod method, ScrambleRandom& random) {
    std::string out;
    appendScrambled(out, text, method, random);
    return out;
}

std::size_t scrambleDraws(std::string_view text, ScrambleMethod method) {
    if (method != ScrambleMethod::Mixed) return 0;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters)
        i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : decodeUtf8At(text, i).length;
    return characters;
}

std::size_t descrambledSizeBound(std::size_t size) {
    // Every piece that gives a character takes at least four bytes per three it writes
    // ("128;" gives the three bytes of the euro sign), short ones fewer.
    return size - size / 4 + 16;
}

char* descrambleTo(char* o, std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        unsigned shortValue, shortLength;
        if (end - p >= 6 && readShortReference(p, shortValue, shortLength)) {
            if (shortValue <= 255) o = putCodePageChar(o, shortValue);
            p += shortLength;
            continue;
        }
        // Fast path: the piece is exactly "&#digits" or "&#xhex" followed by ";".
        if (end - p >= 4 && p[0] == '&' && p[1] == '#') {
            const bool hex = p[2] == 'x';
            const unsigned base = hex ? 16 : 10;
            const char* const digits = p + 2 + hex;
            const char* q = digits;
            unsigned value = 0;
            unsigned digit;
            while (q < end && q - digits < 6 &&
                   (digit = kDigitValues[static_cast<unsigned char>(*q)]) < base) {
                value = value * base + digit;
                ++q;
            }
            if (q > digits && q < end && *q == ';') {
                if (value <= 255) o = putCodePageChar(o, value);
                p = q + 1;
                continue;
            }
        }
        // General path: the whole piece up to the next ";".
        const void* semicolon = std::memchr(p, ';', static_cast<std::size_t>(end - p));
        const char* pieceEnd = semicolon ? static_cast<const char*>(semicolon) : end;
        const long code =
            descrambledPieceCode(std::string_view(p, static_cast<std::size_t>(pieceEnd - p)));
        if (code >= 0) o = putCodePageChar(o, static_cast<unsigned>(code));
        p = semicolon ? pieceEnd + 1 : end;
    }
    return o;
}

void appendDescrambled(std::string& out, std::string_view text) {
    const std::size_t before = out.size();
    resizeForOverwrite(out, before + descrambledSizeBound(text.size()));
    char* const end = descrambleTo(out.data() + before, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string DescrambleString(std::string_view text) {
    std::string out;
    appendDescrambled(out, text);
    return out;
}

} // namespace veilpost
