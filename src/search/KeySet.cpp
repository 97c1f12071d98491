#include "search/KeySet.h"

#include "codec/CaseFold.h"
#include "codec/Utf8.h"

#include <algorithm>

namespace veilpost {

std::size_t KeySet::foldedCharAt(std::string_view text, std::size_t pos, std::string& out) {
    out.clear();
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        out.push_back(foldAscii(static_cast<char>(byte)));
        return 1;
    }
    const DecodedChar c = decodeUtf8At(text, pos);
    // A byte that is no UTF-8 stays itself: it never folds into the bytes of a character, so
    // it matches only the same byte.
    if (c.length == 1) {
        out.push_back(static_cast<char>(byte));
        return 1;
    }
    appendUtf8(out, foldCase(c.codePoint));
    return c.length;
}

std::size_t KeySet::add(std::string_view key) {
    std::string folded;
    folded.reserve(key.size());
    std::string one;
    for (std::size_t at = 0; at < key.size();) {
        if (static_cast<unsigned char>(key[at]) < 0x80) {
            folded.push_back(foldAscii(key[at++]));
            continue;
        }
        at += foldedCharAt(key, at, one);
        folded += one;
    }
    if (const auto it = m_ids.find(folded); it != m_ids.end()) return it->second;
    const std::size_t id = m_folded.size();
    if (!folded.empty()) {
        const auto first = static_cast<unsigned char>(folded[0]);
        m_firstBytes[first] = true;
        // An ASCII letter is folded to lower case: its upper case may begin the key as well.
        if (first >= 'a' && first <= 'z') m_firstBytes[first - 'a' + 'A'] = true;
    }
    m_folded.push_back(std::move(folded));
    m_ids.emplace(m_folded.back(), id);
    m_sortedValid = false;
    return id;
}

bool KeySet::mayBeginWithCharacterAt(std::string_view text, std::size_t pos) const {
    std::string folded;
    foldedCharAt(text, pos, folded);
    return m_firstBytes[static_cast<unsigned char>(folded[0])];
}

void KeySet::sortKeys() const {
    m_sortedIds.clear();
    std::size_t total = 0;
    for (std::size_t id = 0; id < m_folded.size(); ++id)
        if (!m_folded[id].empty()) {
            m_sortedIds.push_back(id);
            total += m_folded[id].size();
        }
    // Sorted as views, which compare without going through the deque.
    std::vector<std::pair<std::string_view, std::size_t>> order;
    order.reserve(m_sortedIds.size());
    for (std::size_t id : m_sortedIds)
        order.emplace_back(m_folded[id], id);
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        m_sortedIds[i] = order[i].second;
    m_sortedChars.clear();
    m_sortedChars.reserve(total);
    for (std::size_t id : m_sortedIds)
        m_sortedChars += m_folded[id];
    m_sorted.clear();
    std::size_t at = 0;
    for (std::size_t id : m_sortedIds) {
        m_sorted.push_back(std::string_view(m_sortedChars).substr(at, m_folded[id].size()));
        at += m_folded[id].size();
    }
    m_sortedValid = true;
}

} // namespace veilpost
