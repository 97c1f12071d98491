#include "cli/Commands.h"

namespace veilpost::cli {

std::vector<std::unique_ptr<Command>> makeCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeScrambleCommand());
    commands.push_back(makeDescrambleCommand());
    commands.push_back(makeCheckCommand());
    commands.push_back(makeAuditCommand());
    commands.push_back(makeEncodeCommand());
    commands.push_back(makeDecodeCommand());
#if !defined(__EMSCRIPTEN__)
    // File-list documents need the XML reader, which the WebAssembly build has not.
    commands.push_back(makeListCommand());
#endif
    return commands;
}

} // namespace veilpost::cli
