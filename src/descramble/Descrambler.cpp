/*
 * Turns scrambled link values and page fragments back into text. Both link rewriting and the
 * link's record go through descrambleLinkValue, while fragments are matched and rebuilt by
 * FragmentDescramble.
 */
#include "descramble/Descrambler.h"

#include "codec/DescrambleReferences.h"
#include "codec/MailtoPercentEncoding.h"
#include "descramble/FragmentDescramble.h"
#include "html/HrefRewrite.h"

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
    records.push_back({RecordKind::DescrambledLink, std::string(fileName), std::string(path),
                       std::string(target), descrambleLinkValue(target, '"', reach)});
    // Each value is decoded again for the quoting it stands in, so the page may differ from the
    // record, which shows the double-quoted form.
    rewriteHrefValues(pageText, target, [reach](std::string_view value, char quote) {
        return descrambleLinkValue(value, quote, reach);
    });
    ++statistics.replacedTags;
    return true;
}

std::string descrambleLinkValue(std::string_view value, char quote, CharsetReach reach) {
    // Every quote character but these two, 0 included, is taken as unquoted.
    const DescramblePlace place = quote == '"'    ? DescramblePlace::DoubleQuoted
                                  : quote == '\'' ? DescramblePlace::SingleQuoted
                                                  : DescramblePlace::Unquoted;
    // References go first: "mailto:" may itself be written in them, as in "&#109;ailto:", and the
    // percent decoding looks for it in plain text.
    return percentDecodeMailtoAddresses(DescrambleReferences(value, reach, {.place = place}));
}

std::size_t DescrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach) {
    FragmentDescramble descramble(pageText, reach);
    const std::size_t changed = descramble.descramble(fragment);
    // descramble only views pageText, so result() must build its own string before the assignment
    // ends that view.
    if (changed > 0) pageText = descramble.result();
    return changed;
}

} // namespace veilpost
