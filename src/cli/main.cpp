#include "cli/Command.h"
#include "codec/LargeBuffer.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
// On node the standard streams are node's: whether one is a terminal only node can tell
// (node/NodeSystem.js).
extern "C" int veilpost_is_terminal(int fd);
#endif

namespace {

bool standardErrorIsTerminal() {
#if defined(__EMSCRIPTEN__)
    return veilpost_is_terminal(STDERR_FILENO) == 1;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    veilpost::giveLargeBuffersBack();
    // Beyond a file-size limit a write then fails with EFBIG, which fails that one page (left as
    // it was), instead of the signal ending the whole run.
    std::signal(SIGXFSZ, SIG_IGN);
    veilpost::cli::CommandIo io{std::cin, std::cout, std::cerr, standardErrorIsTerminal()};
    return veilpost::cli::runCli(argc, argv, io);
}
