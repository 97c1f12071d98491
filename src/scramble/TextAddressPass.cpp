#include "scramble/TextAddressPass.h"

#include "codec/Ascii.h"
#include "codec/CaseFold.h"
#include "codec/Encoder.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "html/FlowTextRanges.h"
#include "html/RawTextRanges.h"
#include "html/TextBreak.h"
#include "search/AddressLead.h"
#include "search/KeySet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace veilpost {

namespace {

// Calls visit(p) for every position p that follows a lead character, written as itself or as
// a character reference, in text order.
template <class Visit> void forEachLeadEnd(std::string_view text, Visit&& visit) {
    // The bytes that can begin a lead: most of a page is skipped at one look-up a byte.
    static constexpr auto kMayLead = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x80; ++c)
            table[c] = c == '&' || isAddressLeadCharacter(static_cast<char32_t>(c));
        table[0xC2] = true;
        return table;
    }();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!kMayLead[c]) continue;
        if (c < 0x80) {
            if (c == '&') {
                if (const auto reference = htmlReferenceAt(text, i)) {
                    if (reference->second == 0 && isAddressLeadCharacter(reference->character))
                        visit(i + reference->length);
                    i += reference->length - 1;
                }
            } else if (isAddressLeadCharacter(c)) {
                visit(i + 1);
            }
        } else if (c == 0xC2 && i + 1 < text.size() && text[i + 1] == '\xA0') {
            visit(i + 2);
            ++i;
        }
    }
}

// Calls visit(p) for every position p where an address may begin whatever stands before it,
// in text order: the start of the text, after a character that is no address character and
// after a character reference (which is never part of an address); never inside a reference,
// nor after a numeric reference for an address character: there a scrambled address goes on
// as it did before the scramble, so that a second scramble finds what the first one left.
template <class Visit> void forEachAddressStart(std::string_view text, Visit&& visit) {
    static const auto kAsciiAddressChar = [] {
        std::array<bool, 0x80> table{};
        for (char32_t c = 0; c < 0x80; ++c)
            table[c] = IsAddressChar(c);
        return table;
    }();
    bool afterAddressChar = false; // nothing stands before the start of the text
    for (std::size_t i = 0; i < text.size();) {
        if (!afterAddressChar) visit(i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            if (const auto reference = htmlReferenceAt(text, i)) {
                afterAddressChar = text[i + 1] == '#' && IsAddressChar(reference->character);
                i += reference->length;
                continue;
            }
        }
        if (c < 0x80) {
            afterAddressChar = kAsciiAddressChar[c];
            ++i;
        } else {
            const DecodedChar decoded = decodeUtf8At(text, i);
            afterAddressChar = IsAddressChar(decoded.codePoint);
            i += decoded.length;
        }
    }
}

// The run of address characters around `at` (an address character itself): [begin, end).
AddressSpan addressRunAround(std::string_view text, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0) {
        const std::size_t prev = previousCharStart(text, begin);
        if (!IsAddressChar(decodeUtf8At(text, prev).codePoint)) break;
        begin = prev;
    }
    std::size_t end = at;
    while (end < text.size()) {
        const DecodedChar c = decodeUtf8At(text, end);
        if (!IsAddressChar(c.codePoint)) break;
        end += c.length;
    }
    return {begin, end};
}

// `end`, or where the "--" of a comment's end ("-->", "--!>") begins when the address runs
// into one: the address is what stands before the comment's end.
std::size_t beforeCommentEnd(std::string_view text, std::size_t at, std::size_t end) {
    if (end < at + 3 || text.compare(end - 2, 2, "--") != 0) return end;
    if (text.compare(end, 1, ">") != 0 && text.compare(end, 2, "!>") != 0) return end;
    end -= 2;
    while (end > at + 1 && text[end - 1] == '-')
        --end;
    return end;
}

// ScrambleString of `address` with kTextBreak before every "@" but one at its start; the coin
// is tossed as for the address alone.
std::string scrambleWithBreaks(std::string_view address, ScrambleMethod method,
                               ScrambleRandom& random) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = address.find('@', 1); at != std::string_view::npos;
         at = address.find('@', at + 1)) {
        appendScrambled(out, address.substr(from, at - from), method, random);
        out += kTextBreak;
        from = at;
    }
    appendScrambled(out, address.substr(from), method, random);
    return out;
}

} // namespace

