#include "codec/CaseFold.h"

#include "codec/Utf8.h"

#include <algorithm>
#include <iterator>

namespace veilpost {

namespace {

struct FoldPair {
    char32_t from;
    char32_t to;
};

constexpr FoldPair kFoldTable[] = {
#include "codec/CaseFoldTable.inc"
};

// What the character at `pos` folds to; a byte that is no UTF-8 folds to a value of its own
// beyond Unicode, so that it matches nothing but the same byte (not the Windows-1252 letter
// it decodes as, which a browser does not show).
char32_t foldedAt(std::string_view text, std::size_t pos, std::size_t& length) {
    const DecodedChar c = decodeUtf8At(text, pos);
    length = c.length;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (c.length == 1 && byte >= 0x80) return 0x110000 + byte;
    return foldCase(c.codePoint);
}

} // namespace

char32_t foldCase(char32_t cp) {
    if (cp < 0x80) return static_cast<char32_t>(foldAscii(static_cast<char>(cp)));
    const auto it = std::lower_bound(std::begin(kFoldTable), std::end(kFoldTable), cp,
                                     [](const FoldPair& p, char32_t v) { return p.from < v; });
    return (it != std::end(kFoldTable) && it->from == cp) ? it->to : cp;
}

std::vector<char32_t> foldClass(char32_t cp) {
    const char32_t folded = foldCase(cp);
    std::vector<char32_t> members{folded};
    if (folded >= 'a' && folded <= 'z') members.push_back(folded - 'a' + 'A');
    for (const FoldPair& p : kFoldTable)
        if (p.to == folded) members.push_back(p.from);
    return members;
}

std::size_t matchLengthIgnoreCase(std::string_view text, std::string_view pattern) {
    std::size_t t = 0, p = 0;
    while (p < pattern.size()) {
        if (t >= text.size()) return std::string_view::npos;
        const auto tc = static_cast<unsigned char>(text[t]);
        const auto pc = static_cast<unsigned char>(pattern[p]);
        if ((tc | pc) < 0x80) {
            if (foldAscii(char(tc)) != foldAscii(char(pc))) return std::string_view::npos;
            ++t;
            ++p;
            continue;
        }
        std::size_t textLength = 0, patternLength = 0;
        if (foldedAt(text, t, textLength) != foldedAt(pattern, p, patternLength))
            return std::string_view::npos;
        t += textLength;
        p += patternLength;
    }
    return t;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return matchLengthIgnoreCase(a, b) == a.size();
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return matchLengthIgnoreCase(text, prefix) != std::string_view::npos;
}

} // namespace veilpost
