#pragma once

#include <string_view>

namespace veilpost {

// The blanks of HTML markup: space, tab, line feed, carriage return and form feed.
[[nodiscard]] inline bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A value that can stand unquoted in an attribute: no blanks, quotes or angle brackets.
[[nodiscard]] inline bool isUnquotedValue(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value)
        if (isHtmlSpace(c) || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`')
            return false;
    return true;
}

// `text` without the spaces at its end (the anchor scan leaves them on unquoted targets).
[[nodiscard]] inline std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace veilpost