bool standsInFormValue(std::string_view text, std::size_t begin) {
    if (begin == 0) return false;
    // The six characters before the one in front of the address, each read as the page reads
    // it: a scramble that wrote "value=" as references leaves a form field's value one.
    std::size_t pos = previousCharStart(text, begin);
    constexpr std::string_view kValue = "value=";
    for (std::size_t k = kValue.size(); k-- > 0;) {
        if (pos == 0) return false;
        char32_t c = 0;
        if (const auto reference = htmlReferenceEndingAt(text, pos)) {
            c = reference->second == 0 ? reference->character : 0;
            pos -= reference->length;
        } else {
            pos = previousCharStart(text, pos);
            c = decodeUtf8At(text, pos).codePoint;
        }
        if (c >= 0x80 || foldAscii(static_cast<char>(c)) != kValue[k]) return false;
    }
    return true;
}

bool IsAddressChar(char32_t character) {
    const std::uint32_t code = characterCode(character);
    if (code > 255) return true;
    if (code == 38 || code == 95) return true;  // & _
    if (code >= 44 && code <= 57) return true;  // , - . / 0-9
    if (code >= 64 && code <= 90) return true;  // @ A-Z
    if (code >= 97 && code <= 122) return true; // a-z
    return code >= 223;                         // ß à-ÿ ÷
}

std::vector<AddressSpan> findAddressSpans(std::string_view text) {
    std::vector<AddressSpan> spans;
    // Every "@" of one run of address characters shares the run, and the references in it
    // cut it into the pieces an address can be; both are worked out once per run.
    AddressSpan run{0, 0};
    std::vector<AddressSpan> references; // in the current run, in order
    for (const char* hit = static_cast<const char*>(std::memchr(text.data(), '@', text.size()));
         hit; hit = static_cast<const char*>(std::memchr(
                  hit + 1, '@', text.size() - static_cast<std::size_t>(hit + 1 - text.data())))) {
        const std::size_t at = static_cast<std::size_t>(hit - text.data());
        if (at == 0) continue;
        if (at >= run.end) {
            run = addressRunAround(text, at);
            references.clear();
            // A number that begins before the run ("&#60john") reaches into it.
            if (run.begin >= 2 && text[run.begin - 1] == '#' && text[run.begin - 2] == '&')
                if (const auto reference = htmlReferenceAt(text, run.begin - 2))
                    references.push_back({run.begin - 2, run.begin - 2 + reference->length});
            for (const char* amp = static_cast<const char*>(
                     std::memchr(text.data() + run.begin, '&', run.end - run.begin));
                 amp;
                 amp = static_cast<const char*>(std::memchr(
                     amp + 1, '&', run.end - static_cast<std::size_t>(amp + 1 - text.data())))) {
                const std::size_t pos = static_cast<std::size_t>(amp - text.data());
                if (const auto reference = htmlReferenceAt(text, pos)) {
                    references.push_back({pos, pos + reference->length});
                    amp = text.data() + pos + reference->length - 1;
                    if (pos + reference->length >= run.end) break;
                }
            }
        }
        // The address begins after the last reference before the "@" and ends before the
        // first one after it.
        std::size_t begin = run.begin, end = run.end;
        for (const AddressSpan& reference : references) {
            if (reference.begin < at)
                begin = std::max(begin, reference.end);
            else {
                end = reference.begin;
                break;
            }
        }
        end = beforeCommentEnd(text, at, end);
        if (begin >= at || end == at + 1 || standsInFormValue(text, begin)) continue;
        // References for bytes that are no UTF-8 would show other characters than a browser
        // shows now: such an address stays as it is.
        if (holdsIllFormedUtf8(text.substr(begin, end - begin))) continue;
        spans.push_back({begin, end});
    }
    return spans;
}

