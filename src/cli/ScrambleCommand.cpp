#include "cli/Commands.h"
#include "cli/RunCommand.h"
#include "cli/ScrambleOptions.h"
#include "run/ParallelRun.h"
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
        sub->get_option("--jobs")->description(
            "Work on N pages at once (default: the number of cores); with --seed the pages, "
            "report and messages come out the same for every N");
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
        if (jobs() == 1 || paths.size() < 2)
            return RunScramble(paths, options, host, strings, random);
        // On several threads every page needs a generator of its own. With --seed each has
        // one already; without, each page's generator is seeded from the run's, in page order.
        std::vector<std::uint64_t> pageSeeds(options.pageSeed ? 0 : paths.size());
        for (std::uint64_t& seed : pageSeeds)
            seed = random.nextWord();
        return RunPagesInParallel(
            RunKind::Scramble, paths, jobs(), host, strings,
            [&](std::size_t number, const std::string& path, RunHost& pageHost) {
                ScrambleRandom pageRandom(pageSeeds.empty() ? 0 : pageSeeds[number - 1]);
                return RunScramble({path}, options, pageHost, strings, pageRandom);
            });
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
