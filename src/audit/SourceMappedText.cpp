/*
 * Builds a harvester's text out of page stretches and keeps enough to lead any byte of it back to
 * the page. Appending adds to the text and to a list of segments, each a copied stretch or a run
 * of adjacent references; piece starts are kept apart as text offsets. Both lists grow in text
 * order, which the binary searches of the look-ups need. A run stores only its ends and its count,
 * so a look-up inside it reads the references again from the page.
 */
#include "audit/SourceMappedText.h"

#include "codec/Ascii.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"

#include <algorithm>

namespace veilpost {

// An empty piece leaves no mark: calls before any text, or repeated with nothing appended between,
// change nothing. So the offsets rise strictly and 0 is never among them.
void SourceMappedText::startPiece() {
    if (!m_text.empty() && (m_pieces.empty() || m_pieces.back() != m_text.size()))
        m_pieces.push_back(m_text.size());
}

namespace {

// A run of references is read again from its start to place a character in it: a run is cut
// after this many, so that placing stays quick in a page that is references from end to end.
constexpr unsigned kLongestRun = 64;

// How many bytes appendUtf8 writes for `c`.
std::size_t utf8Length(char32_t c) {
    // Values that UTF-8 cannot encode count as three bytes, the size of U+FFFD. These lengths must
    // match what appendUtf8 writes, or pageOffset would misplace characters later in the run.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 3;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

void SourceMappedText::appendLiteral(std::size_t begin, std::size_t end) {
    // Between two adjacent references the stretch is empty; a segment for it would cut their run
    // in two.
    if (begin >= end) return;
    m_segments.push_back({m_text.size(), begin, end, 0});
    m_text.append(m_page.substr(begin, end - begin));
}

void SourceMappedText::appendReference(std::size_t amp, std::size_t after, char32_t first,
                                       char32_t second) {
    Segment* run = m_segments.empty() ? nullptr : &m_segments.back();
    // "&#97;&#98;" at page byte 0 gives one segment: the first reference ends at 5, the second
    // begins there, and the run then ends at 10 with a count of 2.
    if (run && run->references > 0 && run->references < kLongestRun && run->pageEnd == amp) {
        run->pageEnd = after;
        ++run->references;
    } else {
        m_segments.push_back({m_text.size(), amp, after, 1});
    }
    appendUtf8(m_text, first);
    if (second != 0) appendUtf8(m_text, second);
}

void SourceMappedText::appendDecoded(std::size_t begin, std::size_t end, ReadingContext context) {
    // Cutting only the tail keeps offsets equal to page offsets and stops a reference from reading
    // past `end`.
    const std::string_view bounded = m_page.substr(0, end);
    std::size_t copied = begin;
    for (std::size_t amp = bounded.find('&', begin); amp != std::string_view::npos;
         amp = bounded.find('&', amp + 1)) {
        const auto reference = htmlReferenceAt(bounded, amp);
        if (!reference) continue;
        const std::size_t after = amp + reference->length;
        // In "?a=1&copy=2" the name runs from 4 to 9 and byte 9 is "=", so it stays literal. At
        // the very end of the value the same name is decoded.
        if (context == ReadingContext::AttributeValue && bounded[amp + 1] != '#' &&
            bounded[after - 1] != ';' && after < end &&
            (bounded[after] == '=' || isAsciiAlphanumeric(bounded[after])))
            continue;
        appendLiteral(copied, amp);
        appendReference(amp, after, reference->character, reference->second);
        copied = after;
        amp = after - 1;
    }
    appendLiteral(copied, end);
}

std::size_t SourceMappedText::pageOffset(std::size_t pos) const {
    const auto it =
        std::upper_bound(m_segments.begin(), m_segments.end(), pos,
                         [](std::size_t p, const Segment& s) { return p < s.textBegin; });
    if (it == m_segments.begin()) return 0;
    const Segment& segment = *std::prev(it);
    // A copied stretch maps byte for byte: with textBegin 10 and pageBegin 200, `pos` 13 gives
    // 203.
    if (segment.references == 0) return segment.pageBegin + (pos - segment.textBegin);
    // The run read again, up to the reference that wrote byte `pos`.
    const std::string_view run = m_page.substr(0, segment.pageEnd);
    std::size_t amp = segment.pageBegin, text = segment.textBegin;
    // The last reference needs no test, as `pos` must lie in it if no earlier one held it. For
    // "&#97;&#98;" and `pos` 1, the first reference ends at text byte 1, so `amp` moves on to 5.
    for (unsigned i = 1; i < segment.references; ++i) {
        const auto reference = htmlReferenceAt(run, amp);
        text += utf8Length(reference->character) +
                (reference->second != 0 ? utf8Length(reference->second) : 0);
        if (pos < text) break;
        amp += reference->length;
    }
    return amp;
}

bool SourceMappedText::spansPieces(std::size_t begin, std::size_t end) const {
    // With a piece starting at 10, [4,10) and [10,14) stay within one piece and [4,11) spans two.
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), begin);
    return it != m_pieces.end() && *it < end;
}

std::pair<std::size_t, std::size_t> SourceMappedText::pieceAround(std::size_t pos) const {
    // A byte on a boundary belongs to the piece that begins there: with starts 10 and 20, `pos` 10
    // gives {10, 20}.
    const auto next = std::upper_bound(m_pieces.begin(), m_pieces.end(), pos);
    const std::size_t begin = next == m_pieces.begin() ? 0 : *std::prev(next);
    return {begin, next == m_pieces.end() ? m_text.size() : *next};
}

std::string decodeReferences(std::string_view text, ReadingContext context) {
    SourceMappedText decoded(text);
    decoded.appendDecoded(0, text.size(), context);
    return decoded.text();
}

} // namespace veilpost
