#pragma once

#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "search/TextSearch.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace veilpost::testing_support {

// What a browser reads in a page text: every numeric reference as its character (128 to 159
// through Windows-1252, as browsers do), then "href=" in one letter case (the link rewrite
// writes it in lower case). After the references, so that an "hREF=" in plain text reads the
// same scrambled as it did before.
[[nodiscard]] inline std::string asBrowserReadsIt(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "&#") == 0) {
            std::size_t j = i + 2;
            const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
            if (hex) ++j;
            const std::size_t digits = j;
            std::uint32_t code = 0;
            while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])) &&
                   (hex || std::isdigit(static_cast<unsigned char>(text[j]))) && code < 0x110000) {
                code = code * (hex ? 16 : 10) +
                       static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(text[j]))
                                                      ? text[j] - '0'
                                                      : (text[j] | 0x20) - 'a' + 10);
                ++j;
            }
            if (j > digits && j < text.size() && text[j] == ';') {
                appendUtf8(out, code < 256 ? windows1252ToUnicode(static_cast<std::uint8_t>(code))
                                           : static_cast<char32_t>(code));
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    replaceAllIgnoreCase(out, CaseInsensitivePattern("href="),
                         [](std::string_view) { return std::string("href="); });
    return out;
}

// What a browser shows of page text: every character reference it reads (named ones, and those
// without ";", included) as its character(s).
[[nodiscard]] inline std::string withReferencesResolved(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto reference = htmlReferenceAt(text, i)) {
            appendUtf8(out, reference->character);
            if (reference->second) appendUtf8(out, reference->second);
            i += reference->length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace veilpost::testing_support
