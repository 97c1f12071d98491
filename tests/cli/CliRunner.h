#pragma once

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace veilpost::testing_support {

// The tool runs with a home and configuration folder of the tests' own, never the user's.
inline const TempDir& cliHomeFolder() {
    static const TempDir home;
    return home;
}

inline std::vector<std::string> isolatedEnvironment() {
    return {"HOME=" + cliHomeFolder().path().string(),
            "XDG_CONFIG_HOME=" + (cliHomeFolder() / "config").string()};
}

// The program under test: the built veilpost-cli, or the one VEILPOST_CLI names (to run these
// tests against another build of the tool).
inline std::string cliProgram() {
    const char* other = std::getenv("VEILPOST_CLI");
    return other && *other ? other : VEILPOST_CLI_PROGRAM;
}

// Runs the tool to its end.
inline ProcessResult cli(const std::vector<std::string>& args, const std::string& input = {}) {
    return runProgram(cliProgram(), args, input, isolatedEnvironment());
}

// The names of the temporary files (".veilpost-...") that runs left in `folder`.
inline std::vector<std::string> temporariesIn(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".veilpost-", 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

// How often `what` occurs in `text`.
inline std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace veilpost::testing_support
