#include "descramble/DescrambleRun.h"

#include "descramble/Descrambler.h"
#include "descramble/FragmentFinder.h"
#include "html/AnchorScanner.h"

#include <algorithm>

namespace veilpost {

namespace {

bool shouldSaveNow(const DescrambleRunOptions& options) {
    return !options.testMode && options.saveMode == SaveMode::AfterEveryChange;
}

// The fragment phase of one page. Returns false when the run must stop.
bool descrambleFragments(RunSession& session, const DescrambleRunOptions& options) {
    std::string& text = session.buffer().text();
    const StringTable& strings = session.strings();
    session.host().progress(
        {{}, {}, strings.text(str::Searching), strings.text(str::SearchingScrambledText)});
    const std::vector<std::string> fragments =
        splitFragmentList(FindScrambledFragments(text, [&](std::size_t count) {
            session.host().progress(
                {{},
                 {},
                 {},
                 strings.text(str::SearchingScrambledText) + "[" + std::to_string(count) + "]"});
        }));
    if (fragments.empty()) return true;
    const std::size_t m = fragments.size();
    session.host().progress({0, m, {}, {}});
    const CharsetReach reach = session.buffer().encoding().reach;
    // The list ends with an empty piece, which the counters include.
    for (std::size_t j = 0; j <= m; ++j) {
        if (session.cancelPolled()) break;
        if (j == m || fragments[j].find_first_not_of(" \t") == std::string::npos) continue;
        const std::string& fragment = fragments[j];
        session.host().progress({j, {}, fragment, {}});
        const std::string decoded = DecodeReferencesLossless(fragment, reach);
        const std::size_t replaced = DescrambleFragment(text, fragment, reach);
        session.host().progress(
            {{}, {}, {}, session.counterLabel(str::ReplacingEmailText, j + 1, m + 1)});
        if (replaced > 0) {
            session.host().addRecord({RecordKind::ReplacedTextFragment, session.currentFileName(),
                                      session.currentPath(), fragment, decoded});
            ++session.statistics().replacedTexts;
        }
    }
    if (session.cancelPolled()) return false;
    if (shouldSaveNow(options)) session.savePage();
    return true;
}

// One existing page. Returns false when the run must stop.
bool descramblePage(RunSession& session, const DescrambleRunOptions& options) {
    std::string& text = session.buffer().text();
    const std::string original = options.saveMode == SaveMode::OncePerPage ? text : std::string();
    const CharsetReach reach = session.buffer().encoding().reach;
    const std::vector<std::string> targets = FindAnchorTags(text);
    const std::size_t n = targets.size();
    std::vector<ReplacementRecord> records;
    if (n > 0) session.host().progress({0, std::max<std::size_t>(n, 2) - 1, {}, {}});
    for (std::size_t i = 0; i < n; ++i) {
        if (session.cancelPolled()) break;
        session.host().progress(
            {i, {}, targets[i], session.counterLabel(str::CurrentProcessedTag, i + 1, n)});
        const bool scrambled =
            DescrambleLinkTarget(text, session.currentFileName(), session.currentPath(), targets[i],
                                 reach, records, session.statistics());
        session.flushRecords(records);
        if (scrambled && shouldSaveNow(options)) session.savePage();
    }
    if (session.cancelPolled()) return false;
    if (!descrambleFragments(session, options)) return false;
    if (options.saveMode == SaveMode::OncePerPage && !options.testMode && text != original)
        session.savePage();
    return true;
}

} // namespace

RunOutcome RunDescramble(const std::vector<std::string>& paths, const DescrambleRunOptions& options,
                         RunHost& host, const StringTable& strings) {
    RunSession session(host, strings, options.files ? *options.files : diskPageFiles());
    const auto step = [&](std::size_t k, std::size_t n, const std::string& path) {
        if (!pageFileExists(path)) {
            session.recordMissingFile(path);
            return true;
        }
        // A page that cannot be read leaves the buffer empty: nothing is found in it, but the
        // run still polls for cancel there.
        session.beginPage(k, n, path);
        return descramblePage(session, options);
    };
    return session.run({RunMessage::Icon::Question, strings.text(str::StartDescrambling),
                        strings.text(str::ReallyProcess)},
                       paths, step, str::CheckedTextFragments, true);
}

} // namespace veilpost
