#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace veilpost {

// Simple Unicode case folding: one code point to one code point, the same in every locale.
// "A" and "a" fold to "a"; U+212A KELVIN SIGN folds to "k".
[[nodiscard]] char32_t foldCase(char32_t codePoint);

// Every character that folds to the same code point as `codePoint`, itself included.
[[nodiscard]] std::vector<char32_t> foldClass(char32_t codePoint);

// ASCII-only folding for the fast paths.
[[nodiscard]] constexpr char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Number of bytes at the start of `text` that match the whole of `pattern` under simple case
// folding, or std::string_view::npos when `text` does not begin with it. The count can differ
// from pattern.size() (U+212A KELVIN SIGN takes three bytes and matches "k"). A byte that is no
// UTF-8 matches only itself.
[[nodiscard]] std::size_t matchLengthIgnoreCase(std::string_view text, std::string_view pattern);

// True when both texts are equal under simple case folding (character by character).
[[nodiscard]] bool equalsIgnoreCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix` under simple case folding.
[[nodiscard]] bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

} // namespace veilpost
