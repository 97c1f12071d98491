/*
 * Builds the command-line parser, lets every command declare its options on it, parses, and hands
 * control to the chosen command, whose return value becomes the exit code. Help and version
 * requests end with success, and parse errors with the usage code.
 */
#include "Version.h"
#include "cli/Command.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace veilpost::cli {

int runCli(int argc, const char* const* argv, CommandIo& io) {
    CLI::App app{"Hides e-mail and web addresses in HTML pages behind numeric character "
                 "references, for build pipelines and CI.",
                 "veilpost-cli"};
    app.set_version_flag("--version", std::string("veilpost-cli ") + kVersionText);
    app.require_subcommand(1);
    app.footer("Example: veilpost-cli scramble --dry-run site/\n"
               "Exit codes: 0 success, 1 some files failed, 2 usage error, "
               "3 check or audit found addresses, 130 cancelled by Ctrl-C, "
               "143 cancelled by SIGTERM, 129 cancelled by SIGHUP.");
    // The commands must be added before parsing and stay alive after it, since parsing fills their
    // fields and run() reads them.
    auto commands = makeCommands();
    for (auto& command : commands)
        command->addTo(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        io.out << app.help();
        return kExitSuccess;
    } catch (const CLI::CallForAllHelp&) {
        io.out << app.help("", CLI::AppFormatMode::All);
        return kExitSuccess;
    } catch (const CLI::CallForVersion&) {
        io.out << app.version() << "\n";
        return kExitSuccess;
    } catch (const CLI::ParseError& e) {
        io.err << "veilpost-cli: " << e.what() << "\n"
               << "Run 'veilpost-cli --help' for usage.\n";
        return kExitUsage;
    }
    for (auto& command : commands)
        if (command->chosen()) return command->run(io);
    io.err << "veilpost-cli: no command given\n";
    return kExitUsage;
}

} // namespace veilpost::cli
