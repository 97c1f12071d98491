#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veilpost {

// Where a stretch of a page is read: in text, or in an attribute value, where a legacy name
// without ";" before "=", a letter or a digit is no reference ("?a=1&copy=2").
enum class ReadingContext { Text, AttributeValue };

// A text that a harvester reads from a page: stretches of the page, as they stand or with their
// character references decoded, in pieces (text nodes) joined with nothing between; and for
// each of its characters, where it stands in the page.
class SourceMappedText {
public:
    // A text read from `page`, which must outlive it.
    explicit SourceMappedText(std::string_view page) : m_page(page) {}

    // Room for `bytes` of text, so that appending them moves nothing.
    void reserve(std::size_t bytes) { m_text.reserve(bytes); }

    // Starts a new piece: what is appended next comes from another text node.
    void startPiece();

    // Appends page[begin, end) as it stands.
    void appendLiteral(std::size_t begin, std::size_t end);

    // Appends page[begin, end) with its character references decoded as a browser, an HTML
    // parser, entities.decodeHTML and html.unescape decode them (htmlReferenceAt): named
    // references, legacy names without ";", decimal and hexadecimal numbers. A reference that
    // would run on past `end` is read only up to it.
    void appendDecoded(std::size_t begin, std::size_t end, ReadingContext context);

    // The text read so far.
    [[nodiscard]] const std::string& text() const { return m_text; }

    // Where the character that begins at byte `pos` of the text stands in the page: the page
    // byte it was copied from, or the "&" of the reference it was decoded from. 0 for an empty
    // text.
    [[nodiscard]] std::size_t pageOffset(std::size_t pos) const;

    // True when text[begin, end) draws on more than one piece.
    [[nodiscard]] bool spansPieces(std::size_t begin, std::size_t end) const;

    // The piece that holds byte `pos` of the text: its first byte and the byte after its last.
    [[nodiscard]] std::pair<std::size_t, std::size_t> pieceAround(std::size_t pos) const;

private:
    // A stretch of the text: copied from the page, or decoded from references that follow each
    // other there (a scrambled address is one such run, not one segment per character).
    struct Segment {
        std::size_t textBegin;
        std::size_t pageBegin;
        std::size_t pageEnd; // a run of references: where its last one ends
        unsigned references; // 0 for a copied stretch, else how many references the run holds
    };
    void appendReference(std::size_t amp, std::size_t after, char32_t first, char32_t second);

    std::string_view m_page;
    std::string m_text;
    std::vector<Segment> m_segments;     // in text order
    std::vector<std::size_t> m_pieces{}; // text offsets where pieces after the first begin
};

// `text` with its character references decoded (SourceMappedText::appendDecoded).
[[nodiscard]] std::string decodeReferences(std::string_view text, ReadingContext context);

} // namespace veilpost
