#include "scramble/LinkRewritePass.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/HtmlReferences.h"
#include "codec/LargeBuffer.h"
#include "codec/Utf8.h"
#include "html/BrowserLinks.h"
#include "html/HtmlText.h"
#include "html/RawTextRanges.h"
#include "search/KeySet.h"
#include "search/TextEdits.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

namespace veilpost {

namespace {

// True when the `count` characters before byte `end` read `word` (ignoring case); gives where
// they begin.
bool wordEndsAt(std::string_view text, std::size_t end, std::string_view word, std::size_t& start) {
    std::size_t at = end;
    for (std::size_t i = word.size(); i-- > 0;) {
        if (at == 0) return false;
        at = previousCharStart(text, at);
        const char32_t c = foldCase(decodeUtf8At(text, at).codePoint);
        if (c != static_cast<char32_t>(word[i])) return false;
    }
    start = at;
    return true;
}

// Where a treated link target can begin: every "mailto:", "http:" and "https:" of the text (any
// letter case), in text order.
std::vector<std::size_t> schemeStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (const char* colon = static_cast<const char*>(std::memchr(text.data(), ':', text.size()));
         colon;
         colon = static_cast<const char*>(std::memchr(
             colon + 1, ':', text.size() - static_cast<std::size_t>(colon + 1 - text.data())))) {
        const std::size_t at = static_cast<std::size_t>(colon - text.data());
        std::size_t start;
        if (wordEndsAt(text, at, "mailto", start) || wordEndsAt(text, at, "https", start) ||
            wordEndsAt(text, at, "http", start))
            starts.push_back(start);
        if (colon + 1 == text.data() + text.size()) break;
    }
    return starts;
}

struct Occurrence {
    std::size_t pos, length;
};

// Every occurrence of every key at a scheme start of the text, grouped by key, each group in
// text order: one list for all keys, as a page may have thousands of them.
struct KeyOccurrences {
    std::vector<Occurrence> all;
    std::vector<std::size_t> begin; // key id's group: [begin[id], begin[id + 1])

    [[nodiscard]] std::span<const Occurrence> of(std::size_t id) const {
        return std::span(all).subspan(begin[id], begin[id + 1] - begin[id]);
    }
};

// Where a link target scrambled before can begin: every "&#" right after "href=" or "href=\""
// (any letter case), in text order. Only the links protection treats such targets.
std::vector<std::size_t> scrambledValueStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t amp = text.find("&#"); amp != std::string_view::npos;
         amp = text.find("&#", amp + 1)) {
        const std::size_t quote = amp > 0 && text[amp - 1] == '"' ? 1 : 0;
        if (amp >= 5 + quote &&
            equalsIgnoreCase(text.substr(amp - quote - 5, 5), std::string_view("href=")))
            starts.push_back(amp);
    }
    return starts;
}

KeyOccurrences findOccurrences(const KeySet& keys, std::string_view text, bool scrambledTargets) {
    struct Found {
        std::size_t id;
        Occurrence occurrence;
    };
    std::vector<Found> found;
    std::vector<std::size_t> starts = schemeStarts(text);
    if (scrambledTargets) {
        const std::vector<std::size_t> more = scrambledValueStarts(text);
        std::vector<std::size_t> all(starts.size() + more.size());
        std::merge(starts.begin(), starts.end(), more.begin(), more.end(), all.begin());
        starts = std::move(all);
    }
    for (const std::size_t start : starts)
        keys.matchAt(text, start, [&](std::size_t id, std::size_t length) {
            found.push_back({id, {start, length}});
        });
    // A counting sort by key keeps each group in text order.
    KeyOccurrences occurrences;
    occurrences.begin.assign(keys.size() + 1, 0);
    for (const Found& f : found)
        ++occurrences.begin[f.id + 1];
    for (std::size_t id = 0; id < keys.size(); ++id)
        occurrences.begin[id + 1] += occurrences.begin[id];
    std::vector<std::size_t> next(occurrences.begin.begin(), occurrences.begin.end() - 1);
    occurrences.all.resize(found.size());
    for (const Found& f : found)
        occurrences.all[next[f.id]++] = f.occurrence;
    return occurrences;
}

