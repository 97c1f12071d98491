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

protected:
    RunOutcome runEngine(const std::vector<std::string>& paths, PageFiles& files, RunHost& host,
                         const StringTable& strings) override {
        ScrambleRandom random = ScrambleRandom::fromEntropy();
        // With --seed every page is seeded from its own content: an unchanged page gives the
        // same bytes even when other pages were added, removed or changed.
        const ScrambleRunOptions options{
            .links = m_options.links,
            .writing = {.saveMode = SaveMode::OncePerPage, .testMode = m_dryRun},
            .files = &files,
            .pageSeed = m_options.seed};
        return RunScramble(paths, options, host, strings, random);
    }

    [[nodiscard]] SummaryStyle summaryStyle() const override {
        return {.verb = "Scrambled", .kind = RunKind::Scramble, .dryRun = m_dryRun};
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
