#include "codec/MailtoPercentEncoding.h"

#include "codec/Ascii.h"
#include "codec/CaseFold.h"
#include "codec/HtmlReferences.h"

#include <vector>

namespace veilpost {

namespace {

constexpr std::string_view kMailto = "mailto:";
constexpr char kUpperHex[] = "0123456789ABCDEF";

// One character of the target as written: a byte, or a character reference as an attribute
// value reads it (a legacy name without ";" before a letter, digit or "=" is text there).
struct Unit {
    std::size_t begin, end;
    char32_t character;
};

Unit unitAt(std::string_view text, std::size_t pos) {
    if (text[pos] == '&') {
        if (const auto reference = htmlReferenceAt(text, pos);
            reference && reference->second == 0) {
            const std::size_t next = pos + reference->length;
            const bool bareName = text[pos + 1] != '#' && text[next - 1] != ';';
            const bool textInValue = bareName && next < text.size() &&
                                     (isAsciiAlphanumeric(text[next]) || text[next] == '=');
            if (!textInValue) return {pos, next, reference->character};
        }
    }
    return {pos, pos + 1, static_cast<unsigned char>(text[pos])};
}

bool isAsciiAlphanumericCharacter(char32_t c) {
    return c < 0x80 && isAsciiAlphanumeric(static_cast<char>(c));
}

// The length of a percent escape written as bytes at `pos` ("%6E"), or 0.
std::size_t escapeAt(std::string_view text, std::size_t pos) {
    return pos + 2 < text.size() && text[pos] == '%' && hexDigitValue(text[pos + 1]) >= 0 &&
                   hexDigitValue(text[pos + 2]) >= 0
               ? 3
               : 0;
}

// The character of such an escape when it is one percentEncodeMailtoAddresses writes: an ASCII
// letter or digit in upper-case hexadecimal. 0 otherwise.
char encodedAlphanumericAt(std::string_view text, std::size_t pos) {
    const char high = text[pos + 1], low = text[pos + 2];
    const auto isUpperHex = [](char c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'F'); };
    if (!isUpperHex(high) || !isUpperHex(low)) return 0;
    const char c = static_cast<char>(hexDigitValue(high) * 16 + hexDigitValue(low));
    return isAsciiAlphanumeric(c) ? c : 0;
}

struct Segment {
    std::size_t begin, end;
    bool address;
};

// The target after "mailto:" cut into its addresses and what stands between them, in order;
// empty when it is no mailto: target.
std::vector<Segment> segmentsOf(std::string_view target) {
    std::size_t start = 0;
    while (start < target.size() &&
           (target[start] == ' ' || target[start] == '\t' || target[start] == '\n' ||
            target[start] == '\r' || target[start] == '\f'))
        ++start;
    if (!startsWithIgnoreCase(target.substr(start), kMailto)) return {};
    std::vector<Segment> segments{{0, start + kMailto.size(), false}};
    enum class State { Path, Name, Value, Fragment } state = State::Path;
    bool addressValue = false;
    std::string name; // of the field being read, in lower case
    std::size_t segmentBegin = segments.back().end;
    const auto close = [&](std::size_t end, bool address) {
        if (end > segmentBegin) segments.push_back({segmentBegin, end, address});
        segmentBegin = end;
    };
    for (std::size_t pos = segmentBegin; pos < target.size();) {
        const Unit unit = unitAt(target, pos);
        pos = unit.end;
        if (state == State::Fragment) continue;
        const char32_t c = unit.character;
        if (c == '#') {
            close(unit.begin, state == State::Path || (state == State::Value && addressValue));
            state = State::Fragment;
        } else if (state == State::Path && c == '?') {
            close(unit.begin, true);
            state = State::Name;
            name.clear();
        } else if (state != State::Path && c == '&') {
            close(unit.begin, state == State::Value && addressValue);
            state = State::Name;
            name.clear();
        } else if (state == State::Name && c == '=') {
            close(unit.end, false);
            addressValue = name == "to" || name == "cc" || name == "bcc";
            state = State::Value;
        } else if (state == State::Name) {
            name += c < 0x80 ? static_cast<char>(foldAscii(static_cast<char>(c))) : '?';
        }
    }
    close(target.size(), state == State::Path || (state == State::Value && addressValue));
    return segments;
}

// Calls onWord(begin, end, isAddress) for the words of an address part and for what stands
// between them, in order: a word is a run of letters (beyond ASCII too), digits, ".", "_", "+",
// "-", "@" (written as themselves or as references) and percent escapes; it is an address when
// it holds an "@".
// So in "Ann%20Lee%20<ann@x.org>" only "ann@x.org" is one.
template <class OnWord> void forEachWord(std::string_view text, OnWord&& onWord) {
    const auto inWord = [](char32_t c) {
        return c >= 0x80 || isAsciiAlphanumericCharacter(c) || c == '.' || c == '_' || c == '+' ||
               c == '-' || c == '@';
    };
    std::size_t begin = 0;
    bool word = false, address = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t escape = escapeAt(text, pos);
        const Unit unit = escape ? Unit{pos, pos + escape, '%'} : unitAt(text, pos);
        const bool wordUnit = escape != 0 || inWord(unit.character);
        if (wordUnit != word) {
            if (pos > begin) onWord(begin, pos, word && address);
            begin = pos;
            word = wordUnit;
            address = false;
        }
        address = address || (!escape && unit.character == '@');
        pos = unit.end;
    }
    if (text.size() > begin) onWord(begin, text.size(), word && address);
}

