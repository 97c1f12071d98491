/*
 * Finds and replaces text, either ignoring case or byte for byte. A pattern works out once how its
 * matches can be located: by one fixed ASCII byte at a known offset, or by the set of bytes a
 * match can begin with. PatternScanner jumps with memchr to the places where such a byte stands
 * and lets matchLengthAt confirm each one. The replace functions build a new string beside the
 * text and move it in at the end, so match positions refer to unchanged text throughout.
 */
#include "codec/TextSearch.h"

#include "codec/CaseFold.h"
#include "codec/Utf8.h"

#include <algorithm>
#include <cstring>

namespace veilpost {

namespace {

constexpr auto npos = std::string::npos;

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// ASCII letters that a non-ASCII character folds to as well (U+212A KELVIN SIGN, U+017F LONG S).
bool hasNonAsciiPartner(unsigned char c) { return (c | 0x20) == 'k' || (c | 0x20) == 's'; }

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
        // Only the lead byte counts: for 'k' the class also holds U+212A, written E2 84 AA, so
        // 0xE2 joins the bytes of the two ASCII forms.
        bytes.push_back(static_cast<unsigned char>(utf8[0]));
    }
    std::sort(bytes.begin(), bytes.end());
    // Characters of one class can share a lead byte, as C3 89 and C3 A9 do; a duplicate would make
    // the scanner search for it twice.
    bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
    return bytes;
}

} // namespace

CaseInsensitivePattern::CaseInsensitivePattern(std::string needle) : m_needle(std::move(needle)) {
    if (m_needle.empty()) return;
    // Comparing byte by byte is right only if each needle character matches nothing but single
    // bytes. One 'k' or 's' rules it out, since U+212A takes three bytes and U+017F two.
    m_byteWise = std::all_of(m_needle.begin(), m_needle.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x80 && !hasNonAsciiPartner(b);
    });
    // The anchor: the first caseless ASCII byte that only such fixed-width characters precede.
    for (std::size_t i = 0; i < m_needle.size(); ++i) {
        const auto b = static_cast<unsigned char>(m_needle[i]);
        // Behind this character the offset within a match is no longer fixed, as it may match a
        // character of another byte length.
        if (b >= 0x80 || hasNonAsciiPartner(b)) break;
        if (!isAsciiLetter(b)) {
            // For "mailto:" this is 6, the colon; for "ask:" the loop ends at the 's' and there is
            // no anchor.
            m_anchorOffset = i;
            break;
        }
    }
    if (m_anchorOffset == npos)
        m_firstBytes = firstBytesOfFoldClass(decodeUtf8At(m_needle, 0).codePoint);
}

std::optional<TextMatch> CaseInsensitivePattern::findIn(std::string_view text,
                                                        std::size_t from) const {
    PatternScanner scanner(*this, text);
    return scanner.next(from);
}

PatternScanner::PatternScanner(const CaseInsensitivePattern& pattern, std::string_view text)
    : m_pattern(pattern), m_text(text), m_nextHit(pattern.m_firstBytes.size(), 0) {}

std::size_t PatternScanner::matchLengthAt(std::size_t start) const {
    const std::string& needle = m_pattern.m_needle;
    if (m_pattern.m_byteWise) {
        // Both callers pass the start of a candidate inside the text, so the subtraction cannot
        // wrap.
        if (m_text.size() - start < needle.size()) return npos;
        for (std::size_t i = 0; i < needle.size(); ++i)
            if (foldAscii(m_text[start + i]) != foldAscii(needle[i])) return npos;
        return needle.size();
    }
    // This length can differ from needle.size(), so callers must take the match length from the
    // result.
    return matchLengthIgnoreCase(m_text.substr(start), needle);
}

// Returns the first match at or after from. Without an anchor, later calls must not go back to a
// smaller from, because m_nextHit keeps only the hits ahead of the last position.
std::optional<TextMatch> PatternScanner::next(std::size_t from) {
    if (m_pattern.empty()) return std::nullopt;
    const std::size_t anchorOffset = m_pattern.m_anchorOffset;
    if (anchorOffset != npos) {
        const auto anchor = static_cast<unsigned char>(m_pattern.m_needle[anchorOffset]);
        std::size_t searchFrom = from + anchorOffset;
        for (;;) {
            const std::size_t hit = memchrFrom(m_text, anchor, searchFrom);
            if (hit == npos) return std::nullopt;
            // hit is at least from + anchorOffset, so start is never below from.
            const std::size_t start = hit - anchorOffset;
            const std::size_t len = matchLengthAt(start);
            if (len != npos) return TextMatch{start, len};
            searchFrom = hit + 1;
        }
    }
    // No anchor: merge the hits of every byte that can begin a match.
    const auto& bytes = m_pattern.m_firstBytes;
    // The zeros set by the constructor are not hits; the first call puts real positions in their
    // place.
    if (!m_primed) {
        for (std::size_t i = 0; i < bytes.size(); ++i) m_nextHit[i] = memchrFrom(m_text, bytes[i], from);
        m_primed = true;
    }
    for (;;) {
        std::size_t best = npos;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Only a byte whose hit has been passed is searched again. An npos stays, so a byte
            // that has run out costs no further search.
            if (m_nextHit[i] != npos && m_nextHit[i] < from)
                m_nextHit[i] = memchrFrom(m_text, bytes[i], from);
            // npos is the largest value, so a real hit wins over it, and best stays npos only when
            // every byte has run out.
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
        // The first byte is known to match, so the comparison starts at the second; for a one-byte
        // needle it compares nothing and succeeds.
        if (std::memcmp(text.data() + hit + 1, needle.data() + 1, needle.size() - 1) == 0)
            return hit;
        from = hit + 1;
    }
    return npos;
}

std::size_t replaceAllIgnoreCase(std::string& text, const CaseInsensitivePattern& pattern,
                                 const Replacer& replacer, const MatchFilter& filter) {
    PatternScanner scanner(pattern, text);
    std::string out;
    std::size_t copied = 0, count = 0, from = 0;
    while (auto match = scanner.next(from)) {
        if (filter && !filter(text, *match)) {
            // Going on one byte later can still find a match that overlaps the refused one. copied
            // stays put, so the refused text is carried over with the next piece.
            from = match->pos + 1;
            continue;
        }
        if (count == 0) out.reserve(text.size() + text.size() / 4);
        out.append(text, copied, match->pos - copied);
        out += replacer(std::string_view(text).substr(match->pos, match->length));
        copied = from = match->pos + match->length;
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, copied, npos);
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
    // The search goes on behind the replaced needle in the old text, so a replacement that
    // contains the needle is not replaced again, and "aa" is found once in "aaa".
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
