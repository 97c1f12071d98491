#pragma once

#include "cli/CliRunHost.h"
#include "cli/Command.h"
#include "cli/CommandPages.h"
#include "cli/Report.h"
#include "page/DocumentBuffer.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace veilpost::cli {

// What scramble, descramble and check share: the pages (paths, folders or a file list), the
// report format and the quiet flag, and one way through a run: collect the pages, run the
// engine with the tool's host, put the written pages in place, report, give the exit code.
class RunCommand : public Command {
public:
    [[nodiscard]] bool chosen() const override { return m_app && m_app->parsed(); }
    int run(CommandIo& io) final;

protected:
    // Declares the subcommand with the options every run command has.
    CLI::App* addRunSubcommand(CLI::App& app, const std::string& name,
                               const std::string& description, const std::string& example);

    // Runs the command's engine over `paths`, reading and writing pages through `files`.
    virtual RunOutcome runEngine(const std::vector<std::string>& paths, PageFiles& files,
                                 RunHost& host, const StringTable& strings) = 0;
    // Prints what the run found (the report, or the summary unless quiet) and gives the exit
    // code. By default the report or summary as `summaryStyle()` describes it.
    virtual int reportOutcome(CommandIo& io, const CliRunHost& host, const RunOutcome& outcome);
    [[nodiscard]] virtual SummaryStyle summaryStyle() const = 0;
    // Whether the command writes pages: with PATH "-" the result then goes to standard output
    // and the report to standard error.
    [[nodiscard]] virtual bool writesPages() const { return true; }
    // Whether the command needs the records of the run (for the report, or what it prints).
    [[nodiscard]] virtual bool needsRecords() const { return m_report != ReportFormat::None; }

    // The exit code: cancelled (128 + the signal: 130 for Ctrl-C, 143 for SIGTERM, 129 for
    // SIGHUP), then addresses found (when `addressesFound` is more than 0), then failed files,
    // then success.
    [[nodiscard]] static int exitCode(const RunOutcome& outcome, const CliRunHost& host,
                                      std::size_t addressesFound = 0);

    // How many pages the run works on at once: --jobs, or the number of cores.
    [[nodiscard]] std::size_t jobs() const;

    CLI::App* m_app = nullptr;
    PageSources m_sources; // PATHs, --list, --follow
    ReportFormat m_report = ReportFormat::None;
    bool m_quiet = false;
    std::size_t m_jobs = 0; // 0: as many as the machine has cores

private:
    // One page from standard input, through the same run as a file.
    int runFilter(CommandIo& io);

    // The pages to work on. Anything but kExitSuccess is the exit code of an error already
    // reported: a missing PATH, or a file list that cannot be read. The symbolic links a folder
    // walk passes over and a file list's entries that are no web pages are passed to `host` as
    // skipped.
    int pages(CommandIo& io, CliRunHost& host, std::vector<std::string>& result) const;
    // Removes what interrupted runs left in the pages' folders (a run that writes nothing only
    // counts it) and says so.
    void handleLeftovers(CommandIo& io, CliRunHost& host,
                         const std::vector<std::string>& pages) const;
};

} // namespace veilpost::cli
