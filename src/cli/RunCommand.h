#pragma once

#include "cli/CliRunHost.h"
#include "cli/Command.h"
#include "cli/Report.h"
#include "page/BatchedPageFiles.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace veilpost::cli {

// What scramble, descramble and check share: the pages (paths, folders or a file list), the
// report format and the quiet flag.
class RunCommand : public Command {
public:
    [[nodiscard]] bool chosen() const override { return m_app && m_app->parsed(); }

protected:
    // Declares the subcommand with the options every run command has.
    CLI::App* addRunSubcommand(CLI::App& app, const std::string& name,
                               const std::string& description, const std::string& example);
    // The pages to work on. Anything but kExitSuccess is the exit code of an error already
    // reported: a missing PATH, or a file list that cannot be read.
    int pages(CommandIo& io, std::vector<std::string>& result) const;
    // The report (or the summary unless quiet) and the exit code for a finished run.
    int finish(CommandIo& io, const CliRunHost& host, const RunOutcome& outcome,
               std::string_view verb, bool dryRun, bool descramble) const;
    // Puts the pages written by a run in place and reports those that failed then; counts
    // each of them as a failed file.
    static void commitPages(BatchedPageFiles& files, CliRunHost& host, RunOutcome& outcome);
    [[nodiscard]] bool showProgress(const CommandIo& io) const {
        return io.errIsTerminal && !m_quiet;
    }

    CLI::App* m_app = nullptr;
    std::vector<std::string> m_paths;
    std::string m_listFile;
    ReportFormat m_report = ReportFormat::None;
    bool m_quiet = false;
};

} // namespace veilpost::cli
