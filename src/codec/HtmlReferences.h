#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace veilpost {

// A character reference as a browser reads it in page text: how many bytes it takes and the
// character (or, for a few names, the two characters) it stands for.
struct HtmlReference {
    std::size_t length = 0;
    char32_t character = 0;
    char32_t second = 0; // 0 unless the name stands for two characters
};

// The character reference that a browser reads at byte `pos`: a name from HTML's table
// ("&lt;", and the few legacy names a browser reads without ";", as "&lt" in "&ltx"), or a
// number ("&#60;", "&#x3C;", also without ";"). Nothing when `pos` holds no "&" or the "&"
// begins no reference ("&x", "&#;", "&unknown;"). Numbers read as browsers read them: 128 to
// 159 through Windows-1252, 0, surrogates and values beyond U+10FFFF as U+FFFD.
[[nodiscard]] std::optional<HtmlReference> htmlReferenceAt(std::string_view text, std::size_t pos);

// The character reference that ends right before byte `end`, if one does.
[[nodiscard]] std::optional<HtmlReference> htmlReferenceEndingAt(std::string_view text,
                                                                 std::size_t end);

// True when a reference begins at `pos` (see htmlReferenceAt).
[[nodiscard]] inline bool beginsHtmlReference(std::string_view text, std::size_t pos) {
    return pos < text.size() && text[pos] == '&' && htmlReferenceAt(text, pos).has_value();
}

// True when a reference that begins in [begin, end) runs on past `end`: cutting the text there
// would change how the rest of it reads ("&#11" of "&#114;").
[[nodiscard]] bool cutsHtmlReferenceAt(std::string_view text, std::size_t begin, std::size_t end);

} // namespace veilpost
