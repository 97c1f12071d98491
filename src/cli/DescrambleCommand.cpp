#include "cli/Commands.h"
#include "cli/RunCommand.h"
#include "descramble/DescrambleRun.h"

namespace veilpost::cli {

namespace {

class DescrambleCommand : public RunCommand {
public:
    void addTo(CLI::App& app) override {
        CLI::App* sub = addRunSubcommand(
            app, "descramble", "Turn numeric character references in pages back into text",
            "veilpost-cli descramble --dry-run --report tsv site/contact.html");
        sub->add_flag("-n,--dry-run", m_dryRun, "Find and report everything, write nothing");
    }

    int run(CommandIo& io) override {
        std::vector<std::string> paths;
        if (const int code = pages(io, paths); code != kExitSuccess) return code;
        BatchedPageFiles files;
        const DescrambleRunOptions options{m_dryRun, SaveMode::OncePerPage, &files};
        CliRunHost host(io.err, showProgress(io));
        const StringTable strings(Language::English);
        InterruptGuard interrupt;
        RunOutcome outcome = RunDescramble(paths, options, host, strings);
        commitPages(files, host, outcome);
        return finish(io, host, outcome, "Descrambled", m_dryRun, true);
    }

private:
    bool m_dryRun = false;
};

} // namespace

std::unique_ptr<Command> makeDescrambleCommand() {
    return std::make_unique<DescrambleCommand>();
}

} // namespace veilpost::cli
