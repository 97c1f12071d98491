#include "codec/HtmlReferences.h"

#include "codec/Ascii.h"
#include "codec/Windows1252.h"

#include <algorithm>
#include <iterator>

namespace veilpost {

namespace {

struct NamedReference {
    std::string_view name; // without "&"; full forms end with ";"
    char32_t character;
    char32_t second;
};

constexpr NamedReference kNamedReferences[] = {
#include "codec/NamedReferenceTable.inc"
};

// The longest name in the table, ";" included.
constexpr std::size_t kLongestName = 32;
// The longest legacy name (read without ";").
constexpr std::size_t kLongestLegacyName = 6;

const NamedReference* findName(std::string_view name) {
    const auto it = std::lower_bound(
        std::begin(kNamedReferences), std::end(kNamedReferences), name,
        [](const NamedReference& entry, std::string_view n) { return entry.name < n; });
    return (it != std::end(kNamedReferences) && it->name == name) ? &*it : nullptr;
}

// What a browser makes of the number of a numeric reference.
char32_t numericCharacter(std::uint32_t code, bool overflow) {
    if (overflow || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F) return windows1252ToUnicode(static_cast<std::uint8_t>(code));
    return static_cast<char32_t>(code);
}

std::optional<HtmlReference> numericReferenceAt(std::string_view text, std::size_t pos) {
    std::size_t i = pos + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digitsStart = i;
    std::uint32_t code = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit =
            hex ? hexDigitValue(text[i]) : (isAsciiDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) break;
        if (code > 0x10FFFF)
            overflow = true;
        else
            code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    }
    if (i == digitsStart) return std::nullopt;
    if (i < text.size() && text[i] == ';') ++i;
    return HtmlReference{i - pos, numericCharacter(code, overflow), 0};
}

} // namespace

std::optional<HtmlReference> htmlReferenceAt(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '&') return std::nullopt;
    if (text[pos + 1] == '#') return numericReferenceAt(text, pos);
    // A browser takes the longest name of its table that the text spells out: a full name
    // with its ";", or else one of the legacy names, which need none.
    std::size_t end = pos + 1;
    while (end < text.size() && end - pos <= kLongestName && isAsciiAlphanumeric(text[end]))
        ++end;
    const std::size_t run = end - pos - 1;
    if (run == 0) return std::nullopt;
    if (end < text.size() && text[end] == ';' && run < kLongestName) {
        if (const NamedReference* full = findName(text.substr(pos + 1, run + 1)))
            return HtmlReference{run + 2, full->character, full->second};
    }
    for (std::size_t length = std::min(run, kLongestLegacyName); length > 0; --length) {
        if (const NamedReference* legacy = findName(text.substr(pos + 1, length)))
            return HtmlReference{length + 1, legacy->character, legacy->second};
    }
    return std::nullopt;
}

std::optional<HtmlReference> htmlReferenceEndingAt(std::string_view text, std::size_t end) {
    // A reference holds no "&" after its first byte, only letters, digits, "#" and ";": the
    // nearest "&" before `end` is the only one that can begin it.
    if (end < 2 || end > text.size()) return std::nullopt;
    for (std::size_t amp = end - 1; amp-- > 0;) {
        const char c = text[amp];
        if (c == '&') {
            const auto reference = htmlReferenceAt(text, amp);
            if (reference && amp + reference->length == end) return reference;
            return std::nullopt;
        }
        if (!isAsciiAlphanumeric(c) && c != '#' && c != ';') return std::nullopt;
    }
    return std::nullopt;
}

bool cutsHtmlReferenceAt(std::string_view text, std::size_t begin, std::size_t end) {
    // No reference is longer than a few dozen bytes.
    constexpr std::size_t kLongest = 40;
    for (std::size_t amp = text.find('&', end > begin + kLongest ? end - kLongest : begin);
         amp < end; amp = text.find('&', amp + 1))
        if (const auto reference = htmlReferenceAt(text, amp);
            reference && amp + reference->length > end)
            return true;
    return false;
}

} // namespace veilpost
