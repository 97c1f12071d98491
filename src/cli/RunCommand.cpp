#include "cli/RunCommand.h"

#include "cli/FileListPages.h"
#include "cli/PageCollector.h"
#include "page/BatchedPageFiles.h"

#include <map>

namespace veilpost::cli {

CLI::App* RunCommand::addRunSubcommand(CLI::App& app, const std::string& name,
                                       const std::string& description, const std::string& example) {
    m_app = app.add_subcommand(name, description);
    m_app->footer("Example: " + example);
    m_app->add_option("PATH", m_paths,
                      "Page files (htm, html, mht, mhtml), or folders to search for them");
    m_app->add_option("--list", m_listFile, "Take the pages from a file-list document (.vpl)");
    static const std::map<std::string, ReportFormat> kFormats = {{"tsv", ReportFormat::Tsv},
                                                                 {"json", ReportFormat::Json}};
    m_app->add_option("--report", m_report, "Print every finding on standard output: tsv or json")
        ->transform(CLI::CheckedTransformer(kFormats, CLI::ignore_case));
    m_app->add_flag("-q,--quiet", m_quiet, "Print nothing but errors and the report");
    return m_app;
}

int RunCommand::pages(CommandIo& io, std::vector<std::string>& result) const {
    if (m_paths.empty() && m_listFile.empty()) {
        io.err << "veilpost-cli: " << m_app->get_name() << ": no PATH given\n"
               << "Run 'veilpost-cli " << m_app->get_name() << " --help' for usage.\n";
        return kExitUsage;
    }
    result = collectPages(m_paths);
    if (!m_listFile.empty()) {
        std::string error;
        if (!appendFileListPages(m_listFile, result, error)) {
            io.err << "veilpost-cli: " << m_listFile << ": " << error << "\n";
            return kExitFilesFailed;
        }
    }
    return kExitSuccess;
}

int RunCommand::run(CommandIo& io) {
    std::vector<std::string> paths;
    if (const int code = pages(io, paths); code != kExitSuccess) return code;
    BatchedPageFiles files;
    CliRunHost host(io.err, io.errIsTerminal && !m_quiet);
    const StringTable strings(Language::English);
    InterruptGuard interrupt;
    RunOutcome outcome = runEngine(paths, files, host, strings);
    // The pages written by the run go in place now; each that fails then counts as failed.
    files.flush();
    for (const auto& [path, error] : files.lateErrors()) {
        host.lateWriteFailure(path, error.message());
        ++outcome.statistics.failedFiles;
    }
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
    if (outcome.kind == RunOutcome::Kind::Cancelled) return kExitCancelled;
    // Addresses found decide over failed pages, which have their error lines anyway.
    if (addressesFound > 0) return kExitAddressesFound;
    if (outcome.kind == RunOutcome::Kind::Failed || !host.failed().empty()) return kExitFilesFailed;
    return kExitSuccess;
}

} // namespace veilpost::cli
