#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// A stretch of a text in bytes.
struct TextMatch {
    std::size_t pos = 0;
    std::size_t length = 0;
};

// A needle prepared for repeated case-insensitive search (simple Unicode case folding).
// The search scans with memchr for one byte of the needle and compares only around the
// hits, so one search over a text is linear in its size.
class CaseInsensitivePattern {
public:
    explicit CaseInsensitivePattern(std::string needle);

    [[nodiscard]] const std::string& needle() const { return m_needle; }
    [[nodiscard]] bool empty() const { return m_needle.empty(); }

    // The first match that starts at or after `from`, or nothing. An empty needle never matches.
    [[nodiscard]] std::optional<TextMatch> findIn(std::string_view text,
                                                  std::size_t from = 0) const;

private:
    friend class PatternScanner;

    std::string m_needle;
    // The key: a caseless ASCII byte of the needle at a fixed distance from the start of any
    // match, the rarest in web pages, which memchr looks for; npos when there is none.
    // Only ASCII precedes it; the strict key has no "k" or "s" before it either, since
    // U+212A KELVIN SIGN and U+017F LONG S, which take more bytes, match those letters.
    std::size_t m_strictKey = std::string::npos;
    std::size_t m_relaxedKey = std::string::npos;
    // Bytes that can begin a match (used when there is no anchor).
    std::vector<unsigned char> m_firstBytes;
    // The needle is ASCII, so a stretch of ASCII text matches it byte by byte.
    bool m_asciiNeedle = false;
};

// Finds successive matches of one pattern in one text, remembering the scans it has made,
// so that walking all matches stays linear even with several candidate bytes.
class PatternScanner {
public:
    PatternScanner(const CaseInsensitivePattern& pattern, std::string_view text);

    // The first match at or after `from`; `from` must not decrease between calls.
    [[nodiscard]] std::optional<TextMatch> next(std::size_t from);

private:
    std::size_t matchLengthAt(std::size_t start) const;

    const CaseInsensitivePattern& m_pattern;
    std::string_view m_text;
    std::size_t m_key = std::string::npos; // the key in use for this text
    std::vector<std::size_t> m_nextHit;    // per first byte: next position, npos when none left
    bool m_primed = false;
};

// First exact (case-sensitive) occurrence of `needle` at or after `from`, or npos.
// An empty needle is never found.
[[nodiscard]] std::size_t findExact(std::string_view text, std::string_view needle,
                                    std::size_t from = 0);

// Gives the replacement for one matched stretch of text.
using Replacer = std::function<std::string(std::string_view matched)>;
// Decides whether a match counts (false leaves it in place and the search goes on after its
// first byte).
using MatchFilter = std::function<bool(std::string_view text, TextMatch match)>;

// Replaces every case-insensitive match of `pattern`, from left to right without overlap,
// with replacer(matched text). Returns the number of replacements; with none, `text` is not
// touched.
std::size_t replaceAllIgnoreCase(std::string& text, const CaseInsensitivePattern& pattern,
                                 const Replacer& replacer, const MatchFilter& filter = {});

// Replaces every exact occurrence of `needle` by `replacement`, left to right without overlap.
// Returns the number of replacements. An empty needle replaces nothing.
std::size_t replaceAllExact(std::string& text, std::string_view needle,
                            std::string_view replacement);

} // namespace veilpost
