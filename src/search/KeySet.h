#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veilpost {

// Texts looked for all at once at given positions of a page, ignoring letter case (simple
// Unicode case folding, as CaseInsensitivePattern). A walk from one position reads the page
// once and finds every key that begins there, so a page with thousands of keys costs no
// more than the stretches that the keys match.
class KeySet {
public:
    // Adds a key and gives its id. Keys equal under case folding share one id; an empty key
    // is never found.
    std::size_t add(std::string_view key);
    // Room for `count` keys, for a caller that knows how many it adds.
    void reserve(std::size_t count) { m_ids.reserve(count); }

    [[nodiscard]] std::size_t size() const { return m_folded.size(); }
    [[nodiscard]] bool empty() const { return m_folded.empty(); }
    // The folded text of key `id`.
    [[nodiscard]] const std::string& folded(std::size_t id) const { return m_folded[id]; }

    // Calls found(id, length) for every key that `text` begins with at byte `pos`, shortest
    // first; `length` counts bytes of `text`. `pos` must be the start of a character.
    template <class Found>
    void matchAt(std::string_view text, std::size_t pos, Found&& found) const;

    // True when some key could begin with the character at `pos` (a quick first look).
    [[nodiscard]] bool mayBeginAt(std::string_view text, std::size_t pos) const {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Called at every word of a page: ASCII is told here, without a call.
        if (byte < 0x80) return m_firstBytes[byte];
        return mayBeginWithCharacterAt(text, pos);
    }

private:
    void sortKeys() const;
    [[nodiscard]] bool mayBeginWithCharacterAt(std::string_view text, std::size_t pos) const;
    // Folds the character at `pos` into `out` (cleared first) and gives its length in `text`.
    static std::size_t foldedCharAt(std::string_view text, std::size_t pos, std::string& out);

    std::deque<std::string> m_folded; // a deque, so that the views below stay valid
    std::unordered_map<std::string_view, std::size_t> m_ids;
    // The folded keys in byte order, side by side in one block, made on the first search.
    mutable std::string m_sortedChars;
    mutable std::vector<std::string_view> m_sorted;
    mutable std::vector<std::size_t> m_sortedIds;
    mutable bool m_sortedValid = false;
    // First bytes of the folded keys; for ASCII also the bytes that fold to one of them.
    bool m_firstBytes[256] = {};
};

template <class Found>
void KeySet::matchAt(std::string_view text, std::size_t pos, Found&& found) const {
    if (m_folded.empty() || pos >= text.size() || !mayBeginAt(text, pos)) return;
    if (!m_sortedValid) sortKeys();
    // The keys in [lo, hi) of the sorted order agree with the folded text read so far
    // (`depth` bytes); those exactly `depth` long sort first among them.
    std::size_t lo = 0, hi = m_sorted.size(), depth = 0;
    std::string folded;
    for (std::size_t at = pos; at < text.size() && lo < hi;) {
        at += foldedCharAt(text, at, folded);
        for (const char byte : folded) {
            if (hi - lo == 1) { // one key left: compare it directly
                const std::string_view key = m_sorted[lo];
                if (depth >= key.size() || key[depth] != byte) return;
                ++depth;
                continue;
            }
            // Where the first and the last key of the range agree, all of them do: no search.
            const std::string_view firstKey = m_sorted[lo], lastKey = m_sorted[hi - 1];
            if (firstKey.size() > depth && lastKey.size() > depth &&
                firstKey[depth] == lastKey[depth]) {
                if (firstKey[depth] != byte) return;
                ++depth;
                continue;
            }
            const auto b = static_cast<unsigned char>(byte);
            std::size_t first = lo, last = hi;
            while (first < last) { // the first key whose byte at `depth` is not below b
                const std::size_t mid = first + (last - first) / 2;
                if (static_cast<unsigned char>(m_sorted[mid][depth]) < b)
                    first = mid + 1;
                else
                    last = mid;
            }
            lo = first;
            last = hi;
            while (first < last) { // the first key whose byte at `depth` is above b
                const std::size_t mid = first + (last - first) / 2;
                if (static_cast<unsigned char>(m_sorted[mid][depth]) <= b)
                    first = mid + 1;
                else
                    last = mid;
            }
            hi = first;
            ++depth;
            if (lo == hi) return;
        }
        while (lo < hi && m_sorted[lo].size() == depth)
            found(m_sortedIds[lo++], at - pos);
    }
}

} // namespace veilpost
