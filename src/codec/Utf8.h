#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veilpost {

// One decoded character: its code point and how many bytes of the text it took.
struct DecodedChar {
    char32_t codePoint;
    std::size_t length;
};

// Decodes the character that starts at byte `pos` of `text` (pos < text.size()).
// A byte that does not start a well-formed UTF-8 sequence decodes alone, as its
// Windows-1252 character, so that no input is ever dropped.
[[nodiscard]] DecodedChar decodeUtf8At(std::string_view text, std::size_t pos);

// Start of the character that ends right before byte `pos` (0 < pos <= text.size()),
// consistent with decodeUtf8At.
[[nodiscard]] std::size_t previousCharStart(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a code point (surrogates and values above U+10FFFF give U+FFFD).
void appendUtf8(std::string& out, char32_t codePoint);

// True when the whole text is well-formed UTF-8 (no overlongs, no surrogates).
[[nodiscard]] bool isValidUtf8(std::string_view text);

// The position of the first byte at or after `from` where the text stops being well-formed
// UTF-8 (a byte no well-formed sequence starting there covers), or npos when there is none.
[[nodiscard]] std::size_t findIllFormedUtf8(std::string_view text, std::size_t from = 0);

// True when some byte of the text is no part of well-formed UTF-8 (a page read as UTF-8 keeps
// such bytes as they are; browsers show U+FFFD for each).
[[nodiscard]] inline bool holdsIllFormedUtf8(std::string_view text) {
    return findIllFormedUtf8(text) != std::string_view::npos;
}

// True when every byte is below 0x80.
[[nodiscard]] bool isAscii(std::string_view text);

} // namespace veilpost
