#include "scramble/TextAddressPass.h"

#include "codec/CaseFold.h"
#include "codec/Encoder.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "html/RawTextRanges.h"
#include "search/TextSearch.h"

namespace veilpost {

namespace {

// A blank, "<", "=", ":" or ">" before an address; tab and line breaks count as blanks, so
// an address at the start of a source line is replaced like one after a space, and so does
// the no-break space.
bool isLeadCharacter(char32_t c) {
    switch (c) {
    case ' ':
    case '<':
    case '=':
    case ':':
    case '>':
    case '\t':
    case '\n':
    case '\r':
    case 0xA0:
        return true;
    default:
        return false;
    }
}

// True when what stands right before byte `pos` is a lead character, written as itself or as
// a character reference ("&lt;", "&#32;", "&nbsp;").
bool followsLead(std::string_view text, std::size_t pos) {
    if (pos == 0) return false;
    const char before = text[pos - 1];
    if (before == ';' || (before >= '0' && before <= '9') || (before >= 'a' && before <= 'z') ||
        (before >= 'A' && before <= 'Z')) {
        const auto reference = htmlReferenceEndingAt(text, pos);
        return reference && reference->second == 0 && isLeadCharacter(reference->character);
    }
    if (static_cast<unsigned char>(before) < 0x80) return isLeadCharacter(char32_t(before));
    return pos >= 2 && text.substr(pos - 2, 2) == "\xC2\xA0";
}

// True when an "&" inside the stretch begins a character reference: such a stretch would cut
// the reference apart.
bool cutsReference(std::string_view text, std::size_t pos, std::size_t length) {
    for (std::size_t amp = text.find('&', pos); amp < pos + length; amp = text.find('&', amp + 1))
        if (beginsHtmlReference(text, amp)) return true;
    return false;
}

std::string foldedKey(std::string_view text) {
    std::string key;
    for (std::size_t i = 0; i < text.size();) {
        const DecodedChar c = decodeUtf8At(text, i);
        appendUtf8(key, foldCase(c.codePoint));
        i += c.length;
    }
    return key;
}

} // namespace

bool IsAddressChar(char32_t character) {
    const std::uint32_t code = characterCode(character);
    if (code > 255) return true;
    if (code == 38 || code == 95) return true;  // & _
    if (code >= 44 && code <= 57) return true;  // , - . / 0-9
    if (code >= 64 && code <= 90) return true;  // @ A-Z
    if (code >= 97 && code <= 122) return true; // a-z
    return code >= 223;                         // ß à-ÿ ÷
}

std::string FindAddressesInText(std::string_view text) {
    std::string result;
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        if (at == 0) continue;
        std::size_t start = at;
        while (start > 0) {
            const std::size_t prev = previousCharStart(text, start);
            if (!IsAddressChar(decodeUtf8At(text, prev).codePoint)) break;
            start = prev;
        }
        // A character reference is never part of an address: the address begins after the
        // last one before the "@" ("&lt;" ends the run anyway; "&lt" and "&#60" need no ";")
        // and ends before the first one after it.
        if (start >= 2 && text[start - 1] == '#' && text[start - 2] == '&') {
            if (const auto reference = htmlReferenceAt(text, start - 2))
                start = std::max(start, start - 2 + reference->length);
        }
        for (std::size_t amp = text.find('&', start); amp < at; amp = text.find('&', amp + 1)) {
            if (const auto reference = htmlReferenceAt(text, amp)) {
                start = amp + reference->length;
                amp = start - 1;
            }
        }
        std::size_t end = at + 1;
        while (end < text.size()) {
            const DecodedChar c = decodeUtf8At(text, end);
            if (!IsAddressChar(c.codePoint) || beginsHtmlReference(text, end)) break;
            end += c.length;
        }
        if (start >= at || end == at + 1) continue;
        // value="a@b.c": the six characters before the one in front of the address.
        if (start >= 1) {
            const std::size_t before = previousCharStart(text, start);
            if (before >= 6 && equalsIgnoreCase(text.substr(before - 6, 6), "value=")) continue;
        }
        result.append(text, start, end - start);
        result += ';';
    }
    return result;
}

std::vector<std::string> splitAddressList(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t semi = list.find(';'); semi != std::string_view::npos;
         semi = list.find(';', start)) {
        parts.emplace_back(list.substr(start, semi - start));
        start = semi + 1;
    }
    if (start < list.size()) parts.emplace_back(list.substr(start));
    return parts;
}

TextAddressPass::TextAddressPass(std::string& pageText, ScrambleMethod method,
                                 ScrambleRandom& random)
    : m_text(pageText), m_method(method), m_random(random),
      m_addresses(splitAddressList(FindAddressesInText(pageText))) {
}

std::optional<ReplacementRecord> TextAddressPass::replaceAddress(std::size_t index,
                                                                 std::string_view fileName,
                                                                 std::string_view path) {
    const std::string& address = m_addresses.at(index);
    if (address.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    // An address holds no lead character, so its occurrences after the different lead
    // characters never overlap, and one pass over the page replaces them all.
    const MatchFilter outside = outsideRawText();
    const std::size_t replaced = replaceAllIgnoreCase(
        m_text, CaseInsensitivePattern(address),
        [&](std::string_view matched) { return ScrambleString(matched, m_method, m_random); },
        [&outside](std::string_view text, TextMatch m) {
            return followsLead(text, m.pos) && !cutsReference(text, m.pos, m.length) &&
                   outside(text, m);
        });
    const std::string key = foldedKey(address);
    if (replaced > 0)
        m_replaced.insert(key);
    else if (!m_replaced.count(key))
        return std::nullopt;
    return ReplacementRecord{RecordKind::ReplacedTextFragment, std::string(fileName),
                             std::string(path), address,
                             ScrambleString(address, m_method, m_random)};
}

} // namespace veilpost