std::string FindAddressesInText(std::string_view text) {
    std::string result;
    for (const AddressSpan& span : findAddressSpans(text)) {
        result.append(text, span.begin, span.end - span.begin);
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
                                 ScrambleRandom& random, AddressLeads leads, bool breakInText)
    : m_page(pageText), m_method(method), m_random(random), m_leads(leads),
      m_breakInText(breakInText), m_spans(findAddressSpans(pageText)) {
}

TextAddressPass::~TextAddressPass() = default;

std::string_view TextAddressPass::address(std::size_t index) const {
    const AddressSpan& span = m_spans.at(index);
    return std::string_view(m_page).substr(span.begin, span.end - span.begin);
}

void TextAddressPass::plan() {
    const std::string_view text = m_page;
    // One key per distinct address text (in any letter case); the same stretch of the page,
    // found once for each of its "@", is folded only once.
    m_keys = std::make_unique<KeySet>();
    KeySet& keys = *m_keys;
    m_keyOf.assign(m_spans.size(), 0);
    for (std::size_t i = 0; i < m_spans.size(); ++i)
        m_keyOf[i] = (i > 0 && m_spans[i].begin == m_spans[i - 1].begin) ? m_keyOf[i - 1]
                                                                         : keys.add(address(i));
    m_firstOfKey.assign(keys.size(), m_spans.size());
    for (std::size_t i = m_spans.size(); i-- > 0;)
        m_firstOfKey[m_keyOf[i]] = i;
    m_occurrences.assign(keys.size(), {});
    m_keyReplaced.assign(keys.size(), false);
    m_keyBroken.assign(keys.size(), false);

    std::optional<RawTextRanges> rawText;
    std::vector<Occurrence> matches; // key id and length of every key that stands at p
    const auto claim = [&](std::size_t p) {
        if (p >= text.size() || !keys.mayBeginAt(text, p)) return;
        // Of the addresses that stand at p, the one met first in the list takes it; none may
        // run into a character reference.
        matches.clear();
        keys.matchAt(text, p, [&](std::size_t id, std::size_t length) {
            matches.push_back({id, length});
        });
        if (matches.empty()) return;
        const std::size_t reach = p + matches.back().length;
        std::size_t firstReference = reach;
        for (std::size_t amp = text.substr(0, reach).find('&', p); amp != std::string_view::npos;
             amp = text.substr(0, reach).find('&', amp + 1))
            if (beginsHtmlReference(text, amp)) {
                firstReference = amp;
                break;
            }
        std::size_t best = keys.size(), bestLength = 0;
        for (const Occurrence& match : matches) {
            const std::size_t id = match.pos;
            if (p + match.length > firstReference) break;
            if (best == keys.size() || m_firstOfKey[id] < m_firstOfKey[best]) {
                best = id;
                bestLength = match.length;
            }
        }
        if (best == keys.size()) return;
        if (!rawText) rawText.emplace(text);
        if (rawText->contains(p)) return;
        // "-" is an address character: the "--" of a comment's "<!--" or "-->" stays as it is,
        // or the comment would end elsewhere. So no replacement changes where scripts stand.
        const auto [begin, end] = rawText->withoutMarks(p, p + bestLength);
        if (begin < end) m_occurrences[best].push_back({begin, end - begin});
    };
    if (m_leads == AddressLeads::LeadCharacters)
        forEachLeadEnd(text, claim);
    else
        forEachAddressStart(text, [&](std::size_t p) {
            if (!standsInFormValue(text, p)) claim(p);
        });
}

bool TextAddressPass::replace(std::size_t index) {
    if (index != m_next) throw std::logic_error("TextAddressPass: addresses are taken in turn");
    ++m_next;
    if (!m_keys) plan();
    const std::string_view text = m_page;
    const std::string_view address = this->address(index);
    if (address.find_first_not_of(" \t") == std::string_view::npos) return false;
    const std::size_t key = m_keyOf[index];
    if (m_firstOfKey[key] == index) {
        for (const Occurrence& occurrence : m_occurrences[key]) {
            const std::size_t end = occurrence.pos + occurrence.length;
            const std::string_view found = text.substr(occurrence.pos, occurrence.length);
            if (breaksAt(occurrence.pos, end)) {
                m_done.push_back(
                    {occurrence.pos, end, scrambleWithBreaks(found, m_method, m_random)});
                m_keyBroken[key] = true;
            } else {
                m_done.push_back({occurrence.pos, end, ScrambleString(found, m_method, m_random)});
            }
        }
        if (!m_occurrences[key].empty()) m_keyReplaced[key] = true;
    }
    return m_keyReplaced[key];
}

ReplacementRecord TextAddressPass::record(std::size_t index, std::string_view fileName,
                                          std::string_view path) {
    const std::string_view address = this->address(index);
    return {RecordKind::ReplacedTextFragment, std::string(fileName), std::string(path),
            std::string(address),
            m_keyBroken[m_keyOf[index]] ? scrambleWithBreaks(address, m_method, m_random)
                                        : ScrambleString(address, m_method, m_random)};
}

void TextAddressPass::skipRecord(std::size_t index) {
    const AddressSpan& span = m_spans.at(index);
    if (!m_lastSkipped || m_lastSkipped->first.begin != span.begin ||
        m_lastSkipped->first.end != span.end)
        m_lastSkipped.emplace(span, scrambleDraws(address(index), m_method));
    m_random.skipBits(m_lastSkipped->second);
}

bool TextAddressPass::breaksAt(std::size_t begin, std::size_t end) {
    if (!m_breakInText) return false;
    const std::string_view found = std::string_view(m_page).substr(begin, end - begin);
    if (!takesTextBreak(found)) return false;
    if (!m_flowText) m_flowText = std::make_unique<FlowTextRanges>(m_page);
    return m_flowText->contains(begin, end);
}

void TextAddressPass::finish() {
    if (!m_done.empty()) m_page = applyEdits(m_page, m_done);
    m_done.clear();
}

} // namespace veilpost
