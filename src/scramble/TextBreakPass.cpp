/*
 * Finds addresses in a page's text by walking outwards from each "@", plain or written as a
 * reference, and puts kTextBreak before that "@". The walk counts bytes of the source but judges
 * the characters a browser would see, so readAt and readBefore give both. Accepted stretches are
 * only noted during the scan. The page is rebuilt from them in one go at the end, and until then
 * the views point into the unchanged pageText.
 */
#include "scramble/TextBreakPass.h"

#include "codec/Ascii.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "html/FlowTextRanges.h"
#include "html/TextBreak.h"

#include <optional>
#include <set>

namespace veilpost {

namespace {

bool isLocalPartCharacter(char32_t c) {
    return c >= 0x80 || (c < 0x80 && isAsciiAlphanumeric(static_cast<char>(c))) || c == '.' ||
           c == '_' || c == '%' || c == '+' || c == '-';
}

bool isDomainCharacter(char32_t c) {
    return c >= 0x80 || (c < 0x80 && isAsciiAlphanumeric(static_cast<char>(c))) || c == '.' ||
           c == '-';
}

// The character that stands at `pos` as a browser reads the text, and its length: a reference
// or one UTF-8 character.
struct ReadCharacter {
    char32_t character;
    std::size_t length;
    bool reference;
};

// Needs `pos` inside the text. An "&" that begins no reference counts as itself, one byte long. A
// reference that stands for two characters gives nothing, which ends the address there.
std::optional<ReadCharacter> readAt(std::string_view text, std::size_t pos) {
    if (text[pos] == '&') {
        const auto reference = htmlReferenceAt(text, pos);
        if (!reference) return ReadCharacter{'&', 1, false};
        if (reference->second != 0) return std::nullopt;
        return ReadCharacter{reference->character, reference->length, true};
    }
    const DecodedChar decoded = decodeUtf8At(text, pos);
    return ReadCharacter{decoded.codePoint, decoded.length, false};
}

// Tries a reference first, since the end of "&#46;" read as a plain ";" would cut the local part
// short. Needs `end` above 0.
std::optional<ReadCharacter> readBefore(std::string_view text, std::size_t end) {
    if (const auto reference = htmlReferenceEndingAt(text, end))
        return reference->second == 0
                   ? std::optional<ReadCharacter>({reference->character, reference->length, true})
                   : std::nullopt;
    const std::size_t start = previousCharStart(text, end);
    return ReadCharacter{decodeUtf8At(text, start).codePoint, end - start, false};
}

} // namespace

std::vector<BrokenAddress> BreakAddressesWrittenAsReferences(std::string& pageText) {
    const std::string_view text = pageText;
    struct Break {
        std::size_t begin, at, end; // the address [begin, end), its "@" at `at`
    };
    std::vector<Break> breaks;
    std::optional<FlowTextRanges> flowText;
    std::size_t scannedTo = 0; // an address found ends here: the next "@" lies beyond it
    for (std::size_t pos = text.find_first_of("@&"); pos != std::string_view::npos;
         pos = text.find_first_of("@&", pos + 1)) {
        const auto atSign = readAt(text, pos);
        if (!atSign || atSign->character != '@') {
            if (atSign && atSign->reference) pos += atSign->length - 1;
            continue;
        }
        const std::size_t at = pos;
        pos += atSign->length - 1;
        if (at < scannedTo) continue;
        bool reference = atSign->reference;
        std::size_t begin = at;
        // Stops at the end of the last address taken, so the entries of `breaks` stay in order
        // without overlap, as the rebuild below needs.
        while (begin > scannedTo) {
            const auto c = readBefore(text, begin);
            if (!c || !isLocalPartCharacter(c->character)) break;
            reference = reference || c->reference;
            begin -= c->length;
        }
        if (begin == at) continue;
        std::string domain; // as a browser reads it
        // In "a&#64;b.org" the "@" stands at 1 and takes five bytes, so the domain starts at 6 and
        // the break goes in at 1, before the "&".
        std::size_t end = at + atSign->length;
        while (end < text.size()) {
            const auto c = readAt(text, end);
            if (!c || !isDomainCharacter(c->character)) break;
            reference = reference || c->reference;
            appendUtf8(domain, c->character);
            end += c->length;
        }
        // The address pass takes the addresses written without references.
        if (!reference) continue;
        // Only the domain decides; the part before the "@" is there.
        if (!takesTextBreak("x@" + domain)) continue;
        // Built for the first candidate that passes the cheaper tests, then kept for the rest.
        if (!flowText) flowText.emplace(text);
        if (!flowText->contains(begin, end)) continue;
        breaks.push_back({begin, at, end});
        scannedTo = end;
    }
    std::vector<BrokenAddress> broken;
    if (breaks.empty()) return broken;
    std::string out;
    out.reserve(text.size() + breaks.size() * kTextBreak.size());
    std::set<std::string_view> seen;
    std::size_t copied = 0;
    for (const Break& b : breaks) {
        out.append(text, copied, b.at - copied);
        out += kTextBreak;
        copied = b.at;
        const std::string_view written = text.substr(b.begin, b.end - b.begin);
        // A repeated writing is broken again in the page but reported once. The views in `seen`
        // need pageText unchanged until this loop is over.
        if (seen.insert(written).second)
            broken.push_back(
                {std::string(written), std::string(text.substr(b.begin, b.at - b.begin)) +
                                           std::string(kTextBreak) +
                                           std::string(text.substr(b.at, b.end - b.at))});
    }
    out.append(text, copied, std::string_view::npos);
    pageText = std::move(out);
    return broken;
}

} // namespace veilpost
