#include "scramble/ScrambleRun.h"

#include "html/AnchorScanner.h"
#include "html/BrowserLinks.h"
#include "page/WebArchive.h"
#include "scramble/BrowserLinkScramble.h"
#include "scramble/LinkRewritePass.h"
#include "scramble/TextAddressPass.h"
#include "scramble/TextBreakPass.h"

#include <algorithm>

namespace veilpost {

namespace {

// The plain-text pass over one page's HTML. Returns false when the run must stop.
bool runTextPass(RunSession& session, std::string& text, const ScrambleRunOptions& options,
                 ScrambleRandom& random) {
    TextAddressPass pass(text, options.links.method, random,
                         options.links.allAddresses ? AddressLeads::AnyCharacter
                                                    : AddressLeads::LeadCharacters,
                         options.links.protect.text);
    const std::size_t addresses = pass.count();
    if (addresses == 0) return true;
    session.host().progress({.itemValue = 0, .itemMaximum = addresses});
    const bool keepsRecords = session.host().keepsRecords();
    session.walkPieceList(addresses, [&](std::size_t k) {
        session.host().progress({.itemValue = k, .currentTag = std::string(pass.address(k))});
        const bool replaced = pass.replace(k);
        std::optional<ReplacementRecord> record;
        if (replaced && keepsRecords)
            record = pass.record(k, session.currentFileName(), session.currentPath());
        else if (replaced)
            pass.skipRecord(k);
        session.host().progress({.processedTagLabel = session.counterLabel(str::ReplacingEmailText,
                                                                           k + 1, addresses + 1)});
        if (replaced) {
            if (record) session.addRecord(*record);
            ++session.statistics().replacedTexts;
        }
    });
    if (session.cancelPolled()) return false;
    pass.finish();
    session.pageChanged();
    return true;
}

// The text protection for the addresses the page holds as references: one record each.
void breakAddressesWrittenAsReferences(RunSession& session, std::string& text) {
    const std::vector<BrokenAddress> broken = BreakAddressesWrittenAsReferences(text);
    for (const BrokenAddress& address : broken) {
        session.addRecord({.kind = RecordKind::ReplacedTextFragment,
                           .fileName = session.currentFileName(),
                           .path = session.currentPath(),
                           .oldTag = address.written,
                           .newTag = address.broken});
        ++session.statistics().replacedTexts;
    }
    if (!broken.empty()) session.pageChanged();
}

// FNV-1a: a cheap, stable fingerprint of a page's text.
std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

enum class PageStep { Finished, CancelledInPage, Stop };

// The passes over the HTML `text` of a page: the page itself, or a part of a web archive.
PageStep scrambleHtml(RunSession& session, std::string& text, const ScrambleRunOptions& options,
                      ScrambleRandom& random) {
    // With allLinks the page's tags are read as a browser reads them; the anchor scan keeps
    // only the anchors that are no tags (in comments, scripts, attribute values).
    std::vector<std::string> targets =
        options.links.allLinks ? FindAnchorTagsOutsideTags(text) : FindAnchorTags(text);
    const std::size_t n = targets.size();
    session.host().progress({.itemValue = 0, .itemMaximum = std::max<std::size_t>(n, 2) - 1});
    std::vector<ReplacementRecord> records;
    if (options.links.allLinks) {
        const bool changed =
            ScrambleBrowserLinks(text, session.currentFileName(), session.currentPath(),
                                 options.links, random, records, session.statistics());
        session.flushRecords(records);
        if (changed) session.pageChanged();
    }
    bool cancelledInPage = false;
    {
        // The pass, its targets and its plan go before the text pass needs room.
        LinkRewritePass links(std::move(text), std::move(targets), options.links);
        for (std::size_t i = 0; i < n; ++i) {
            if (session.cancelPolled()) {
                cancelledInPage = true;
                break;
            }
            session.host().progress(
                {.itemValue = i,
                 .currentTag = links.targets()[i],
                 .processedTagLabel = session.counterLabel(str::CurrentProcessedTag, i + 1, n)});
            const bool rewritten =
                links.processNext(session.currentFileName(), session.currentPath(), random, records,
                                  session.statistics());
            session.flushRecords(records);
            if (rewritten) {
                if (session.writesEveryChange()) text = links.text();
                session.pageChanged();
            }
        }
        if (links.finishTextSteps(random, session.statistics())) {
            if (session.writesEveryChange()) text = links.text();
            session.pageChanged();
        }
        text = links.takeText();
    }
    const TagFilter filter = options.links.filter;
    if (options.links.includeText && (filter == TagFilter::Email || filter == TagFilter::Both)) {
        if (!runTextPass(session, text, options, random)) return PageStep::Stop;
        if (options.links.protect.text) breakAddressesWrittenAsReferences(session, text);
    }
    return cancelledInPage ? PageStep::CancelledInPage : PageStep::Finished;
}

// One existing page. Returns false when the run must stop.
bool scramblePage(RunSession& session, const ScrambleRunOptions& options,
                  ScrambleRandom& runRandom) {
    std::string& page = session.buffer().text();
    std::optional<ScrambleRandom> pageRandom;
    if (options.pageSeed) pageRandom.emplace(*options.pageSeed ^ fingerprint(page));
    ScrambleRandom& random = pageRandom ? *pageRandom : runRandom;
    PageStep step = PageStep::Finished;
    std::vector<WebArchivePart> parts = readWebArchive(page);
    // An archive none of whose parts can be read as HTML is left as it is: read as one page of
    // HTML, its headers would be scrambled.
    if (parts.empty() && !isWebArchive(page)) step = scrambleHtml(session, page, options, random);
    // A web archive: the HTML of each part as a browser reads it, written back in its encoding.
    for (std::size_t i = 0; i < parts.size() && step == PageStep::Finished; ++i) {
        std::string html = parts[i].text;
        step = scrambleHtml(session, html, options, random);
        if (step == PageStep::Stop || html == parts[i].text) continue;
        page = withWebArchivePart(page, parts[i], html);
        session.pageChanged();
        const std::size_t count = parts.size();
        parts = readWebArchive(page);
        if (parts.size() != count) break;
    }
    if (step == PageStep::Stop) return false;
    session.pageDone(step == PageStep::Finished && !session.statistics().cancelled);
    return true;
}

} // namespace

RunOutcome RunScramble(const std::vector<std::string>& paths, const ScrambleRunOptions& options,
                       RunHost& host, const StringTable& strings, ScrambleRandom& random) {
    RunSession session(RunKind::Scramble, host, strings,
                       options.files ? *options.files : diskPageFiles(), options.writing);
    const auto step = [&](std::size_t f, std::size_t n, const std::string& path) {
        if (!session.pageExists(path))
            session.recordMissingFile(path);
        else if (session.beginPage(f, n, path) && !scramblePage(session, options, random))
            return false;
        return !session.cancelPolled();
    };
    return session.run(paths, step);
}

} // namespace veilpost
