// The page passes as they were before they learnt to read a page once for all its keys: one
// full search-and-replace of the page per link target, per address and per fragment. Kept as
// the reference that the one-pass versions must agree with, byte for byte.
#include "support/ReferencePasses.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/Encoder.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "descramble/FragmentFinder.h"
#include "html/AnchorScanner.h"
#include "html/HtmlText.h"
#include "html/RawTextRanges.h"
#include "scramble/TextAddressPass.h"
#include "search/AddressLead.h"
#include "search/TextSearch.h"

#include <memory>
#include <optional>

namespace veilpost::reference {

namespace {

// True when what stands right before byte `pos` is a lead character, written as itself or as
// a character reference ("&lt;", "&#32;", "&nbsp;").
bool followsLead(std::string_view text, std::size_t pos) {
    if (pos == 0) return false;
    const char before = text[pos - 1];
    if (before == ';' || (before >= '0' && before <= '9') || (before >= 'a' && before <= 'z') ||
        (before >= 'A' && before <= 'Z')) {
        const auto reference = htmlReferenceEndingAt(text, pos);
        return reference && reference->second == 0 && isAddressLeadCharacter(reference->character);
    }
    if (static_cast<unsigned char>(before) < 0x80) return isAddressLeadCharacter(char32_t(before));
    return pos >= 2 && text.substr(pos - 2, 2) == "\xC2\xA0";
}

// Where an address may begin whatever stands before it: the start of the text, after a
// character that is no address character, after a character reference; not inside a
// reference, nor in a form field's value.
std::vector<bool> addressStarts(std::string_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    bool free = true;
    for (std::size_t i = 0; i < text.size();) {
        starts[i] = free && !standsInFormValue(text, i);
        if (const auto reference = text[i] == '&' ? htmlReferenceAt(text, i) : std::nullopt) {
            // A numeric reference for an address character continues an address (a scrambled
            // one): no address begins right after it.
            free = !(text[i + 1] == '#' && IsAddressChar(reference->character));
            i += reference->length;
            continue;
        }
        const DecodedChar c = decodeUtf8At(text, i);
        free = !IsAddressChar(c.codePoint);
        i += c.length;
    }
    return starts;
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

bool treats(const LinkRewriteOptions& options, bool mailto, bool web) {
    switch (options.filter) {
    case TagFilter::Urls:
        return web;
    case TagFilter::Both:
        return web || mailto;
    case TagFilter::Email:
        return mailto;
    case TagFilter::None:
        break;
    }
    return false;
}

// A match filter that keeps the matches a scramble replaces: outside scripts and style
// sheets, and never through a comment's start or end.
MatchFilter whereAScrambleGoes() {
    auto ranges = std::make_shared<std::optional<RawTextRanges>>();
    return [ranges](std::string_view text, TextMatch match) {
        if (!*ranges) ranges->emplace(text);
        return !(*ranges)->contains(match.pos) &&
               !(*ranges)->touchesMarks(match.pos, match.pos + match.length);
    };
}

} // namespace

std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view)>& transform,
                              bool keepMarks) {
    // One pass over the occurrences of the target (without the blank the scanner may keep after
    // an unquoted one); each counts when it stands as href="target" or as an unquoted
    // href=target ended by a blank or ">". "href=" is written in lower case either way.
    constexpr std::string_view kHref = "href=";
    const std::string_view bare = withoutTrailingBlanks(target);
    const std::string_view tail = target.substr(bare.size());
    const bool unquotedPossible = isUnquotedValue(bare);
    if (bare.empty()) return 0;
    const CaseInsensitivePattern pattern{std::string(bare)};
    const std::string& text = pageText;
    PatternScanner scanner(pattern, text);
    std::optional<RawTextRanges> rawText; // looked for once a candidate turns up
    std::string out;
    std::size_t copied = 0, count = 0, from = 0;
    while (auto match = scanner.next(from)) {
        const std::size_t p = match->pos, end = p + match->length;
        const auto hrefBefore = [&](std::size_t length) {
            return p >= length && p - length >= copied &&
                   equalsIgnoreCase(std::string_view(text).substr(p - length, kHref.size()), kHref);
        };
        std::size_t replaceFrom = 0, replaceTo = 0;
        bool quoted = false;
        if (hrefBefore(6) && text[p - 1] == '"' && text.compare(end, tail.size(), tail) == 0 &&
            end + tail.size() < text.size() && text[end + tail.size()] == '"') {
            replaceFrom = p - 6;
            replaceTo = end + tail.size() + 1;
            quoted = true;
        } else if (unquotedPossible && hrefBefore(5) &&
                   (end == text.size() || isHtmlSpace(text[end]) || text[end] == '>')) {
            replaceFrom = p - 5;
            replaceTo = end;
        } else {
            from = p + 1;
            continue;
        }
        if (!rawText) rawText.emplace(text);
        if (rawText->contains(p) || (keepMarks && rawText->touchesMarks(replaceFrom, replaceTo))) {
            from = p + 1;
            continue;
        }
        const std::string replacement =
            quoted
                ? "href=\"" + transform(std::string_view(text).substr(p, replaceTo - 1 - p)) + '"'
                : std::string(kHref) + transform(std::string_view(text).substr(p, end - p));
        if (count == 0) out.reserve(text.size() + text.size() / 2);
        out.append(text, copied, replaceFrom - copied);
        out += replacement;
        copied = from = replaceTo;
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, copied, std::string::npos);
    pageText = std::move(out);
    return count;
}

