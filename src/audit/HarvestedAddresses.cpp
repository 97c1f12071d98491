/*
 * Finds the addresses and "mailto:" prefixes that a simple harvester would read in a text. Each
 * "@" is a starting point: harvestedAddressAt widens it to both sides, trims the ends, checks the
 * domain and, where the rules ask for it, drops an address that a numeric reference or percent
 * escape continues. findHarvestedItems collects the results in text order, then searches for
 * "mailto:" and either joins it to the address right behind it or reports it alone. Items hold
 * byte offsets into the text, not copies.
 */
#include "audit/HarvestedAddresses.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "html/LinkScheme.h"
#include "search/TextSearch.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace veilpost {

namespace {

bool isAsciiAlnum(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Setting bit 0x20 folds "A" to "F" onto "a" to "f", so one range check covers both cases.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// What a harvester takes as an address: ASCII letters, digits and ._%+- before the "@",
// letters, digits, "." and "-" after it; and the letters beyond ASCII that the pass takes.
bool isHarvestedLocalChar(char32_t c) {
    if (c < 0x80)
        return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
    return isPassAddressChar(c);
}

// Narrower than the local part: "_", "%" and "+" end a domain.
bool isHarvestedDomainChar(char32_t c) {
    if (c < 0x80) return isAsciiAlnum(c) || c == '.' || c == '-';
    return isPassAddressChar(c);
}

// "Domains" that are file names: "logo@2x.png", "icon@3x.webp".
bool isFileType(std::string_view tld) {
    static constexpr std::array<std::string_view, 26> kTypes = {
        "png", "jpg",  "jpeg",  "gif",  "svg", "webp", "avif", "bmp", "ico",
        "css", "js",   "mjs",   "json", "xml", "html", "htm",  "php", "txt",
        "pdf", "woff", "woff2", "ttf",  "otf", "eot",  "mp4",  "webm"};
    std::string lower(tld);
    for (char& c : lower)
        c = foldAscii(c);
    return std::find(kTypes.begin(), kTypes.end(), lower) != kTypes.end();
}

// The character that the numeric reference ending right before `end` (at a ";") or starting
// at `begin` stands for; nothing when no numeric reference stands there.
std::optional<char32_t> referenceEndingAt(std::string_view text, std::size_t end) {
    if (end == 0 || text[end - 1] != ';') return std::nullopt;
    // The reference has to begin at most 12 bytes before `end`, its ";" included; an "&#" further
    // back is not considered.
    const std::size_t from = end > 12 ? end - 12 : 0;
    const std::size_t amp = text.rfind("&#", end - 1);
    // The reference has to fill the whole stretch up to `end`. In "&#105;x;" the last ";" belongs
    // to no reference: the one at 0 is 6 bytes long, not 8.
    if (amp == std::string_view::npos || amp < from ||
        characterReferenceLength(text, amp) != end - amp)
        return std::nullopt;
    const std::string decoded =
        DecodeReferencesLossless(text.substr(amp, end - amp), CharsetReach::Unicode);
    // A result that still begins with "&" counts as no character, whether the reference stayed
    // undecoded or stands for "&" itself.
    if (decoded.empty() || decoded[0] == '&') return std::nullopt;
    return decodeUtf8At(decoded, 0).codePoint;
}

std::optional<char32_t> referenceStartingAt(std::string_view text, std::size_t begin) {
    // `begin` may equal text.size(): compare then sees an empty piece, which differs from "&#",
    // and nothing is returned.
    if (text.compare(begin, 2, "&#") != 0) return std::nullopt;
    const std::size_t length = characterReferenceLength(text, begin);
    if (length == 0) return std::nullopt;
    const std::string decoded =
        DecodeReferencesLossless(text.substr(begin, length), CharsetReach::Unicode);
    if (decoded.empty() || decoded[0] == '&') return std::nullopt;
    return decodeUtf8At(decoded, 0).codePoint;
}

bool percentEscapeAt(std::string_view text, std::size_t pos) {
    return pos + 2 < text.size() && text[pos] == '%' && isHexDigit(text[pos + 1]) &&
           isHexDigit(text[pos + 2]);
}

// The address a harvester reads around the "@" at `at`, or nothing. An address that a
// reference continues (the page shows "&#105;nfo@x.de") is hidden: the harvester reads
// another address than the one a browser shows.
std::optional<HarvestedItem> harvestedAddressAt(std::string_view text, std::size_t at,
                                                HarvestRules rules) {
    // Walks left by whole UTF-8 characters, so `begin` does not land inside a multi-byte letter.
    std::size_t begin = at;
    while (begin > 0) {
        const std::size_t prev = previousCharStart(text, begin);
        if (!isHarvestedLocalChar(decodeUtf8At(text, prev).codePoint)) break;
        begin = prev;
    }
    while (begin < at && text[begin] == '.')
        ++begin;
    std::size_t end = at + 1;
    while (end < text.size()) {
        const DecodedChar c = decodeUtf8At(text, end);
        if (!isHarvestedDomainChar(c.codePoint)) break;
        end += c.length;
    }
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
        --end;
    if (begin == at) return std::nullopt;
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    const std::size_t dot = domain.rfind('.');
    if (domain.empty() || domain.front() == '.' || domain.front() == '-' ||
        dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view tld = domain.substr(dot + 1);
    // The size counts bytes, so a single letter beyond ASCII passes where a single ASCII letter
    // does not.
    if (tld.size() < 2 || isFileType(tld)) return std::nullopt;
    for (std::size_t i = 0; i < tld.size();) {
        const DecodedChar c = decodeUtf8At(tld, i);
        if (c.codePoint < 0x80 && !((c.codePoint | 0x20) >= 'a' && (c.codePoint | 0x20) <= 'z'))
            return std::nullopt;
        i += c.length;
    }
    if (rules.referencesHide) {
        // A reference right before or after that stands for a part of the address.
        if (const auto before = referenceEndingAt(text, begin)) {
            if (*before == '.' || isHarvestedLocalChar(*before)) return std::nullopt;
        }
        if (const auto after = referenceStartingAt(text, end)) {
            const std::size_t next = end + characterReferenceLength(text, end);
            const bool dotInside = *after == '.' && next < text.size() &&
                                   isHarvestedDomainChar(decodeUtf8At(text, next).codePoint);
            if (dotInside || (*after != '.' && isHarvestedDomainChar(*after))) return std::nullopt;
        }
    }
    if (rules.percentEscapesHide) {
        // "%61nn@x.de" is read as it stands; "ann@x.d%65" as "ann@x.d" and something after.
        const std::string_view local = text.substr(begin, at - begin);
        for (std::size_t i = local.find('%'); i != std::string_view::npos;
             i = local.find('%', i + 1))
            if (percentEscapeAt(text, begin + i)) return std::nullopt;
        if (percentEscapeAt(text, end)) return std::nullopt;
    }
    return HarvestedItem{.begin = begin, .end = end, .at = at};
}

} // namespace

bool isPassAddressChar(char32_t c) {
    // The ranges apply to the result of characterCode, not to the code point. The callers in this
    // file settle ASCII themselves and ask here only from 0x80 up.
    const std::uint32_t code = characterCode(c);
    return code > 255 || code == 38 || code == 95 || (code >= 44 && code <= 57) ||
           (code >= 64 && code <= 90) || (code >= 97 && code <= 122) || code >= 223;
}

std::vector<HarvestedItem> findHarvestedItems(std::string_view text, HarvestRules rules) {
    std::vector<HarvestedItem> items;
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1))
        if (auto item = harvestedAddressAt(text, at, rules)) items.push_back(*item);
    // "mailto:" joins the address that follows it, or stands alone.
    static const CaseInsensitivePattern kMailtoPattern{std::string(kMailtoScheme)};
    PatternScanner scanner(kMailtoPattern, text);
    std::vector<HarvestedItem> mailtoOnly;
    std::size_t from = 0;
    while (const auto match = scanner.next(from)) {
        from = match->pos + match->length;
        const auto next = std::lower_bound(
            items.begin(), items.end(), from,
            [](const HarvestedItem& item, std::size_t pos) { return item.begin < pos; });
        if (next != items.end() && next->begin == from) {
            next->begin = match->pos;
            next->mailto = true;
        } else {
            // `at` keeps its default here, by which AuditDecodedPage knows a lone prefix and skips
            // it. The separate list leaves `items` sorted and unchanged in size during the search.
            mailtoOnly.push_back({.begin = match->pos, .end = from, .mailto = true});
        }
    }
    items.insert(items.end(), mailtoOnly.begin(), mailtoOnly.end());
    // Lone prefixes were appended at the end and have to be merged back into text order.
    std::sort(items.begin(), items.end(),
              [](const HarvestedItem& a, const HarvestedItem& b) { return a.begin < b.begin; });
    return items;
}

} // namespace veilpost
