#pragma once

#include "codec/CharacterReferences.h"

#include <string>
#include <string_view>

namespace veilpost {

// How a page file's bytes were read, so that they can be written back the same way.
struct PageEncoding {
    enum class Charset { Utf8, Windows1252 };
    Charset charset = Charset::Utf8;
    bool byteOrderMark = false;
    // Which characters may be written into the page as plain characters. A page made only of
    // ASCII bytes is read as UTF-8, yet a browser reads it in its declared charset (or
    // Windows-1252 when none is declared), so only ASCII is safe there unless it declares one.
    CharsetReach reach = CharsetReach::Unicode;
};

struct DecodedPage {
    std::string text; // UTF-8, without the byte-order mark
    PageEncoding encoding;
};

// Reads page bytes: a UTF-8 byte-order mark or well-formed UTF-8 means UTF-8, anything else
// Windows-1252 (every byte has a character there). Never fails.
[[nodiscard]] DecodedPage decodePage(std::string_view bytes);

// The bytes of a page text in its encoding: decodePage then encodePage gives the same bytes.
// A character that Windows-1252 cannot hold is written as "&#N;".
[[nodiscard]] std::string encodePage(std::string_view text, const PageEncoding& encoding);

// The charset a page declares in its first few kilobytes ("utf-8", "iso-8859-1"), lower-cased,
// or "" when it declares none.
[[nodiscard]] std::string declaredCharset(std::string_view pageBytes);

} // namespace veilpost
