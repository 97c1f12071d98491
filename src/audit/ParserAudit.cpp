#include "audit/ParserAudit.h"

#include "audit/HarvestedAddresses.h"
#include "audit/ReadingPlaces.h"
#include "audit/SourceMappedText.h"
#include "codec/Ascii.h"
#include "codec/Utf8.h"
#include "html/LinkScheme.h"

#include <algorithm>
#include <optional>

namespace veilpost {

namespace {

// A parser does not percent-decode: an address that a percent escape hides stays hidden.
constexpr HarvestRules kDecodedTextRules{.percentEscapesHide = true};
// Script and style text is read as it stands, references and all.
constexpr HarvestRules kLiteralTextRules{.referencesHide = true, .percentEscapesHide = true};

class ParserReading {
public:
    explicit ParserReading(std::string_view page)
        : m_page(page), m_tokens(TokenizeHtml(page)), m_places(page, m_tokens), m_joined(page) {
        m_joined.reserve(page.size());
    }

    std::vector<AuditFinding> run() {
        walkPage();
        readJoinedText();
        std::stable_sort(
            m_findings.begin(), m_findings.end(),
            [](const AuditFinding& a, const AuditFinding& b) { return a.offset < b.offset; });
        return std::move(m_findings);
    }

private:
    // Goes through the tags, comments and raw contents in page order, reading the text between.
    void walkPage() {
        const std::vector<HtmlTag>& tags = m_tokens.tags;
        const std::vector<HtmlSpan>& comments = m_tokens.comments;
        const std::vector<HtmlSpan>& raws = m_tokens.rawContents;
        std::size_t pos = 0, t = 0, c = 0, r = 0;
        while (true) {
            const std::size_t tagBegin = t < tags.size() ? tags[t].begin : m_page.size();
            const std::size_t commentBegin =
                c < comments.size() ? comments[c].begin : m_page.size();
            const std::size_t rawBegin = r < raws.size() ? raws[r].begin : m_page.size();
            const std::size_t next = std::min({tagBegin, commentBegin, rawBegin});
            if (next == m_page.size()) {
                readTextBetween(pos, m_page.size());
                return;
            }
            readTextBetween(pos, next);
            m_joined.startPiece();
            if (next == tagBegin) {
                if (!tags[t].endTag) readAttributes(tags[t]);
                pos = tags[t++].end;
            } else if (next == commentBegin) {
                pos = comments[c++].end;
            } else {
                readRawContent(raws[r]);
                pos = raws[r++].end;
            }
        }
    }

    // Text between tokens: only a "<" that begins nothing, or an end tag "</>" that the parser
    // drops, or a tag left open at the end of the page, which it drops with the rest.
    void readTextBetween(std::size_t begin, std::size_t end) {
        const std::string_view bounded = m_page.substr(0, end);
        std::size_t from = begin;
        for (std::size_t lt = bounded.find('<', begin); lt != std::string_view::npos;
             lt = bounded.find('<', lt + 1)) {
            const char next = lt + 1 < m_page.size() ? m_page[lt + 1] : '\0';
            const bool pageEndsAfterSlash = lt + 2 >= m_page.size();
            const char afterSlash = pageEndsAfterSlash ? '\0' : m_page[lt + 2];
            if (isAsciiAlpha(next) ||
                (next == '/' && (pageEndsAfterSlash || isAsciiAlpha(afterSlash)))) {
                m_joined.appendDecoded(from, lt, ReadingContext::Text);
                return;
            }
            if (next == '/' && afterSlash == '>') {
                m_joined.appendDecoded(from, lt, ReadingContext::Text);
                from = lt + 3;
                lt += 2;
            }
        }
        m_joined.appendDecoded(from, end, ReadingContext::Text);
    }

    // Every attribute value as the parser decodes it, each a text of its own; of a name that
    // the tag repeats only the first, as a parser keeps it.
    void readAttributes(const HtmlTag& tag) {
        for (std::size_t i = 0; i < tag.attributes.size(); ++i) {
            const HtmlAttribute& attribute = tag.attributes[i];
            const std::string_view value = attribute.value(m_page);
            if (!attribute.hasValue || value.empty()) continue;
            if (value.find('@') == std::string_view::npos &&
                value.find('&') == std::string_view::npos)
                continue;
            if (std::any_of(tag.attributes.begin(), tag.attributes.begin() + i,
                            [&](const HtmlAttribute& a) { return a.name == attribute.name; }))
                continue;
            SourceMappedText text(m_page);
            text.appendDecoded(attribute.valueBegin, attribute.valueEnd,
                               ReadingContext::AttributeValue);
            for (const HarvestedItem& item : findHarvestedItems(text.text(), kDecodedTextRules)) {
                if (item.at == std::string_view::npos) continue;
                AuditFinding finding = findingOf(text, item);
                if (finding.reason != AuditReason::NotUtf8)
                    finding.reason = m_places.attributeReason(tag, attribute, text.text());
                m_findings.push_back(std::move(finding));
            }
        }
    }

