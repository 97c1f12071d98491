/*
 * Rebuilds a text from planned replacements in one pass, and keeps a bitmap of bytes already
 * taken. Marking and testing a range both split it at 64-bit word boundaries, and bits() makes the
 * mask for each piece.
 */
#include "search/TextEdits.h"

#include <algorithm>

namespace veilpost {

std::string applyEdits(std::string_view text, std::vector<TextEdit>& edits) {
    // Reorders the caller's vector; edits with the same begin end up in no fixed order.
    std::sort(edits.begin(), edits.end(),
              [](const TextEdit& a, const TextEdit& b) { return a.begin < b.begin; });
    std::size_t size = text.size();
    for (const TextEdit& edit : edits)
        size = size - (edit.end - edit.begin) + edit.replacement.size();
    std::string out;
    out.reserve(size);
    std::size_t copied = 0;
    for (const TextEdit& edit : edits) {
        out.append(text, copied, edit.begin - copied);
        out += edit.replacement;
        copied = edit.end;
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

namespace {

// The bits [from, to) of one 64-bit word.
std::uint64_t bits(std::size_t from, std::size_t to) {
    // Shifting a 64-bit value by 64 is undefined, so a piece that reaches the word's end is a case
    // of its own.
    const std::uint64_t upper = to == 64 ? ~0ull : (1ull << to) - 1;
    return upper & ~((1ull << from) - 1);
}

} // namespace

// `end` must not exceed the size given to the constructor. mark(60, 70) sets bits 60 to 63 of word
// 0, then 0 to 5 of word 1.
void ByteMarks::mark(std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end;) {
        const std::size_t word = at / 64, from = at % 64;
        const std::size_t to = std::min<std::size_t>(64, from + (end - at));
        m_words[word] |= bits(from, to);
        at += to - from;
    }
}

bool ByteMarks::any(std::size_t begin, std::size_t end) const {
    for (std::size_t at = begin; at < end;) {
        const std::size_t word = at / 64, from = at % 64;
        const std::size_t to = std::min<std::size_t>(64, from + (end - at));
        if (m_words[word] & bits(from, to)) return true;
        at += to - from;
    }
    return false;
}

} // namespace veilpost
