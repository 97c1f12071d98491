/*
 * Declares the page arguments shared by commands and turns them into one list of pages. Pages from
 * PATH come first, then those of the file list, which pass a web page check of their own.
 * Passed-over entries go to the caller's callback, while errors are printed here and returned as
 * an exit code.
 */
#include "cli/CommandPages.h"

#include "cli/Command.h"
#include "cli/FileListPages.h"
#include "cli/QuotedName.h"
#include "page/WebPageFile.h"

#include <ostream>

namespace veilpost::cli {

void PageSources::addTo(CLI::App& app) {
    // The parser writes into these fields, so the PageSources object must outlive parsing.
    app.add_option("PATH", paths,
                   "Page files (htm, html, mht, mhtml), folders to search for them, or - for one "
                   "page on standard input");
    app.add_option("--list", listFile, "Take the pages from a file-list document (.vpl)");
    addFollowFlag(app, follow);
}

int collectCommandPages(const std::string& command, const PageSources& sources, std::ostream& err,
                        const std::function<void(const SkippedEntry&)>& skip,
                        std::vector<std::string>& pages) {
    if (sources.paths.empty() && sources.listFile.empty()) {
        err << "veilpost-cli: " << command << ": no PATH given\n"
            << "Run 'veilpost-cli " << command << " --help' for usage.\n";
        return kExitUsage;
    }
    CollectedPages collected =
        collectPages(sources.paths, sources.follow ? FolderLinks::Follow : FolderLinks::Skip);
    // Replaces whatever the caller's list held. If the file list then cannot be read, the PATH
    // pages are already in it, so callers must look at the exit code first.
    pages = std::move(collected.pages);
    for (const SkippedEntry& entry : collected.skipped)
        skip(entry);
    if (sources.listFile.empty()) return kExitSuccess;
    std::vector<std::string> entries;
    std::string error;
    if (!appendFileListPages(sources.listFile, entries, error)) {
        err << "veilpost-cli: " << quotedName(sources.listFile) << ": " << error << "\n";
        return kExitFilesFailed;
    }
    // A file list may come from elsewhere: only its web pages are taken. Entries that its
    // "Count" promises but it does not hold are told once, not one by one.
    std::size_t missing = 0;
    // Empty entries are tested first so that they are counted, not skipped by name: "a.html", "",
    // "notes.txt", "" give one page, one skip and 2 missing.
    for (std::string& entry : entries) {
        if (entry.empty())
            ++missing;
        else if (IsWebPageFile(entry))
            pages.push_back(std::move(entry));
        else
            skip({entry, "not a web page (htm, html, mht, mhtml)"});
    }
    if (missing > 0)
        err << "veilpost-cli: " << quotedName(sources.listFile) << ": " << missing
            << (missing == 1 ? " entry is" : " entries are")
            << " missing (the list's Count is larger than its entries)\n";
    // Missing or skipped entries do not change the result.
    return kExitSuccess;
}

} // namespace veilpost::cli
