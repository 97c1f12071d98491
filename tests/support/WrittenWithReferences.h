#pragma once

#include "codec/ByteConversion.h"
#include "codec/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace veilpost::testing_support {

// `text` written through `conversion` as the program writes pages: a character the encoding has
// no bytes for becomes its numeric reference, and the output ends in the initial shift state.
// `stopMark`, appended after each such reference, shows where the conversion stopped.
inline std::string writtenWithReferences(ByteConversion& conversion, std::string_view text,
                                         std::string_view stopMark = {}) {
    std::string out;
    conversion.reset();
    while (!conversion.convert(text, out)) {
        const DecodedChar ch = decodeUtf8At(text, 0);
        text.remove_prefix(ch.length);
        const std::string reference = "&#" + std::to_string(std::uint32_t(ch.codePoint)) + ";";
        std::string_view rest = reference;
        conversion.convert(rest, out);
        out += stopMark;
    }
    conversion.finish(out);
    return out;
}

} // namespace veilpost::testing_support