// True when `key` could match text that a scramble of a link target wrote: such text begins
// with the reference of "h" or "m" (any of the forms a scramble writes), so a key that holds an
// "&" from which on it agrees with one of those can reach into it.
bool mayReachIntoScrambledText(std::string_view key) {
    static constexpr std::string_view kStarts[] = {"&#104;", "&#x68;", "&#72;", "&#x48;",
                                                   "&#109;", "&#x6d;", "&#77;", "&#x4d;"};
    for (std::size_t amp = key.find('&'); amp != std::string_view::npos;
         amp = key.find('&', amp + 1)) {
        const std::string_view rest = key.substr(amp);
        for (std::string_view start : kStarts) {
            const std::size_t n = std::min(rest.size(), start.size());
            bool agree = true;
            for (std::size_t i = 0; i < n && agree; ++i)
                agree = foldAscii(rest[i]) == start[i];
            if (agree) return true;
        }
    }
    return false;
}

enum class Treatment { AlreadyScrambled, Untouched, Other, Treated };

Treatment treatmentOf(std::string_view target, const LinkRewriteOptions& options, bool& web) {
    web = false;
    if (target.substr(0, 2) == "&#")
        return awaitsLinkProtection(target, options) ? Treatment::Treated
                                                     : Treatment::AlreadyScrambled;
    if (options.filter == TagFilter::None) return Treatment::Untouched;
    // A reference for a byte that is no UTF-8 would show another character than the U+FFFD a
    // browser shows now: such a target is left as it is.
    if (holdsIllFormedUtf8(target)) return Treatment::Untouched;
    const bool mailto = isMailtoTarget(target);
    web = isWebTarget(target, options);
    switch (options.filter) {
    case TagFilter::Urls:
        return web ? Treatment::Treated : Treatment::Other;
    case TagFilter::Both:
        return (web || mailto) ? Treatment::Treated : Treatment::Other;
    case TagFilter::Email:
        return mailto ? Treatment::Treated : Treatment::Other;
    case TagFilter::None:
        break;
    }
    return Treatment::Untouched;
}

} // namespace

LinkRewritePass::LinkRewritePass(std::string pageText, std::vector<std::string> targets,
                                 const LinkRewriteOptions& options)
    : m_text(std::move(pageText)), m_targets(std::move(targets)), m_options(options) {
    m_firstOpOfTarget.reserve(m_targets.size());
    std::vector<std::size_t> webTargets;
    for (std::size_t t = 0; t < m_targets.size(); ++t) {
        m_firstOpOfTarget.push_back(m_ops.size());
        bool web = false;
        if (treatmentOf(m_targets[t], m_options, web) != Treatment::Treated) continue;
        m_ops.push_back({t, OpKind::Href});
        if (web && m_options.includeText && m_options.filter != TagFilter::Email)
            webTargets.push_back(t);
    }
    m_firstTextOp = m_ops.size();
    for (const std::size_t t : webTargets)
        m_ops.push_back({t, OpKind::Text});
    m_leftAlone.assign(m_ops.size(), false);
}

LinkRewritePass::~LinkRewritePass() = default;

ReferenceContext LinkRewritePass::contextOf(OpKind kind) {
    // A link's target is an attribute value; a web address in the text may stand in either.
    return kind == OpKind::Href ? ReferenceContext::AttributeValue
                                : ReferenceContext::AttributeOrText;
}

bool LinkRewritePass::processNext(std::string_view fileName, std::string_view path,
                                  ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                                  RunStatistics& statistics) {
    const std::size_t t = m_next++;
    const std::string& target = m_targets.at(t);
    bool web = false;
    const auto alreadyScrambled = [&] {
        records.push_back({RecordKind::AlreadyScrambledLink,
                           std::string(fileName),
                           std::string(path),
                           target,
                           {}});
        ++statistics.alreadyScrambledTags;
        return false;
    };
    switch (treatmentOf(target, m_options, web)) {
    case Treatment::AlreadyScrambled:
        return alreadyScrambled();
    case Treatment::Untouched:
        return false;
    case Treatment::Other:
        ++statistics.otherTags;
        return false;
    case Treatment::Treated:
        break;
    }
    const std::size_t op = m_firstOpOfTarget[t];
    planThrough(op);
    // Every occurrence of the target stands where no rewrite goes: it stays as it is, so the
    // link is not claimed as scrambled, and a check after the scramble does not list it again.
    if (m_leftAlone[op]) return target.starts_with("&#") ? alreadyScrambled() : false;
    records.push_back(
        {RecordKind::RewrittenLink, std::string(fileName), std::string(path), target,
         ScrambleKeepingReferences(linkDisplayText(protectedLinkText(target, m_options), m_options),
                                   m_options.method, random)});
    executeOp(op, random);
    ++statistics.replacedTags;
    return true;
}

