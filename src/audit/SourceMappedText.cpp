#include "audit/SourceMappedText.h"

#include "codec/Ascii.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"

#include <algorithm>

namespace veilpost {

void SourceMappedText::startPiece() {
    if (!m_text.empty() && (m_pieces.empty() || m_pieces.back() != m_text.size()))
        m_pieces.push_back(m_text.size());
}

void SourceMappedText::appendLiteral(std::string_view page, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    m_segments.push_back({m_text.size(), begin, false});
    m_text.append(page.substr(begin, end - begin));
}

void SourceMappedText::appendDecoded(std::string_view page, std::size_t begin, std::size_t end,
                                     ReadingContext context) {
    const std::string_view bounded = page.substr(0, end);
    std::size_t copied = begin;
    for (std::size_t amp = bounded.find('&', begin); amp != std::string_view::npos;
         amp = bounded.find('&', amp + 1)) {
        const auto reference = htmlReferenceAt(bounded, amp);
        if (!reference) continue;
        const std::size_t after = amp + reference->length;
        if (context == ReadingContext::AttributeValue && bounded[amp + 1] != '#' &&
            bounded[after - 1] != ';' && after < end &&
            (bounded[after] == '=' || isAsciiAlphanumeric(bounded[after])))
            continue;
        appendLiteral(page, copied, amp);
        m_segments.push_back({m_text.size(), amp, true});
        appendUtf8(m_text, reference->character);
        if (reference->second != 0) appendUtf8(m_text, reference->second);
        copied = after;
        amp = after - 1;
    }
    appendLiteral(page, copied, end);
}

std::size_t SourceMappedText::pageOffset(std::size_t pos) const {
    const auto it =
        std::upper_bound(m_segments.begin(), m_segments.end(), pos,
                         [](std::size_t p, const Segment& s) { return p < s.textBegin; });
    if (it == m_segments.begin()) return 0;
    const Segment& segment = *std::prev(it);
    return segment.reference ? segment.pageBegin : segment.pageBegin + (pos - segment.textBegin);
}

bool SourceMappedText::spansPieces(std::size_t begin, std::size_t end) const {
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), begin);
    return it != m_pieces.end() && *it < end;
}

std::pair<std::size_t, std::size_t> SourceMappedText::pieceAround(std::size_t pos) const {
    const auto next = std::upper_bound(m_pieces.begin(), m_pieces.end(), pos);
    const std::size_t begin = next == m_pieces.begin() ? 0 : *std::prev(next);
    return {begin, next == m_pieces.end() ? m_text.size() : *next};
}

std::string decodeReferences(std::string_view text, ReadingContext context) {
    SourceMappedText decoded;
    decoded.appendDecoded(text, 0, text.size(), context);
    return decoded.text();
}

} // namespace veilpost
