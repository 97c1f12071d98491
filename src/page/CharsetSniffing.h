#pragma once

#include "codec/Charset.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace veilpost {

// How many bytes at the start of a page browsers search for a charset declaration.
inline constexpr std::size_t kCharsetDeclarationReach = 1024;

// A byte-order mark at the start of page bytes: the encoding it stands for and its length.
struct ByteOrderMark {
    CharsetId charset;
    std::size_t length;
};

// The byte-order mark the bytes start with (UTF-8, UTF-16BE or UTF-16LE), if any.
[[nodiscard]] std::optional<ByteOrderMark> findByteOrderMark(std::string_view bytes);

// The encoding a page declares, found as browsers find it before they read the page: in the
// first `kCharsetDeclarationReach` bytes, the first <meta charset> or <meta http-equiv=
// "Content-Type" content="...charset=..."> that names an encoding they know (comments and
// other tags' attributes skipped), else an XML declaration's encoding, else a UTF-16 XML
// declaration's bytes. A declared UTF-16 means UTF-8 (the declaration was read as ASCII) and
// x-user-defined means windows-1252. Nothing when the page declares nothing browsers know.
[[nodiscard]] std::optional<CharsetId> declaredCharset(std::string_view bytes);

// The encoding a charset parameter in a Content-Type value names ("text/html;
// charset=koi8-r"), read as browsers read a <meta> content attribute.
[[nodiscard]] std::optional<CharsetId> charsetFromMetaContent(std::string_view content);

} // namespace veilpost
