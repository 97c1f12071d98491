#include "descramble/FragmentDescramble.h"

#include "codec/CaseFold.h"
#include "codec/DescrambleReferences.h"
#include "codec/MailtoPercentEncoding.h"
#include "html/RawTextRanges.h"

namespace veilpost {

namespace {

// What a reference at the edge of a place could join: letters, digits and "#" back to an "&",
// or forward the same; longer than the longest name.
constexpr std::size_t kSurroundings = 40;

std::string foldedAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = foldAscii(c);
    return folded;
}

// `text` with the addresses of every mailto: target in it decoded where the links protection
// percent-encoded them: a scrambled link that the link phase did not reach (in a single-quoted
// href, say) is a fragment of its own.
std::string withMailtoAddressesDecoded(std::string text) {
    constexpr std::string_view kMailto = "mailto:";
    for (std::size_t at = text.find_first_of("mM"); at != std::string::npos;
         at = text.find_first_of("mM", at + 1)) {
        if (!startsWithIgnoreCase(std::string_view(text).substr(at), kMailto)) continue;
        std::size_t end = text.find_first_of("\"'<> \t\n\r\f", at);
        if (end == std::string::npos) end = text.size();
        const std::string decoded =
            percentDecodeMailtoAddresses(std::string_view(text).substr(at, end - at));
        text.replace(at, end - at, decoded);
        at += decoded.size() - 1;
    }
    return text;
}

} // namespace

FragmentDescramble::FragmentDescramble(std::string_view pageText, CharsetReach reach)
    : m_text(pageText), m_reach(reach) {
    const std::vector<FragmentStretch> stretches = findFragmentStretches(pageText);
    if (stretches.empty()) return;
    const RawTextRanges rawText(pageText);
    m_places.reserve(stretches.size());
    for (const FragmentStretch& stretch : stretches) {
        if (rawText.contains(stretch.begin)) continue;
        m_byFoldedText[foldedAscii(pageText.substr(stretch.begin, stretch.end - stretch.begin))]
            .push_back(m_places.size());
        m_places.push_back({stretch});
    }
}

std::size_t FragmentDescramble::descramble(std::string_view fragment) {
    const auto found = m_byFoldedText.find(foldedAscii(fragment));
    if (found == m_byFoldedText.end()) return 0;
    std::size_t changed = 0;
    for (const std::size_t index : found->second) {
        Place& place = m_places[index];
        const std::size_t begin = place.at.begin, end = place.at.end;
        const std::string_view text = m_text.substr(begin, end - begin);
        if (place.taken || !equalsIgnoreCase(text, fragment)) continue;
        place.taken = true;
        const std::size_t beforeFrom = begin > kSurroundings ? begin - kSurroundings : 0;
        place.decoded = withMailtoAddressesDecoded(
            DescrambleReferences(text, m_reach,
                                 {.before = m_text.substr(beforeFrom, begin - beforeFrom),
                                  .after = m_text.substr(end, kSurroundings)}));
        place.changed = place.decoded != text;
        if (place.changed) ++changed;
    }
    return changed;
}

std::string FragmentDescramble::result() const {
    std::string out;
    out.reserve(m_text.size());
    std::size_t copied = 0;
    for (const Place& place : m_places) {
        if (!place.changed) continue;
        out.append(m_text, copied, place.at.begin - copied);
        out += place.decoded;
        copied = place.at.end;
    }
    out.append(m_text, copied, std::string_view::npos);
    return out;
}

} // namespace veilpost
