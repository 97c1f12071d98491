#include "descramble/DescrambleRun.h"

#include "codec/DescrambleReferences.h"
#include "descramble/BrowserLinkDescramble.h"
#include "descramble/Descrambler.h"
#include "descramble/FragmentDescramble.h"
#include "descramble/FragmentFinder.h"
#include "descramble/TextBreakRemoval.h"
#include "html/AnchorScanner.h"
#include "html/BrowserLinks.h"
#include "html/TextBreak.h"
#include "page/WebArchive.h"

#include <algorithm>

namespace veilpost {

namespace {

// The fragment phase of one page's HTML. Returns false when the run must stop.
bool descrambleFragments(RunSession& session, std::string& text, CharsetReach reach) {
    // The breaks go first, so that the two halves of an address are one fragment again. Like
    // a fragment, the break has one record however often it stands in the page.
    if (RemoveTextBreaks(text) > 0) {
        session.addRecord({.kind = RecordKind::ReplacedTextFragment,
                           .fileName = session.currentFileName(),
                           .path = session.currentPath(),
                           .oldTag = std::string(kTextBreak),
                           .newTag = {}});
        ++session.statistics().replacedTexts;
        session.pageChanged();
    }
    const StringTable& strings = session.strings();
    session.host().progress({.currentTag = strings.text(str::Searching),
                             .processedTagLabel = strings.text(str::SearchingScrambledText)});
    const std::vector<std::string> fragments =
        splitFragmentList(FindScrambledFragments(text, [&](std::size_t count) {
            session.host().progress(
                {.processedTagLabel = strings.text(str::SearchingScrambledText) + "[" +
                                      std::to_string(count) + "]"});
        }));
    if (fragments.empty()) return true;
    const std::size_t m = fragments.size();
    session.host().progress({.itemValue = 0, .itemMaximum = m});
    FragmentDescramble descramble(text, reach);
    session.walkPieceList(m, [&](std::size_t j) {
        const std::string& fragment = fragments[j];
        if (fragment.find_first_not_of(" \t") == std::string::npos) return;
        session.host().progress({.itemValue = j, .currentTag = fragment});
        const std::string decoded = DescrambleReferences(fragment, reach);
        const std::size_t replaced = descramble.descramble(fragment);
        session.host().progress(
            {.processedTagLabel = session.counterLabel(str::ReplacingEmailText, j + 1, m + 1)});
        if (replaced > 0) {
            session.addRecord({.kind = RecordKind::ReplacedTextFragment,
                               .fileName = session.currentFileName(),
                               .path = session.currentPath(),
                               .oldTag = fragment,
                               .newTag = decoded});
            ++session.statistics().replacedTexts;
        }
    });
    if (session.cancelPolled()) return false;
    text = descramble.result();
    session.pageChanged();
    return true;
}

// Both phases over the HTML `text` of a page: the page itself, or a part of a web archive,
// whose characters `reach` can hold. Returns false when the run must stop.
bool descrambleHtml(RunSession& session, std::string& text, CharsetReach reach, bool allLinks) {
    // As in the scramble run: with allLinks the tags are read as a browser reads them.
    const std::vector<std::string> targets =
        allLinks ? FindAnchorTagsOutsideTags(text) : FindAnchorTags(text);
    const std::size_t n = targets.size();
    std::vector<ReplacementRecord> records;
    if (allLinks) {
        const bool changed =
            DescrambleBrowserLinks(text, session.currentFileName(), session.currentPath(), reach,
                                   records, session.statistics());
        session.flushRecords(records);
        if (changed) session.pageChanged();
    }
    if (n > 0)
        session.host().progress({.itemValue = 0, .itemMaximum = std::max<std::size_t>(n, 2) - 1});
    for (std::size_t i = 0; i < n; ++i) {
        if (session.cancelPolled()) break;
        session.host().progress(
            {.itemValue = i,
             .currentTag = targets[i],
             .processedTagLabel = session.counterLabel(str::CurrentProcessedTag, i + 1, n)});
        const bool scrambled =
            DescrambleLinkTarget(text, session.currentFileName(), session.currentPath(), targets[i],
                                 reach, records, session.statistics());
        session.flushRecords(records);
        if (scrambled) session.pageChanged();
    }
    if (session.cancelPolled()) return false;
    return descrambleFragments(session, text, reach);
}

// One existing page. Returns false when the run must stop.
bool descramblePage(RunSession& session, bool allLinks) {
    std::string& page = session.buffer().text();
    std::vector<WebArchivePart> parts = readWebArchive(page);
    if (parts.empty() && !isWebArchive(page) &&
        !descrambleHtml(session, page, session.buffer().encoding().reach, allLinks))
        return false;
    // A web archive: the HTML of each part as a browser reads it, written back in its encoding.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string html = parts[i].text;
        const CharsetReach reach = parts[i].quotedPrintable
                                       ? CharsetReach::of(Charset::of(parts[i].charset))
                                       : session.buffer().encoding().reach;
        if (!descrambleHtml(session, html, reach, allLinks)) return false;
        if (html == parts[i].text) continue;
        page = withWebArchivePart(page, parts[i], html);
        session.pageChanged();
        const std::size_t count = parts.size();
        parts = readWebArchive(page);
        if (parts.size() != count) break;
    }
    session.pageDone(true);
    return true;
}

} // namespace

RunOutcome RunDescramble(const std::vector<std::string>& paths, const DescrambleRunOptions& options,
                         RunHost& host, const StringTable& strings) {
    RunSession session(RunKind::Descramble, host, strings,
                       options.files ? *options.files : diskPageFiles(), options.writing);
    const auto step = [&](std::size_t k, std::size_t n, const std::string& path) {
        if (!session.pageExists(path)) {
            session.recordMissingFile(path);
            return true;
        }
        // A page that cannot be read leaves the buffer empty: nothing is found in it, but the
        // run still polls for cancel there.
        session.beginPage(k, n, path);
        return descramblePage(session, options.allLinks);
    };
    return session.run(paths, step);
}

} // namespace veilpost
