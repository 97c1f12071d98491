/*
 * Carries out the descramble subcommand on top of RunCommand. The base class collects the pages
 * and passes them to runEngine, which hands them to the descramble engine in one call or page by
 * page on several threads. CLI11 writes the parsed flags into the command object itself, so addTo
 * comes before parsing and the object has to outlive it.
 */
#include "cli/Commands.h"
#include "cli/RunCommand.h"
#include "cli/ScrambleOptions.h"
#include "descramble/DescrambleRun.h"
#include "run/ParallelRun.h"

namespace veilpost::cli {

namespace {

class DescrambleCommand : public RunCommand {
public:
    void addTo(CLI::App& app) override {
        CLI::App* sub = addRunSubcommand(
            app, "descramble", "Turn numeric character references in pages back into text",
            "veilpost-cli descramble --dry-run --report tsv site/contact.html");
        sub->add_flag("-n,--dry-run", m_dryRun, "Find and report everything, write nothing");
        addAllLinksFlag(*sub, m_allLinks);
    }

protected:
    RunOutcome runEngine(const std::vector<std::string>& paths, PageFiles& files, RunHost& host,
                         const StringTable& strings) override {
        const DescrambleRunOptions options{
            .writing = {.saveMode = SaveMode::OncePerPage, .testMode = m_dryRun},
            .files = &files,
            .allLinks = m_allLinks};
        // One job or a single page needs no threads: with 8 jobs and 1 page the engine is called
        // directly. Otherwise each page is a run of its own with its own host, while all of them
        // share `options` and its `files`.
        if (jobs() == 1 || paths.size() < 2) return RunDescramble(paths, options, host, strings);
        return RunPagesInParallel(RunKind::Descramble, paths, jobs(), host, strings,
                                  [&](std::size_t, const std::string& path, RunHost& pageHost) {
                                      return RunDescramble({path}, options, pageHost, strings);
                                  });
    }

    // RunCommand reads more than wording from this: `dryRun` also decides whether leftover
    // temporary files are removed or only counted.
    [[nodiscard]] SummaryStyle summaryStyle() const override {
        return {.verb = "Descrambled", .kind = RunKind::Descramble, .dryRun = m_dryRun};
    }

private:
    bool m_dryRun = false;
    bool m_allLinks = false;
};

} // namespace

std::unique_ptr<Command> makeDescrambleCommand() {
    return std::make_unique<DescrambleCommand>();
}

} // namespace veilpost::cli
