#include "cli/Command.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Beyond a file-size limit a write then fails with EFBIG, which fails that one page (left as
    // it was), instead of the signal ending the whole run.
    std::signal(SIGXFSZ, SIG_IGN);
    veilpost::cli::CommandIo io{std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    return veilpost::cli::runCli(argc, argv, io);
}
