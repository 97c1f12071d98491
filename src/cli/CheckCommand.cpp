#include "cli/Commands.h"
#include "cli/RunCommand.h"
#include "cli/ScrambleOptions.h"
#include "scramble/ScrambleRun.h"

#include <ostream>

namespace veilpost::cli {

namespace {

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

    int run(CommandIo& io) override {
        std::vector<std::string> paths;
        if (const int code = pages(io, paths); code != kExitSuccess) return code;
        ScrambleRandom random(0);
        const ScrambleRunOptions options{m_options.links, true, SaveMode::OncePerPage, nullptr,
                                         std::nullopt};
        CliRunHost host(io.err, showProgress(io));
        const StringTable strings(Language::English);
        InterruptGuard interrupt;
        const RunOutcome outcome = RunScramble(paths, options, host, strings, random);
        std::size_t findings = 0;
        for (const ReplacementRecord& record : host.records()) {
            if (!isFinding(record)) continue;
            ++findings;
            if (m_report == ReportFormat::None)
                io.out << record.path << ": " << record.oldTag
                       << (record.kind == RecordKind::RewrittenLink ? " (link)" : " (text)")
                       << "\n";
        }
        if (m_report == ReportFormat::None) {
            if (!m_quiet)
                io.out << findings << (findings == 1 ? " address" : " addresses") << " in "
                       << outcome.statistics.searchedFiles
                       << (outcome.statistics.searchedFiles == 1 ? " page" : " pages")
                       << " would be scrambled\n";
            io.out.flush();
        } else {
            finish(io, host, outcome, "Checked", true, false);
        }
        // Addresses found decide over missing pages, which have their error lines anyway.
        if (outcome.kind == RunOutcome::Kind::Cancelled) return kExitCancelled;
        if (findings > 0) return kExitAddressesFound;
        return outcome.kind == RunOutcome::Kind::Failed || !host.failed().empty() ? kExitFilesFailed
                                                                                  : kExitSuccess;
    }

private:
    ScrambleOptions m_options;
};

} // namespace

std::unique_ptr<Command> makeCheckCommand() {
    return std::make_unique<CheckCommand>();
}

} // namespace veilpost::cli
