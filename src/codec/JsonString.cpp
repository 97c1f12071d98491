/*
 * Builds the literal in one pass, copying multi-byte sequences whole at the length decodeUtf8At
 * reports and handling ASCII byte by byte.
 */
#include "codec/JsonString.h"

#include "codec/Utf8.h"

#include <cstdio>

namespace veilpost {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    const auto escape = [&out](unsigned code) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
        out += escaped;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Unsigned, because a plain char may be negative from 0x80 up and would fail the range
        // tests.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = decodeUtf8At(text, i).length;
            if (length == 1)
                escape(0xDC00 + byte); // not part of well-formed UTF-8
            else
                out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20)
                escape(byte);
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace veilpost
