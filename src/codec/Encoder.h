#pragma once

#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// The characters of a text, one UTF-8 string each, in text order; an empty text gives none.
[[nodiscard]] std::vector<std::string> SplitChars(std::string_view text);

// The inner part of one reference for the first character of `character`: its code in
// decimal ("97") or "x" and the code in upper-case hexadecimal ("x61"); Mixed tosses
// `random` to choose. The code is the Windows-1252 code where Windows-1252 has the character
// and the Unicode code point otherwise. An empty `character` gives an empty text.
[[nodiscard]] std::string EncodeChar(std::string_view character, ScrambleMethod method,
                                     ScrambleRandom& random);

// Every character of `text` as a numeric character reference: "ab" gives "&#97;&#98;"
// (Decimal) or "&#x61;&#x62;" (Hexadecimal); Mixed decides per character. Nothing is added,
// dropped or reordered; an empty text gives an empty text.
[[nodiscard]] std::string ScrambleString(std::string_view text, ScrambleMethod method,
                                         ScrambleRandom& random);

// ScrambleString of `text`, appended to `out`.
void appendScrambled(std::string& out, std::string_view text, ScrambleMethod method,
                     ScrambleRandom& random);

// ScrambleString of `text`, written to `out`, which has room for scrambledSizeBound(
// text.size()) bytes, or for scrambledLength bytes and 8 more (it may write a few bytes beyond
// what it gives); returns the end of what it gives.
char* scrambleTo(char* out, std::string_view text, ScrambleMethod method, ScrambleRandom& random);
[[nodiscard]] std::size_t scrambledSizeBound(std::size_t size);

// The length of ScrambleString(text, method, random), tossing the coin as ScrambleString
// does: the generator ends where ScrambleString would leave it.
[[nodiscard]] std::size_t scrambledLength(std::string_view text, ScrambleMethod method,
                                          ScrambleRandom& random);

// How many times ScrambleString tosses the coin for `text`: once per character under Mixed,
// never under Decimal and Hexadecimal.
[[nodiscard]] std::size_t scrambleDraws(std::string_view text, ScrambleMethod method);

// Turns a list of references back into text, forgiving about its form: every "&#" is
// deleted, the rest is cut at every ";", and each piece that reads as a number from 0 to
// 255 (decimal, or hexadecimal after a leading lower-case "x") gives the Windows-1252
// character of that code. Everything else gives nothing: "&#109;&#97;" gives "ma",
// "a&#98;" and "&amp;" give "", "&#8364;" gives "".
[[nodiscard]] std::string DescrambleString(std::string_view text);

// DescrambleString of `text`, appended to `out`.
void appendDescrambled(std::string& out, std::string_view text);

// DescrambleString of `text`, written to `out`, which has room for descrambledSizeBound(
// text.size()) bytes; returns the end of what it wrote.
char* descrambleTo(char* out, std::string_view text);
[[nodiscard]] std::size_t descrambledSizeBound(std::size_t size);

} // namespace veilpost
