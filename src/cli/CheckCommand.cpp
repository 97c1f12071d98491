/*
 * Runs the scramble engine over the given pages without saving, then turns its records into a list
 * of findings and an exit code. The engine fills the host with records, and reportOutcome filters
 * them once the run is over. Both the printed count and the exit code depend on those records, so
 * the run settings and the overrides at the end of the class have to agree: nothing is written,
 * and records are kept.
 */
#include "cli/Commands.h"
#include "cli/QuotedName.h"
#include "cli/RunCommand.h"
#include "cli/ScrambleOptions.h"
#include "run/ParallelRun.h"
#include "scramble/ScrambleRun.h"

#include <ostream>

namespace veilpost::cli {

namespace {

// Records of other kinds, such as MissingFile, also reach the host but must not count as
// addresses.
bool isFinding(const ReplacementRecord& record) {
    return record.kind == RecordKind::RewrittenLink ||
           record.kind == RecordKind::ReplacedTextFragment;
}

// A dry scramble that fails while any page still shows an address in readable form.
class CheckCommand : public RunCommand {
public:
    void addTo(CLI::App& app) override {
        CLI::App* sub = addRunSubcommand(
            app, "check",
            "List every address a scramble would still rewrite; exit 3 when there is one",
            "veilpost-cli check --targets both public/");
        m_options.addTargetOptions(*sub);
    }

protected:
    RunOutcome runEngine(const std::vector<std::string>& paths, PageFiles& files, RunHost& host,
                         const StringTable& strings) override {
        // The new tags of the report are drawn for every page from its own content, so they
        // do not depend on the other pages, their order, nor how many are worked on at once.
        ScrambleRandom random(0);
        // SaveMode::Never and testMode go together with writesPages() returning false below;
        // change them together. Every page run shares this one object and its files pointer.
        const ScrambleRunOptions options{.links = m_options.links,
                                         .writing = {.saveMode = SaveMode::Never, .testMode = true},
                                         .files = &files,
                                         .pageSeed = 0};
        // With one job or fewer than two pages there is nothing to share out, so a single engine
        // call takes the whole list.
        if (jobs() == 1 || paths.size() < 2)
            return RunScramble(paths, options, host, strings, random);
        return RunPagesInParallel(RunKind::Scramble, paths, jobs(), host, strings,
                                  [&](std::size_t, const std::string& path, RunHost& pageHost) {
                                      ScrambleRandom unused(0); // each page seeds its own
                                      return RunScramble({path}, options, pageHost, strings,
                                                         unused);
                                  });
    }

    int reportOutcome(CommandIo& io, const CliRunHost& host, const RunOutcome& outcome) override {
        std::size_t findings = 0;
        for (const ReplacementRecord& record : host.records())
            if (isFinding(record)) ++findings;
        // With a report format chosen, the base class prints the outcome and the plain lines below
        // are left out. Its return value is dropped because the exit code here must also take in
        // the findings.
        if (m_report != ReportFormat::None) {
            RunCommand::reportOutcome(io, host, outcome);
            return exitCode(outcome, host, findings);
        }
        for (const ReplacementRecord& record : host.records())
            if (isFinding(record))
                io.out << quotedName(record.path) << ": " << record.oldTag
                       << (record.kind == RecordKind::RewrittenLink ? " (link)" : " (text)")
                       << "\n";
        // Quiet drops only this summary; the address lines above are still printed. Two findings
        // in one searched page with one entry skipped give "2 addresses in 1 page would be
        // scrambled, 1 skipped".
        if (!m_quiet) {
            io.out << findings << (findings == 1 ? " address" : " addresses") << " in "
                   << outcome.statistics.searchedFiles
                   << (outcome.statistics.searchedFiles == 1 ? " page" : " pages")
                   << " would be scrambled";
            if (!host.skipped().empty()) io.out << ", " << host.skipped().size() << " skipped";
            io.out << "\n";
        }
        io.out.flush();
        return exitCode(outcome, host, findings);
    }

    [[nodiscard]] SummaryStyle summaryStyle() const override {
        return {.verb = "Checked", .kind = RunKind::Scramble, .dryRun = true};
    }
    [[nodiscard]] bool writesPages() const override { return false; }
    // reportOutcome counts findings from host.records(); without kept records the count would be 0
    // whatever the pages hold.
    [[nodiscard]] bool needsRecords() const override { return true; }

private:
    ScrambleOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeCheckCommand() {
    return std::make_unique<CheckCommand>();
}

} // namespace veilpost::cli
