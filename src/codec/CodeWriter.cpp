#include "codec/CodeWriter.h"

#include <algorithm>

namespace veilpost {

CodeWriter::CodeWriter(std::vector<Listed> listed, WriterRule rule) {
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.character < b.character; });
    m_codes.reserve(listed.size());
    for (const Listed& entry : listed) {
        if (!m_codes.empty() && m_codes.back().first == entry.character) {
            if (rule.lastCodeWins) m_codes.back().second = entry.code;
            continue;
        }
        m_codes.emplace_back(entry.character, entry.code);
    }
    for (const WriterOverride& override : rule.overrides) {
        const auto at = std::lower_bound(m_codes.begin(), m_codes.end(),
                                         std::pair<char32_t, std::uint32_t>(override.character, 0));
        const bool listedAlready = at != m_codes.end() && at->first == override.character;
        if (override.code == 0) {
            if (listedAlready) m_codes.erase(at);
        } else if (listedAlready) {
            at->second = override.code;
        } else {
            m_codes.emplace(at, override.character, override.code);
        }
    }
}

std::uint32_t CodeWriter::find(char32_t c) const {
    const auto at =
        std::lower_bound(m_codes.begin(), m_codes.end(), std::pair<char32_t, std::uint32_t>(c, 0));
    return at != m_codes.end() && at->first == c ? at->second : 0;
}

void appendCode(std::string& out, std::uint32_t code) {
    int shift = code > 0xFFFFFF ? 24 : code > 0xFFFF ? 16 : code > 0xFF ? 8 : 0;
    for (; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((code >> shift) & 0xFF));
}

} // namespace veilpost
