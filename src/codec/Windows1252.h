#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veilpost {

// The Windows-1252 character of a byte. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081, U+008D, U+008F, U+0090, U+009D, so every
// byte has a character and every byte round-trips.
[[nodiscard]] char32_t windows1252ToUnicode(std::uint8_t byte);

// The byte of a character in Windows-1252 (with the five round-trip bytes above), or
// nothing when Windows-1252 has no such character.
[[nodiscard]] std::optional<std::uint8_t> unicodeToWindows1252(char32_t codePoint);

// The code that a character reference uses for a character: its Windows-1252 code when
// Windows-1252 has the character, its Unicode code point otherwise. Browsers read
// references 128 to 159 through Windows-1252 as well, so both directions agree.
[[nodiscard]] std::uint32_t characterCode(char32_t codePoint);

// Bytes in Windows-1252 to UTF-8 text; never fails.
[[nodiscard]] std::string decodeWindows1252(std::string_view bytes);

// UTF-8 text to Windows-1252 bytes. A character that Windows-1252 cannot hold is written
// as the numeric character reference "&#N;" (N its code point), which HTML and XML both
// read back as the character.
[[nodiscard]] std::string encodeWindows1252(std::string_view text);

} // namespace veilpost
