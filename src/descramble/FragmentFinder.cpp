#include "descramble/FragmentFinder.h"

#include "codec/HtmlReferences.h"
#include "search/AddressLead.h"
#include "search/TextSearch.h"

#include <unordered_set>

namespace veilpost {

namespace {

bool endsFragmentBackwards(char c) {
    return c == '"' || c == ' ' || c == '>';
}

struct Stretch {
    std::size_t begin, end;
};

// The references that stand at the edges of the page's runs of references and that a scramble
// never writes there: named references ("&lt;", "&nbsp;") and numbers of lead characters
// ("&#32;", "&#x3C;"). They are the page's own, so a fragment never takes them in: it ends
// before them and begins after them. Inside a run (a scrambled link keeps its "&amp;") they
// belong to it, and so they do at the edges of a run that fills a quoted value whole.
std::vector<Stretch> ownReferencesAtRunEdges(std::string_view text) {
    std::vector<Stretch> own;
    struct Reference {
        Stretch at;
        bool scrambleLike; // a number of a character that a scramble writes
    };
    std::vector<Reference> run;
    const auto closeRun = [&] {
        if (run.empty()) return;
        // A run that fills a quoted value whole is a scrambled link value, which a scramble
        // writes with every character of it ("...&#116;&#111;&#61;" for "...to=").
        const std::size_t begin = run.front().at.begin, end = run.back().at.end;
        if (begin > 0 && end < text.size() && (text[begin - 1] == '"' || text[begin - 1] == '\'') &&
            text[end] == text[begin - 1]) {
            run.clear();
            return;
        }
        std::size_t first = 0, last = run.size();
        while (first < last && !run[first].scrambleLike)
            ++first;
        while (last > first && !run[last - 1].scrambleLike)
            --last;
        for (std::size_t i = 0; i < run.size(); ++i)
            if (i < first || i >= last) own.push_back(run[i].at);
        run.clear();
    };
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1)) {
        const auto reference = htmlReferenceAt(text, amp);
        if (!reference) continue;
        if (!run.empty() && run.back().at.end != amp) closeRun();
        const bool numeric = text[amp + 1] == '#';
        // A scramble never writes a lead character at a run's edge: the address pass replaces
        // an address only after one and never takes one into the address.
        run.push_back(
            {{amp, amp + reference->length},
             numeric && !(reference->second == 0 && isAddressLeadCharacter(reference->character))});
        amp += reference->length - 1;
    }
    closeRun();
    return own;
}

// Calls onStretch(begin, end) for every "&#" that the finder looks at, with the fragment it
// gives there, in text order.
template <class OnStretch>
void walkFragmentStretches(std::string_view text, OnStretch&& onStretch) {
    const std::vector<Stretch> own = ownReferencesAtRunEdges(text);
    // The scan walks every "&#" once. The start of a fragment is the last backward delimiter
    // (or own reference) before it, and its end the first "<", blank or own reference after
    // it; both are carried along so that a long run of references costs no more than its
    // length.
    std::size_t delimiterScan = 0; // text before this position has been looked at
    std::size_t fragmentStart = 0; // one past the last delimiter seen so far
    std::size_t fragmentEnd = 0;   // cached forward end, valid while > p + 1
    std::size_t ownBefore = 0;     // own references that end at or before the "&#"
    for (std::size_t p = findExact(text, "&#"); p != std::string_view::npos;
         p = findExact(text, "&#", p + 1)) {
        for (; delimiterScan < p; ++delimiterScan)
            if (endsFragmentBackwards(text[delimiterScan])) fragmentStart = delimiterScan + 1;
        for (; ownBefore < own.size() && own[ownBefore].end <= p; ++ownBefore)
            fragmentStart = std::max(fragmentStart, own[ownBefore].end);
        if (p == 0) continue;
        // An own reference is never part of a fragment, nor looked at for one.
        if (ownBefore < own.size() && own[ownBefore].begin == p) continue;
        if (fragmentStart == p) continue;
        if (fragmentEnd <= p + 1) {
            fragmentEnd = text.find_first_of("< ", p + 2);
            if (fragmentEnd == std::string_view::npos) fragmentEnd = text.size();
            for (std::size_t i = ownBefore; i < own.size() && own[i].begin < fragmentEnd; ++i)
                if (own[i].begin >= p + 2) {
                    fragmentEnd = own[i].begin;
                    break;
                }
        }
        onStretch(fragmentStart, fragmentEnd);
    }
}

} // namespace

std::string FindScrambledFragments(std::string_view text, const FragmentCountCallback& onCount) {
    std::string list;
    std::unordered_set<std::string_view> seen;
    std::size_t lastStart = std::string_view::npos, lastEnd = std::string_view::npos;
    walkFragmentStretches(text, [&](std::size_t start, std::size_t end) {
        // Every further reference of a run gives the same fragment again.
        if (start == lastStart && end == lastEnd) return;
        lastStart = start;
        lastEnd = end;
        const std::string_view fragment = text.substr(start, end - start);
        if (!seen.insert(fragment).second) return;
        list.append(fragment).append(kFragmentSeparator);
        if (onCount) onCount(seen.size());
    });
    return list;
}

std::vector<FragmentStretch> findFragmentStretches(std::string_view text) {
    std::vector<FragmentStretch> stretches;
    walkFragmentStretches(text, [&](std::size_t start, std::size_t end) {
        // A later "&#" with the same end lies in the same stretch, or in a tail of it after a
        // quote or ">".
        if (!stretches.empty() && stretches.back().end == end) return;
        // A "<" ends a fragment but does not begin one: the fragment after it may take in the
        // one before ("a&#97;<&#98;"), which it then stands for; one that begins inside the
        // one before and runs on past it is left out.
        if (!stretches.empty() && start < stretches.back().end) {
            if (start <= stretches.back().begin) stretches.back() = {start, end};
            return;
        }
        stretches.push_back({start, end});
    });
    return stretches;
}

std::vector<std::string> splitFragmentList(std::string_view list) {
    std::vector<std::string> fragments;
    std::size_t start = 0;
    for (std::size_t sep = findExact(list, kFragmentSeparator); sep != std::string_view::npos;
         sep = findExact(list, kFragmentSeparator, start)) {
        fragments.emplace_back(list.substr(start, sep - start));
        start = sep + kFragmentSeparator.size();
    }
    if (start < list.size()) fragments.emplace_back(list.substr(start));
    return fragments;
}

} // namespace veilpost
