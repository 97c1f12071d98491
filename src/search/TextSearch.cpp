#include "search/TextSearch.h"

#include "codec/CaseFold.h"
#include "codec/Utf8.h"

#include <algorithm>
#include <cstring>

namespace veilpost {

namespace {

constexpr auto npos = std::string::npos;

bool isAsciiLetter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// ASCII letters that a non-ASCII character folds to as well (U+212A KELVIN SIGN, U+017F LONG S).
bool hasNonAsciiPartner(unsigned char c) {
    return (c | 0x20) == 'k' || (c | 0x20) == 's';
}

std::size_t memchrFrom(std::string_view text, unsigned char byte, std::size_t from) {
    if (from >= text.size()) return npos;
    const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
    return hit ? static_cast<const char*>(hit) - text.data() : npos;
}

// The first bytes of the UTF-8 forms of every character that folds like `cp`.
std::vector<unsigned char> firstBytesOfFoldClass(char32_t cp) {
    std::vector<unsigned char> bytes;
    for (char32_t member : foldClass(cp)) {
        std::string utf8;
        appendUtf8(utf8, member);
        bytes.push_back(static_cast<unsigned char>(utf8[0]));
    }
    std::sort(bytes.begin(), bytes.end());
    bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
    return bytes;
}

} // namespace

namespace {

// How rarely a caseless byte turns up in web pages: the rarer, the fewer false hits.
int rarity(unsigned char c) {
    switch (c) {
    case '@':
        return 8;
    case '#':
    case '%':
    case '?':
    case '&':
    case ';':
    case '_':
    case '~':
    case '+':
        return 5;
    case '.':
    case ':':
    case '-':
        return 3;
    case '/':
    case '=':
    case '<':
    case '>':
    case '\'':
        return 2;
    case '"':
    case ' ':
    case '\n':
    case '\r':
    case '\t':
        return 1;
    default:
        return (c >= '0' && c <= '9') ? 4 : 2;
    }
}

} // namespace

CaseInsensitivePattern::CaseInsensitivePattern(std::string needle) : m_needle(std::move(needle)) {
    if (m_needle.empty()) return;
    m_asciiNeedle = isAscii(m_needle);
    int strictRarity = 0, relaxedRarity = 0;
    bool strict = true;
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        const auto b = static_cast<unsigned char>(m_needle[i]);
        if (b >= 0x80) break;
        if (hasNonAsciiPartner(b)) strict = false;
        if (isAsciiLetter(b)) continue;
        const int r = rarity(b);
        if (strict && r > strictRarity) {
            strictRarity = r;
            m_strictKey = i;
        }
        if (r > relaxedRarity) {
            relaxedRarity = r;
            m_relaxedKey = i;
        }
    }
    if (m_strictKey == npos)
        m_firstBytes = firstBytesOfFoldClass(decodeUtf8At(m_needle, 0).codePoint);
}

std::optional<TextMatch> CaseInsensitivePattern::findIn(std::string_view text,
                                                        std::size_t from) const {
    PatternScanner scanner(*this, text);
    return scanner.next(from);
}

namespace {

// True when the text holds U+017F LONG S or U+212A KELVIN SIGN, the only characters beyond
// ASCII that fold to ASCII letters.
bool holdsFoldPartners(std::string_view text) {
    for (std::size_t p = memchrFrom(text, 0xC5, 0); p != npos; p = memchrFrom(text, 0xC5, p + 1))
        if (text.substr(p, 2) == "\xC5\xBF") return true;
    for (std::size_t p = memchrFrom(text, 0xE2, 0); p != npos; p = memchrFrom(text, 0xE2, p + 1))
        if (text.substr(p, 3) == "\xE2\x84\xAA") return true;
    return false;
}

} // namespace

PatternScanner::PatternScanner(const CaseInsensitivePattern& pattern, std::string_view text)
    : m_pattern(pattern), m_text(text), m_key(pattern.m_strictKey),
      m_nextHit(pattern.m_firstBytes.size(), 0) {
    // A better key behind a "k" or "s" is safe when the text has nothing else that matches them.
    if (pattern.m_relaxedKey != pattern.m_strictKey && pattern.m_relaxedKey != npos &&
        !holdsFoldPartners(text))
        m_key = pattern.m_relaxedKey;
}