    void readRawContent(const HtmlSpan& content) {
        if (content.element == "script" || content.element == "style") {
            // A text of its own, read as it stands.
            const std::string_view text = m_page.substr(content.begin, content.end - content.begin);
            const AuditReason reason = *m_places.rawContentReason(content);
            for (const HarvestedItem& item : findHarvestedItems(text, kLiteralTextRules)) {
                if (item.at == std::string_view::npos) continue;
                AuditFinding finding{
                    .offset = content.begin + item.begin,
                    .text = std::string(text.substr(item.begin, item.end - item.begin))};
                finding.reason = holdsIllFormedUtf8(finding.text) ? AuditReason::NotUtf8 : reason;
                m_findings.push_back(std::move(finding));
            }
            return;
        }
        // Title and textarea decode their references; xmp, plaintext, iframe and the like do not.
        if (content.element == "title" || content.element == "textarea")
            m_joined.appendDecoded(content.begin, content.end, ReadingContext::Text);
        else
            m_joined.appendLiteral(content.begin, content.end);
        m_joined.startPiece();
    }

    // The joined text. Where text nodes run together without a blank ("<li>a@b.de</li><li>Fax"
    // reads "a@b.deFax"), the address that one node holds whole is the one reported: a
    // harvester reading node by node gets it as it is. An address that no node holds whole is
    // reported as the parser joins it.
    void readJoinedText() {
        const std::string& text = m_joined.text();
        for (HarvestedItem item : findHarvestedItems(text, kDecodedTextRules)) {
            if (item.at == std::string_view::npos) continue;
            if (m_joined.spansPieces(addressStart(item), item.end)) {
                if (const auto whole = itemInPiece(item.at)) item = *whole;
            }
            AuditFinding finding = findingOf(m_joined, item);
            if (finding.reason == AuditReason::NotUtf8) {
                m_findings.push_back(std::move(finding));
                continue;
            }
            const std::size_t addressBegin = m_joined.pageOffset(addressStart(item));
            const HtmlSpan* raw = m_places.rawContentAt(addressBegin);
            if (m_joined.spansPieces(addressStart(item), item.end))
                finding.reason = AuditReason::JoinedText;
            else if (const auto reason = raw ? m_places.rawContentReason(*raw) : std::nullopt)
                finding.reason = *reason;
            else
                m_places.textReason(addressBegin, finding);
            m_findings.push_back(std::move(finding));
        }
    }

    // Where the address of `item` begins, after its "mailto:".
    static std::size_t addressStart(const HarvestedItem& item) {
        return item.mailto ? item.begin + kMailtoScheme.size() : item.begin;
    }

    // The address around the "@" at `at` of the joined text as its own text node holds it, placed
    // in the joined text; nothing when that node holds none.
    std::optional<HarvestedItem> itemInPiece(std::size_t at) const {
        const auto [begin, end] = m_joined.pieceAround(at);
        const std::string_view piece = std::string_view(m_joined.text()).substr(begin, end - begin);
        for (HarvestedItem item : findHarvestedItems(piece, kDecodedTextRules))
            if (item.at == at - begin) {
                item.begin += begin;
                item.end += begin;
                item.at += begin;
                return item;
            }
        return std::nullopt;
    }

    // A finding of `item` in `text`, placed where it begins in the page; NotUtf8 for one that
    // holds a byte that is no UTF-8.
    static AuditFinding findingOf(const SourceMappedText& text, const HarvestedItem& item) {
        AuditFinding finding{.offset = text.pageOffset(item.begin),
                             .text = text.text().substr(item.begin, item.end - item.begin)};
        if (holdsIllFormedUtf8(finding.text)) finding.reason = AuditReason::NotUtf8;
        return finding;
    }

    std::string_view m_page;
    HtmlTokens m_tokens;
    ReadingPlaces m_places;
    SourceMappedText m_joined; // the text nodes, joined
    std::vector<AuditFinding> m_findings;
};

} // namespace

std::vector<AuditFinding> AuditParsedPage(std::string_view page) {
    return ParserReading(page).run();
}

} // namespace veilpost
