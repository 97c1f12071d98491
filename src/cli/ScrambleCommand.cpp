#include "cli/Commands.h"
#include "cli/RunCommand.h"
#include "cli/ScrambleOptions.h"
#include "scramble/ScrambleRun.h"

namespace veilpost::cli {

namespace {

class ScrambleCommand : public RunCommand {
public:
    void addTo(CLI::App& app) override {
        CLI::App* sub = addRunSubcommand(
            app, "scramble", "Rewrite addresses in pages into numeric character references",
            "veilpost-cli scramble --targets both --seed 7 site/");
        m_options.addTargetOptions(*sub);
        m_options.addMethodOptions(*sub);
        sub->add_flag("-n,--dry-run", m_dryRun, "Find and report everything, write nothing");
    }

    int run(CommandIo& io) override {
        std::vector<std::string> paths;
        if (const int code = pages(io, paths); code != kExitSuccess) return code;
        ScrambleRandom random = ScrambleRandom::fromEntropy();
        BatchedPageFiles files;
        // With --seed every page is seeded from its own content: an unchanged page gives the
        // same bytes even when other pages were added, removed or changed.
        const ScrambleRunOptions options{m_options.links, m_dryRun, SaveMode::OncePerPage, &files,
                                         m_options.seed};
        CliRunHost host(io.err, showProgress(io));
        const StringTable strings(Language::English);
        InterruptGuard interrupt;
        RunOutcome outcome = RunScramble(paths, options, host, strings, random);
        commitPages(files, host, outcome);
        return finish(io, host, outcome, "Scrambled", m_dryRun, false);
    }

private:
    ScrambleOptions m_options;
    bool m_dryRun = false;
};

} // namespace

std::unique_ptr<Command> makeScrambleCommand() {
    return std::make_unique<ScrambleCommand>();
}

} // namespace veilpost::cli