bool processLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics, RewrittenLinks& rewritten) {
    if (target.substr(0, 2) == "&#") {
        records.push_back({RecordKind::AlreadyScrambledLink,
                           std::string(fileName),
                           std::string(path),
                           std::string(target),
                           {}});
        ++statistics.alreadyScrambledTags;
        return false;
    }
    if (options.filter == TagFilter::None) return false;
    const bool mailto = isMailtoTarget(target);
    const bool web = isWebTarget(target, options);
    if (!treats(options, mailto, web)) {
        ++statistics.otherTags;
        return false;
    }

    // A target that stands in the page, but only where no rewrite goes, is left alone.
    const std::string_view bare = withoutTrailingBlanks(target);
    const std::string key = foldedKey(bare) + '\0' + std::string(target.substr(bare.size()));
    std::string probe = pageText;
    const auto same = [](std::string_view text) { return std::string(text); };
    if (rewriteHrefValues(probe, target, same, true) > 0)
        rewritten.insert(key);
    else if (!rewritten.count(key) &&
             PatternScanner(CaseInsensitivePattern{std::string(bare)}, pageText).next(0))
        return false;

    const auto scramble = [&](std::string_view text) {
        return ScrambleKeepingReferences(text, options.method, random);
    };
    records.push_back({RecordKind::RewrittenLink, std::string(fileName), std::string(path),
                       std::string(target), scramble(linkDisplayText(target, options))});
    rewriteHrefValues(pageText, target, scramble, true);
    ++statistics.replacedTags;
    return true;
}

bool hasPlainTextStep(std::string_view target, const LinkRewriteOptions& options) {
    return options.includeText && options.filter != TagFilter::Email &&
           isWebTarget(target, options);
}

void plainTextUrlStep(std::string& pageText, std::string_view target,
                      const LinkRewriteOptions& options, ScrambleRandom& random,
                      RunStatistics& statistics) {
    const MatchFilter reaches = whereAScrambleGoes();
    replaceAllIgnoreCase(
        pageText, CaseInsensitivePattern(std::string(target)),
        [&](std::string_view text) {
            return ScrambleKeepingReferences(text, options.method, random);
        },
        [&reaches](std::string_view text, TextMatch m) {
            return !cutsHtmlReferenceAt(text, m.pos, m.pos + m.length) && reaches(text, m);
        });
    ++statistics.replacedTexts;
}