bool LinkRewritePass::finishTextSteps(ScrambleRandom& random, RunStatistics& statistics) {
    const auto handledUpTo = [&](std::size_t op) {
        return op < m_ops.size() && m_ops[op].target < m_next;
    };
    if (m_textStepsDone || !handledUpTo(m_firstTextOp)) return false;
    m_textStepsDone = true;
    // After a cancel the plan may hold links that were never handled: planned afresh, the
    // steps reach what those links would have taken.
    if (m_next < m_targets.size() && m_roundEnd > m_firstTextOp) {
        if (!m_done.empty()) m_text = build(m_done);
        m_done.clear();
        planFrom(m_firstTextOp);
    }
    bool stepped = false;
    for (std::size_t op = m_firstTextOp; handledUpTo(op); ++op) {
        if (m_leftAlone[m_firstOpOfTarget[m_ops[op].target]]) continue;
        executeOp(op, random);
        ++statistics.replacedTexts;
        stepped = true;
    }
    return stepped;
}

void LinkRewritePass::planThrough(std::size_t op) {
    if (op < m_roundEnd) return;
    if (!m_done.empty()) m_text = build(m_done);
    m_done.clear();
    planFrom(op);
}

void LinkRewritePass::executeOp(std::size_t op, ScrambleRandom& random) {
    planThrough(op);
    const std::size_t k = op - m_roundBegin;
    for (std::size_t c = m_claimsBegin[k]; c < m_claimsBegin[k + 1]; ++c) {
        const Claim& claim = m_claims[c];
        Replacement replacement{.claim = claim, .kind = m_ops[op].kind, .random = random};
        // Tosses the coin as the scramble will, so that the next claim finds the generator
        // where it would have after it.
        std::string protectedValue;
        replacement.scrambledLength =
            scrambledLengthKeepingReferences(valueToScramble(replacement, protectedValue),
                                             m_options.method, random, contextOf(m_ops[op].kind));
        m_done.push_back(replacement);
    }
}

