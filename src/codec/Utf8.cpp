/*
 * Reads, writes and checks UTF-8. wellFormedLength decides what counts as one character, and the
 * decoder, the backward step and the validity check all rely on it, so they agree on where
 * characters begin. Bytes it refuses are decoded one at a time as Windows-1252.
 */
#include "codec/Utf8.h"

#include "codec/Windows1252.h"

#include <cstring>

namespace veilpost {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at pos, or 0 when it is not one.
std::size_t wellFormedLength(std::string_view text, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    const std::size_t avail = text.size() - pos;
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they end at 0, as do stray continuation
    // bytes and 0xF5 and above. The size is tested first so that s[1] is not read past the end.
    if (c >= 0xC2 && c <= 0xDF) return (avail >= 2 && isContinuation(s[1])) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (avail < 3 || !isContinuation(s[1]) || !isContinuation(s[2])) return 0;
        if (c == 0xE0 && s[1] < 0xA0) return 0;  // overlong
        if (c == 0xED && s[1] >= 0xA0) return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (avail < 4 || !isContinuation(s[1]) || !isContinuation(s[2]) || !isContinuation(s[3]))
            return 0;
        if (c == 0xF0 && s[1] < 0x90) return 0;  // overlong
        if (c == 0xF4 && s[1] >= 0x90) return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

DecodedChar decodeUtf8At(std::string_view text, std::size_t pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    switch (wellFormedLength(text, pos)) {
    case 1:
        return {s[0], 1};
    case 2:
        // The lead byte gives five bits and the next one six: C3 A9 gives 3 << 6 | 0x29 = U+00E9.
        return {char32_t((s[0] & 0x1F) << 6 | (s[1] & 0x3F)), 2};
    case 3:
        return {char32_t((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F)), 3};
    case 4:
        return {char32_t((s[0] & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 |
                         (s[3] & 0x3F)),
                4};
    default:
        // This length looks the same as for ASCII, so a caller that must tell them apart also
        // tests whether the byte is below 0x80.
        return {windows1252ToUnicode(s[0]), 1};
    }
}

std::size_t previousCharStart(std::string_view text, std::size_t pos) {
    // A character is at most four bytes; take the furthest start whose sequence ends at pos.
    const std::size_t lowest = pos >= 4 ? pos - 4 : 0;
    for (std::size_t start = lowest; start < pos; ++start) {
        if (isContinuation(static_cast<unsigned char>(text[start]))) continue;
        // A refused sequence has length 0 and start is below pos, so it cannot pass as ending at
        // pos.
        if (start + wellFormedLength(text, start) == pos) return start;
    }
    // No well-formed sequence ends at pos, so the byte before it is a character of its own.
    return pos - 1;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so the bytes appended are well-formed for any value
    // passed in.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC, from 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isAscii(std::string_view text) {
    std::size_t i = 0;
    // Eight bytes at a time: any high bit set means a non-ASCII byte.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // memcpy allows a read at any alignment, and the mask is the same in every byte, so byte
        // order does not matter.
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool isValidUtf8(std::string_view text) {
    return findIllFormedUtf8(text) == std::string_view::npos;
}

// from should be the start of a character, as a continuation byte there is reported as ill-formed.
// A sequence cut off by the end of the text is reported at its lead byte.
std::size_t findIllFormedUtf8(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                // Eight ASCII bytes are eight whole characters, so the jump lands on a character
                // start again.
                i += 8;
                continue;
            }
        }
        const std::size_t len = wellFormedLength(text, i);
        if (len == 0) return i;
        i += len;
    }
    return std::string_view::npos;
}

} // namespace veilpost