std::size_t PatternScanner::matchLengthAt(std::size_t start) const {
    const std::string& needle = m_pattern.m_needle;
    if (m_pattern.m_asciiNeedle) {
        // ASCII against ASCII decides byte by byte; a non-ASCII byte in the text (a Kelvin
        // sign may match "k") needs the full comparison.
        const std::size_t available = m_text.size() - start;
        for (std::size_t i = 0; i < needle.size(); ++i) {
            if (i == available) return npos;
            const char c = m_text[start + i];
            if (static_cast<unsigned char>(c) >= 0x80) break;
            if (foldAscii(c) != foldAscii(needle[i])) return npos;
            if (i + 1 == needle.size()) return needle.size();
        }
    }
    return matchLengthIgnoreCase(m_text.substr(start), needle);
}

std::optional<TextMatch> PatternScanner::next(std::size_t from) {
    if (m_pattern.empty()) return std::nullopt;
    if (m_key != npos) {
        const std::string& needle = m_pattern.m_needle;
        const std::size_t keyOffset = m_key;
        const auto key = static_cast<unsigned char>(needle[keyOffset]);
        // A cheap second look before the full comparison: the needle's last byte, which an
        // all-ASCII match must end with.
        const char last = foldAscii(needle.back());
        const bool checkLast = m_pattern.m_asciiNeedle;
        std::size_t searchFrom = from + keyOffset;
        for (;;) {
            const std::size_t hit = memchrFrom(m_text, key, searchFrom);
            if (hit == npos) return std::nullopt;
            searchFrom = hit + 1;
            const std::size_t start = hit - keyOffset;
            if (checkLast) {
                const std::size_t end = start + needle.size();
                if (end > m_text.size()) continue;
                const char c = m_text[end - 1];
                if (static_cast<unsigned char>(c) < 0x80 && foldAscii(c) != last) continue;
            }
            const std::size_t len = matchLengthAt(start);
            if (len != npos) return TextMatch{start, len};
        }
    }
    // No anchor: merge the hits of every byte that can begin a match.
    const auto& bytes = m_pattern.m_firstBytes;
    if (!m_primed) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m_nextHit[i] = memchrFrom(m_text, bytes[i], from);
        m_primed = true;
    }
    for (;;) {
        std::size_t best = npos;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (m_nextHit[i] != npos && m_nextHit[i] < from)
                m_nextHit[i] = memchrFrom(m_text, bytes[i], from);
            best = std::min(best, m_nextHit[i]);
        }
        if (best == npos) return std::nullopt;
        const std::size_t len = matchLengthAt(best);
        if (len != npos) return TextMatch{best, len};
        from = best + 1;
    }
}

std::size_t findExact(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) return npos;
    const auto first = static_cast<unsigned char>(needle[0]);
    while (from + needle.size() <= text.size()) {
        const std::size_t hit = memchrFrom(text, first, from);
        if (hit == npos || hit + needle.size() > text.size()) return npos;
        if (std::memcmp(text.data() + hit + 1, needle.data() + 1, needle.size() - 1) == 0)
            return hit;
        from = hit + 1;
    }
    return npos;
}

std::size_t replaceAllIgnoreCase(std::string& text, const CaseInsensitivePattern& pattern,
                                 const Replacer& replacer, const MatchFilter& filter) {
    PatternScanner scanner(pattern, text);
    // Build the result in the buffer of the text replaced last time: a page rewritten
    // thousands of times then needs no fresh memory for each rewrite.
    thread_local std::string spare;
    std::string out = std::move(spare);
    out.clear();
    std::size_t copied = 0, count = 0, from = 0;
    while (auto match = scanner.next(from)) {
        if (filter && !filter(text, *match)) {
            from = match->pos + 1;
            continue;
        }
        if (count == 0) out.reserve(text.size() + text.size() / 2);
        out.append(text, copied, match->pos - copied);
        out += replacer(std::string_view(text).substr(match->pos, match->length));
        copied = from = match->pos + match->length;
        ++count;
    }
    if (count == 0) {
        spare = std::move(out);
        return 0;
    }
    out.append(text, copied, npos);
    spare = std::move(text);
    text = std::move(out);
    return count;
}

std::size_t replaceAllExact(std::string& text, std::string_view needle,
                            std::string_view replacement) {
    std::size_t hit = findExact(text, needle, 0);
    if (hit == npos) return 0;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0, count = 0;
    for (; hit != npos; hit = findExact(text, needle, copied)) {
        out.append(text, copied, hit - copied);
        out += replacement;
        copied = hit + needle.size();
        ++count;
    }
    out.append(text, copied, npos);
    text = std::move(out);
    return count;
}

} // namespace veilpost
