#pragma once

#include "codec/ByteConversion.h"
#include "codec/Charset.h"

#include <memory>

namespace veilpost {

// The charset of an East Asian multibyte encoding (GBK, gb18030, Big5, EUC-JP, ISO-2022-JP,
// Shift_JIS, EUC-KR), converted by the conversions `conversions` makes (glibc's names), and
// put right where those read otherwise than browsers do; nullptr for any other id.
[[nodiscard]] std::unique_ptr<Charset> makeEastAsianCharset(CharsetId id,
                                                            ByteConversionMaker conversions);

} // namespace veilpost