void encodeAddress(std::string_view text, std::string& out) {
    forEachWord(text, [&](std::size_t begin, std::size_t end, bool address) {
        const std::string_view word = text.substr(begin, end - begin);
        // An address the page already percent-encodes in part ("a%2Bb@host") is its own:
        // encoded further, it could not be told from one encoded here.
        if (!address || word.find('%') != std::string_view::npos) {
            out.append(word);
            return;
        }
        for (std::size_t pos = 0; pos < word.size();) {
            const Unit unit = unitAt(word, pos);
            // A reference without ";" stays as written, as the scramble keeps it: an escape in
            // its place would be read differently where the reference ends the value's text.
            const bool reference = unit.end > unit.begin + 1;
            if (isAsciiAlphanumericCharacter(unit.character) &&
                (!reference || word[unit.end - 1] == ';')) {
                out += '%';
                out += kUpperHex[unit.character >> 4];
                out += kUpperHex[unit.character & 0xF];
            } else {
                out.append(word, unit.begin, unit.end - unit.begin);
            }
            pos = unit.end;
        }
    });
}

// True when the address is written as encodeAddress writes it: its escapes, at least one, are
// all of letters and digits in upper-case hexadecimal, and no letter or digit stands besides.
// Pages that percent-encode addresses of their own mostly encode other characters too
// ("%6A%6F%40%68%74%6D%6C%2E%64%6B", "list%40host"), and so stay as they are.
bool isEncodedAddress(std::string_view text) {
    bool encoded = false;
    for (std::size_t pos = 0; pos < text.size();) {
        if (const std::size_t escape = escapeAt(text, pos)) {
            if (encodedAlphanumericAt(text, pos) == 0) return false;
            encoded = true;
            pos += escape;
            continue;
        }
        const Unit unit = unitAt(text, pos);
        if (isAsciiAlphanumericCharacter(unit.character)) return false;
        pos = unit.end;
    }
    return encoded;
}

void decodeAddress(std::string_view text, std::string& out) {
    forEachWord(text, [&](std::size_t begin, std::size_t end, bool address) {
        const std::string_view word = text.substr(begin, end - begin);
        if (!address || !isEncodedAddress(word)) {
            out.append(word);
            return;
        }
        for (std::size_t pos = 0; pos < word.size();) {
            if (escapeAt(word, pos) != 0) {
                if (const char c = encodedAlphanumericAt(word, pos)) {
                    out += c;
                    pos += 3;
                    continue;
                }
            }
            out += word[pos++];
        }
    });
}

template <class Address>
std::string transformAddresses(std::string_view target, Address&& transformAddress) {
    const std::vector<Segment> segments = segmentsOf(target);
    if (segments.empty()) return std::string(target);
    std::string out;
    out.reserve(target.size() * 3);
    for (const Segment& segment : segments) {
        const std::string_view text = target.substr(segment.begin, segment.end - segment.begin);
        if (segment.address)
            transformAddress(text, out);
        else
            out.append(text);
    }
    return out;
}

} // namespace

std::string percentEncodeMailtoAddresses(std::string_view target) {
    return transformAddresses(target, encodeAddress);
}

std::string percentDecodeMailtoAddresses(std::string_view target) {
    return transformAddresses(target, decodeAddress);
}

} // namespace veilpost
