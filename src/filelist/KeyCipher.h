#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veilpost {

// Length of every cipher key the program uses.
inline constexpr std::size_t kCipherKeyLength = 127;

// The program's own key. Files written with one key can only be read with the same key, so
// this value must never change once documents exist.
inline constexpr char kBuiltInCipherKey[] =
    "T5A72PN73B0JG1X87GOOFU5R1V3RC1AJVCFURL5LTM95ZG7OO213PLV7HQE"
    "YKX49XY6J6X99NBRZCKGQ4L1UT86XRGTJ7BAMOU22NACCQX95WGTTSWBYH"
    "A6X8DYCO16";
static_assert(sizeof(kBuiltInCipherKey) == kCipherKeyLength + 1);

// True when the key has exactly 127 characters, each an upper-case letter A-Z or a digit 0-9.
[[nodiscard]] bool isValidCipherKey(std::string_view key);

// The candidate when it is a valid key, otherwise the built-in key (so a damaged "CipherKey"
// setting never leaves the program without a usable key).
[[nodiscard]] std::string cipherKeyOrBuiltIn(std::string_view candidate);

// Byte j of the result is byte j of `bytes` XOR byte (j mod key length) of `key`. The cipher is
// its own inverse and works for any length; an empty text, or an empty key, gives the text back.
// It works per byte, not per character, because the files it protects hold one byte per
// character (Windows-1252); with a key of letters and digits, bytes below 0x80 stay below 0x80.
[[nodiscard]] std::string applyKeyCipher(std::string_view bytes, std::string_view key);

} // namespace veilpost