std::string LinkRewritePass::build(std::vector<Replacement>& done) const {
    std::sort(done.begin(), done.end(), [](const Replacement& a, const Replacement& b) {
        return a.claim.begin < b.claim.begin;
    });
    // What stands around a replacement's scramble: href="...", href=... or nothing.
    const auto around = [](const Replacement& r) -> std::pair<std::string_view, std::string_view> {
        if (r.kind == OpKind::Text) return {};
        if (r.claim.quoted) return {"href=\"", "\""};
        return {"href=", ""};
    };
    std::size_t size = m_text.size();
    for (const Replacement& r : done) {
        const auto [start, end] = around(r);
        size = size - (r.claim.end - r.claim.begin) + start.size() + r.scrambledLength + end.size();
    }
    // The scramble may write a few bytes beyond its end: slack, cut off at the end.
    constexpr std::size_t kSlack = 16;
    std::string out;
    resizeForOverwrite(out, size + kSlack);
    char* o = out.data();
    const auto put = [&o](std::string_view bytes) {
        if (bytes.empty()) return; // its data may be null
        std::memcpy(o, bytes.data(), bytes.size());
        o += bytes.size();
    };
    const std::string_view text = m_text;
    std::size_t copied = 0;
    std::string protectedValue;
    for (Replacement& r : done) {
        const Claim& claim = r.claim;
        const auto [start, end] = around(r);
        put(text.substr(copied, claim.begin - copied));
        put(start);
        o = scrambleKeepingReferencesTo(o, valueToScramble(r, protectedValue), m_options.method,
                                        r.random, contextOf(r.kind));
        put(end);
        copied = claim.end;
    }
    put(text.substr(copied));
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string_view LinkRewritePass::valueToScramble(const Replacement& r,
                                                  std::string& protectedValue) const {
    const std::string_view value =
        std::string_view(m_text).substr(r.claim.valueBegin, r.claim.valueEnd - r.claim.valueBegin);
    // Only a link a browser follows: the same href="..." in the page's text (an example in a
    // <pre>) is shown, and must show what it showed.
    if (r.kind != OpKind::Href || !m_options.protect.links || !isLinkValue(r.claim.valueBegin))
        return value;
    protectedValue = protectedLinkText(value, m_options);
    return protectedValue;
}

bool LinkRewritePass::isLinkValue(std::size_t valueBegin) const {
    return std::binary_search(m_linkValueBegins.begin(), m_linkValueBegins.end(), valueBegin);
}

void LinkRewritePass::planFrom(std::size_t firstOp) {
    if (m_options.protect.links) {
        m_linkValueBegins.clear();
        for (const BrowserLink& link : FindBrowserLinks(m_text))
            m_linkValueBegins.push_back(link.valueBegin);
    }
    m_roundBegin = firstOp;
    m_roundEnd = m_ops.size();
    m_claims.clear();
    // Until an op is planned, it and every op after it have no claims.
    m_claimsBegin.assign(m_ops.size() - firstOp + 1, 0);
    const auto closeRound = [&](std::size_t end) {
        m_roundEnd = end;
        std::fill(m_claimsBegin.begin() + static_cast<std::ptrdiff_t>(end - firstOp),
                  m_claimsBegin.end(), m_claims.size());
    };
    const std::string_view text = m_text;

    // Every op's text among the keys; each key's occurrences, in text order.
    KeySet keys;
    keys.reserve(m_ops.size() - firstOp);
    std::vector<std::size_t> keyOfOp(m_ops.size() - firstOp);
    for (std::size_t op = firstOp; op < m_ops.size(); ++op) {
        const std::string& target = m_targets[m_ops[op].target];
        keyOfOp[op - firstOp] =
            keys.add(m_ops[op].kind == OpKind::Href ? withoutTrailingBlanks(target)
                                                    : std::string_view(target));
    }
    // Targets scrambled before are treated only to protect them.
    bool scrambledTargets = false;
    for (std::size_t op = firstOp; op < m_ops.size(); ++op)
        scrambledTargets = scrambledTargets || m_targets[m_ops[op].target].starts_with("&#");
    const KeyOccurrences occurrences = findOccurrences(keys, text, scrambledTargets);
    if (occurrences.all.empty()) {
        closeRound(m_ops.size());
        return;
    }

    // A rewrite never goes into a script or style sheet, nor through a comment's end ("-->" of
    // an unquoted href=mailto:a-->), which would hide the rest of the page; so where scripts
    // and comments stand stays the same for every op.
    const RawTextRanges rawText(text);
    const auto reaches = [&rawText](std::size_t begin, std::size_t end) {
        return !rawText.contains(begin) && !rawText.touchesMarks(begin, end);
    };
    ByteMarks claimed(text.size()), values(text.size());
    bool anyClaim = false;
    // An op that repeats an earlier one of the round (same kind, same text in any case, same
    // trailing blanks) finds nothing left to replace, and is left alone when that one is. Trailing
    // blanks are rare: the ops without them are told by kind and key alone.
    constexpr std::size_t kUnseen = static_cast<std::size_t>(-1);
    std::vector<std::size_t> firstWithoutTail(2 * keys.size(), kUnseen);
    std::map<std::tuple<OpKind, std::size_t, std::string_view>, std::size_t> firstWithTail;
    constexpr std::string_view kHref = "href=";

    for (std::size_t op = firstOp; op < m_ops.size(); ++op) {
        const OpKind kind = m_ops[op].kind;
        const std::string& target = m_targets[m_ops[op].target];
        const std::string_view bare = withoutTrailingBlanks(target);
        const std::string_view tail =
            kind == OpKind::Href ? std::string_view(target).substr(bare.size()) : "";
        const std::size_t key = keyOfOp[op - firstOp];
        // Text that earlier ops of the round scrambled is not in `text` yet.
        if (anyClaim && mayReachIntoScrambledText(kind == OpKind::Href ? bare : target)) {
            closeRound(op);
            return;
        }
        const std::size_t firstClaim = m_claims.size();
        m_claimsBegin[op - firstOp] = firstClaim;
        // The plain-text step of a link left alone leaves its text alone too.
        if (kind == OpKind::Text && m_leftAlone[m_firstOpOfTarget[m_ops[op].target]]) continue;
        std::size_t& first =
            tail.empty() ? firstWithoutTail[2 * key + (kind == OpKind::Text)]
                         : firstWithTail.try_emplace({kind, key, tail}, kUnseen).first->second;
        if (first != kUnseen) {
            m_leftAlone[op] = m_leftAlone[first];
            continue;
        }
        first = op;
        const bool unquotedPossible = isUnquotedValue(bare);
        std::vector<Claim>& claims = m_claims;
        std::size_t from = 0, copied = 0;
        bool present = false; // an occurrence still stands in the page as it is
        for (const Occurrence& occurrence : occurrences.of(key)) {
            const std::size_t p = occurrence.pos, end = p + occurrence.length;
            if (p < from) continue;
            if (claimed.any(p, end)) {
                // Gone, where an earlier op scrambled part of it; but one that reaches only into
                // the "href=" of a rewritten link still stands there (in lower case).
                if (values.any(p, end)) continue;
                m_claims.resize(firstClaim);
                closeRound(op);
                return;
            }
            present = true;
            if (kind == OpKind::Href) {
                // A target scrambled before is scrambled again only to protect it, which only a
                // link a browser follows takes.
                if (target.starts_with("&#") && !isLinkValue(p)) continue;
                const auto hrefBefore = [&](std::size_t length) {
                    return p >= length && p - length >= copied && !claimed.any(p - length, p) &&
                           equalsIgnoreCase(text.substr(p - length, kHref.size()), kHref);
                };
                const std::size_t quoteAt = end + tail.size();
                if (hrefBefore(6) && text[p - 1] == '"' &&
                    text.compare(end, tail.size(), tail) == 0 && quoteAt < text.size() &&
                    text[quoteAt] == '"' && !claimed.any(end, quoteAt + 1)) {
                    if (!reaches(p - 6, quoteAt + 1)) continue;
                    claims.push_back({p - 6, quoteAt + 1, p, quoteAt, true});
                } else if (unquotedPossible && hrefBefore(5) &&
                           (end == text.size() || (!claimed.any(end, end + 1) &&
                                                   (isHtmlSpace(text[end]) || text[end] == '>')))) {
                    if (!reaches(p - 5, end)) continue;
                    claims.push_back({p - 5, end, p, end, false});
                } else {
                    continue;
                }
            } else {
                // The text goes on where the target ends: it may not end inside a reference.
                if (!reaches(p, end) || cutsHtmlReferenceAt(text, p, end)) continue;
                claims.push_back({p, end, p, end, false});
            }
            from = copied = claims.back().end;
        }
        if (kind == OpKind::Href) {
            // Where the occurrences stand only in scripts, style sheets or other places no
            // rewrite reaches, the link is left alone, unless an earlier link of the same text
            // was rewritten (its occurrences are gone from the page then).
            const std::string hrefKey = keys.folded(key) + '\0' + std::string(tail);
            if (claims.size() > firstClaim)
                m_rewrittenHrefs.insert(hrefKey);
            else if (present && !m_rewrittenHrefs.count(hrefKey))
                m_leftAlone[op] = true;
        }
        for (std::size_t c = firstClaim; c < claims.size(); ++c) {
            const Claim& claim = claims[c];
            claimed.mark(claim.begin, claim.end);
            values.mark(claim.valueBegin, claim.end);
            anyClaim = true;
        }
    }
    closeRound(m_ops.size());
}

std::string LinkRewritePass::text() const {
    std::vector<Replacement> done = m_done;
    return build(done);
}

std::string LinkRewritePass::takeText() {
    if (!m_done.empty()) m_text = build(m_done);
    // The plan's memory goes with it, before the page's next pass needs room.
    std::vector<Replacement>().swap(m_done);
    std::vector<Claim>().swap(m_claims);
    std::vector<std::size_t>().swap(m_claimsBegin);
    m_roundEnd = m_roundBegin; // a further op plans afresh on the new text
    return std::move(m_text);
}

} // namespace veilpost
