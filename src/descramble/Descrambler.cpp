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
    return replaceAllIgnoreCase(
        pageText, CaseInsensitivePattern(std::string(fragment)),
        [reach](std::string_view matched) { return DecodeReferencesLossless(matched, reach); },
        [&outside](std::string_view text, TextMatch m) {
            // After a literal "&" a decoded character could start a new reference.
            if (m.pos > 0 && text[m.pos - 1] == '&') return false;
            return outside(text, m);
        });
}

} // namespace veilpost
