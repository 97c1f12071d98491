#include "descramble/Descrambler.h"

#include "html/HrefRewrite.h"
#include "html/RawTextRanges.h"
#include "search/TextSearch.h"

namespace veilpost {

bool DescrambleLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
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

std::size_t DescrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach) {
    if (DecodeReferencesLossless(fragment, reach) == fragment) return 0;
    const MatchFilter outside = outsideRawText();
    // A match in other letter case may decode to itself ("&#X6D;" for "&#x6D;"): it is no
    // replacement, and must not give the fragment a row of its own.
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

} // namespace veilpost
