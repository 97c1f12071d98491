// Writes the pages of bench/PageShapes.h into a folder, for timing veilpost-cli on them.
#include "../PageShapes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, page] : veilpost::bench::allShapes()) {
        std::ofstream out(folder / name, std::ios::binary);
        out << page;
    }
    return 0;
}
