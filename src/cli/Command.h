#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

namespace CLI {
class App;
}

namespace veilpost::cli {

// Exit codes of the tool.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitFilesFailed = 1, // some files were missing, unreadable or unwritable
    kExitUsage = 2,
    kExitAddressesFound = 3, // check or audit found addresses
    kExitCancelled = 130,    // Ctrl-C; SIGTERM and SIGHUP give 128 + their number (143, 129)
};

// The streams and facts a command works with, so that tests can supply their own.
struct CommandIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// One subcommand: it declares its options on the parser, then runs when it was chosen.
class Command {
public:
    virtual ~Command() = default;
    virtual void addTo(CLI::App& app) = 0;
    [[nodiscard]] virtual bool chosen() const = 0;
    virtual int run(CommandIo& io) = 0;
};

// Every subcommand of the tool, in the order of its help.
[[nodiscard]] std::vector<std::unique_ptr<Command>> makeCommands();

// Parses the arguments and runs the chosen command; returns the exit code.
int runCli(int argc, const char* const* argv, CommandIo& io);

} // namespace veilpost::cli
