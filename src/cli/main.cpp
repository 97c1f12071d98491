#include "cli/Command.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    veilpost::cli::CommandIo io{std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    return veilpost::cli::runCli(argc, argv, io);
}
