#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veilpost {

enum class ByteOrder { BigEndian, LittleEndian };

// UTF-16 bytes (no byte-order mark) as UTF-8 text; nothing when they hold an odd byte at the
// end or a surrogate without its pair, as the C library's converter refuses them.
[[nodiscard]] std::optional<std::string> decodeUtf16(std::string_view bytes, ByteOrder order);

// UTF-8 text as UTF-16 bytes. A byte that is no part of well-formed UTF-8 is written as the
// numeric reference of the character decodeUtf8At reads it as ("&#8364;"), as for every
// character an encoding cannot hold.
[[nodiscard]] std::string encodeUtf16(std::string_view text, ByteOrder order);

} // namespace veilpost