std::string findAddressesInText(std::string_view text) {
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
        // Never the "--" of a comment's end.
        if (end >= at + 3 && text.substr(end - 2, 2) == "--" &&
            (text.substr(end, 1) == ">" || text.substr(end, 2) == "!>")) {
            end -= 2;
            while (end > at + 1 && text[end - 1] == '-')
                --end;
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

AddressPass::AddressPass(std::string& pageText, ScrambleMethod method, ScrambleRandom& random,
                         AddressLeads leads)
    : m_text(pageText), m_method(method), m_random(random),
      m_addresses(splitAddressList(findAddressesInText(pageText))) {
    if (leads == AddressLeads::AnyCharacter) m_startsAddress = addressStarts(pageText);
}

std::optional<ReplacementRecord>
AddressPass::replaceAddress(std::size_t index, std::string_view fileName, std::string_view path) {
    const std::string& address = m_addresses.at(index);
    if (address.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    // An occurrence begins after a character that no address holds, so occurrences never
    // overlap, and one pass over the page replaces them all.
    // Of each, the part outside the marks of comments and scripts is scrambled.
    const bool anyCharacter = !m_startsAddress.empty();
    const RawTextRanges rawText(m_text);
    const CaseInsensitivePattern pattern(address);
    PatternScanner scanner(pattern, m_text);
    std::string out;
    std::vector<bool> starts;
    std::size_t replaced = 0, copied = 0, from = 0;
    while (const auto m = scanner.next(from)) {
        const bool leads =
            anyCharacter ? bool(m_startsAddress[m->pos]) : followsLead(m_text, m->pos);
        if (!leads || cutsReference(m_text, m->pos, m->length) || rawText.contains(m->pos)) {
            from = m->pos + 1;
            continue;
        }
        const auto [begin, end] = rawText.withoutMarks(m->pos, m->pos + m->length);
        const std::string scrambled =
            ScrambleString(std::string_view(m_text).substr(begin, end - begin), m_method, m_random);
        out.append(m_text, copied, begin - copied);
        out += scrambled;
        if (anyCharacter) {
            starts.insert(starts.end(), m_startsAddress.begin() + copied,
                          m_startsAddress.begin() + begin);
            starts.insert(starts.end(), scrambled.size(), false);
        }
        copied = end;
        from = m->pos + m->length;
        ++replaced;
    }
    if (replaced > 0) {
        out.append(m_text, copied, std::string::npos);
        m_text = std::move(out);
        if (anyCharacter) {
            starts.insert(starts.end(), m_startsAddress.begin() + copied, m_startsAddress.end());
            m_startsAddress = std::move(starts);
        }
    }
    const std::string key = foldedKey(address);
    if (replaced > 0)
        m_replaced.insert(key);
    else if (!m_replaced.count(key))
        return std::nullopt;
    return ReplacementRecord{RecordKind::ReplacedTextFragment, std::string(fileName),
                             std::string(path), address,
                             ScrambleString(address, m_method, m_random)};
}

bool descrambleLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                          std::string_view target, CharsetReach reach,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics) {
    if (target.substr(0, 2) != "&#") {
        records.push_back({RecordKind::OtherLink,
                           std::string(fileName),
                           std::string(path),
                           std::string(target),
                           {}});
        ++statistics.otherTags;
        return false;
    }
    const auto decode = [reach](std::string_view text) {
        return DecodeReferencesLossless(text, reach);
    };
    records.push_back({RecordKind::DescrambledLink, std::string(fileName), std::string(path),
                       std::string(target), decode(target)});
    rewriteHrefValues(pageText, target, decode);
    ++statistics.replacedTags;
    return true;
}

std::size_t descrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach) {
    if (DecodeReferencesLossless(fragment, reach) == fragment) return 0;
    const MatchFilter outside = outsideRawText();
    std::size_t changed = 0;
    replaceAllIgnoreCase(
        pageText, CaseInsensitivePattern(std::string(fragment)),
        [reach, &changed](std::string_view matched) {
            std::string decoded = DecodeReferencesLossless(matched, reach);
            if (decoded != matched) ++changed;
            return decoded;
        },
        [&outside](std::string_view text, TextMatch m) {
            // After a literal "&" a decoded character could start a new reference.
            if (m.pos > 0 && text[m.pos - 1] == '&') return false;
            return outside(text, m);
        });
    return changed;
}

} // namespace veilpost::reference

namespace veilpost::reference {

PageResult scramblePage(std::string text, const LinkRewriteOptions& options,
                        ScrambleRandom& random) {
    PageResult result;
    RewrittenLinks rewritten;
    std::vector<std::string> webAddresses;
    for (const std::string& target : FindAnchorTags(text))
        if (processLinkTarget(text, "p.htm", "/p.htm", target, options, random, result.records,
                              result.statistics, rewritten) &&
            hasPlainTextStep(target, options))
            webAddresses.push_back(target);
    for (const std::string& address : webAddresses)
        plainTextUrlStep(text, address, options, random, result.statistics);
    if (options.includeText &&
        (options.filter == TagFilter::Email || options.filter == TagFilter::Both)) {
        AddressPass pass(text, options.method, random,
                         options.allAddresses ? AddressLeads::AnyCharacter
                                              : AddressLeads::LeadCharacters);
        for (std::size_t i = 0; i < pass.addresses().size(); ++i)
            if (auto record = pass.replaceAddress(i, "p.htm", "/p.htm")) {
                result.records.push_back(*record);
                ++result.statistics.replacedTexts;
            }
    }
    result.text = std::move(text);
    return result;
}

PageResult descramblePage(std::string text, CharsetReach reach) {
    PageResult result;
    for (const std::string& target : FindAnchorTags(text))
        descrambleLinkTarget(text, "p.htm", "/p.htm", target, reach, result.records,
                             result.statistics);
    for (const std::string& fragment : splitFragmentList(FindScrambledFragments(text))) {
        if (fragment.find_first_not_of(" \t") == std::string::npos) continue;
        if (descrambleFragment(text, fragment, reach) > 0) {
            result.records.push_back({RecordKind::ReplacedTextFragment, "p.htm", "/p.htm", fragment,
                                      DecodeReferencesLossless(fragment, reach)});
            ++result.statistics.replacedTexts;
        }
    }
    result.text = std::move(text);
    return result;
}

} // namespace veilpost::reference
