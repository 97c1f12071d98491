#include "cli/RunCommand.h"

#include "cli/CommandPages.h"
#include "cli/Jobs.h"
#include "cli/QuotedName.h"
#include "cli/StandardInputPage.h"
#include "page/BatchedPageFiles.h"
#include "page/FileError.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace veilpost::cli {

CLI::App* RunCommand::addRunSubcommand(CLI::App& app, const std::string& name,
                                       const std::string& description, const std::string& example) {
    m_app = app.add_subcommand(name, description);
    m_app->footer("Example: " + example);
    m_sources.addTo(*m_app);
    static const std::map<std::string, ReportFormat> kFormats = {{"tsv", ReportFormat::Tsv},
                                                                 {"json", ReportFormat::Json}};
    m_app->add_option("--report", m_report, "Print every finding on standard output: tsv or json")
        ->transform(CLI::CheckedTransformer(kFormats, CLI::ignore_case));
    m_app->add_flag("-q,--quiet", m_quiet, "Print nothing but errors and the report");
    addJobsOption(*m_app, m_jobs,
                  "Work on N pages at once (default: the number of cores); the pages, report and "
                  "messages come out the same for every N");
    return m_app;
}

std::size_t RunCommand::jobs() const {
    return jobCount(m_jobs);
}

int RunCommand::pages(CommandIo& io, CliRunHost& host, std::vector<std::string>& result) const {
    return collectCommandPages(
        m_app->get_name(), m_sources, io.err,
        [&](const SkippedEntry& entry) { host.skip(entry.path, entry.reason); }, result);
}

namespace {

// The host of a filter run: the tool's own, which also hands the finished page on to standard
// output when the run left it unchanged.
class FilterRunHost : public CliRunHost {
public:
    FilterRunHost(std::ostream& err, CliRunHostOptions options, StandardInputPage& page)
        : CliRunHost(err, options), m_page(page) {}

    void pageFinished(const std::string& path, const std::string&,
                      const std::string& pageText) override {
        if (const std::error_code error = m_page.finished(pageText, !failed().empty()))
            reportError({.number = systemErrorNumber(error),
                         .description = describeFileError(error, englishStrings()),
                         .path = path});
    }
    [[nodiscard]] bool wantsPageTexts() const override { return true; }

private:
    StandardInputPage& m_page;
};

} // namespace

int RunCommand::runFilter(CommandIo& io) {
    if (m_sources.paths.size() != 1 || !m_sources.listFile.empty()) {
        io.err << "veilpost-cli: " << m_app->get_name()
               << ": - (one page on standard input) goes alone, without other PATHs or --list\n";
        return kExitUsage;
    }
    // The page goes out as soon as the run is done with it, straight from the run's own
    // buffer; a run cancelled before gives none, half a pipeline's output being worse than none.
    using Output = StandardInputPage::Output;
    const Output output = !writesPages()          ? Output::Nothing
                          : summaryStyle().dryRun ? Output::Input
                                                  : Output::Result;
    StandardInputPage page(io.in, io.out, output);
    // Only now: until the input has ended, Ctrl-C ends the tool as any filter's.
    InterruptGuard interrupt;
    FilterRunHost host(io.err, {.showProgress = false, .keepRecords = needsRecords()}, page);
    const StringTable strings(Language::English);
    const RunOutcome outcome = runEngine({kStandardInput}, page, host, strings);
    if (!writesPages()) return reportOutcome(io, host, outcome);
    CommandIo reportIo{io.in, io.err, io.err, false};
    return reportOutcome(reportIo, host, outcome);
}

void RunCommand::handleLeftovers(CommandIo& io, CliRunHost& host,
                                 const std::vector<std::string>& pages) const {
    std::set<std::filesystem::path> folders;
    for (const std::string& page : pages) {
        std::filesystem::path folder = std::filesystem::path(page).parent_path();
        folders.insert(folder.empty() ? "." : folder);
    }
    const bool writes = !summaryStyle().dryRun;
    std::size_t count = 0;
    for (const std::filesystem::path& folder : folders)
        count += removeLeftoverTemporaries(folder,
                                           writes ? LeftoverAction::Remove : LeftoverAction::Count);
    host.setLeftoverTemporaries(count);
    if (count == 0 || m_quiet) return;
    if (writes)
        io.err << "veilpost-cli: removed " << count
               << " leftover temporary files of an interrupted run\n";
    else
        io.err << "veilpost-cli: " << count
               << " leftover temporary files of an interrupted run found; a run that writes "
                  "removes them\n";
}

int RunCommand::run(CommandIo& io) {
    if (std::find(m_sources.paths.begin(), m_sources.paths.end(), kStandardInput) !=
        m_sources.paths.end())
        return runFilter(io);
    // From the start: a signal while the pages are collected stops the run at its first poll.
    InterruptGuard interrupt;
    CliRunHost host(io.err,
                    {.showProgress = io.errIsTerminal && !m_quiet, .keepRecords = needsRecords()});
    std::vector<std::string> paths;
    if (const int code = pages(io, host, paths); code != kExitSuccess) return code;
    handleLeftovers(io, host, paths);
#if defined(__EMSCRIPTEN__)
    // Node can neither read nor write extended attributes: say so before any page is replaced.
    if (!summaryStyle().dryRun && !m_quiet && !paths.empty())
        io.err << "veilpost-cli: note: on node the pages' extended attributes are not kept (the "
                  "native veilpost-cli keeps them)\n";
#endif
    BatchedPageFiles files(BatchedPageFiles::kBatchSize, BatchedPageFiles::Commit::InBackground);
    const StringTable strings(Language::English);
    RunOutcome outcome = runEngine(paths, files, host, strings);
    // The pages written by the run go in place now; each that fails then counts as failed,
    // and its replacements as not made.
    files.flush();
    for (const auto& [path, error] : files.lateErrors())
        host.lateWriteFailure(path, error.message(), outcome.statistics);
    return reportOutcome(io, host, outcome);
}

int RunCommand::reportOutcome(CommandIo& io, const CliRunHost& host, const RunOutcome& outcome) {
    switch (m_report) {
    case ReportFormat::Tsv:
        writeTsvReport(io.out, host);
        break;
    case ReportFormat::Json:
        writeJsonReport(io.out, host, outcome);
        break;
    case ReportFormat::None:
        if (!m_quiet) writeSummary(io.out, host, outcome, summaryStyle());
        break;
    }
    io.out.flush();
    return exitCode(outcome, host);
}

int RunCommand::exitCode(const RunOutcome& outcome, const CliRunHost& host,
                         std::size_t addressesFound) {
    if (outcome.kind == RunOutcome::Kind::Cancelled) {
        const int signal = interruptSignal().load();
        return signal != 0 ? 128 + signal : kExitCancelled;
    }
    // Addresses found decide over failed pages, which have their error lines anyway.
    if (addressesFound > 0) return kExitAddressesFound;
    if (outcome.kind == RunOutcome::Kind::Failed || !host.failed().empty()) return kExitFilesFailed;
    return kExitSuccess;
}

} // namespace veilpost::cli
