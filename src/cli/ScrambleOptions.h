#pragma once

#include "scramble/LinkRewrite.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>

namespace veilpost::cli {

// The options that choose what a scramble treats: --targets, --text/--no-text, --https,
// --all-links, --all-addresses, --protect, and for scrambling itself --method and --seed.
struct ScrambleOptions {
    LinkRewriteOptions links; // defaults: Mixed, e-mail targets, plain text included
    std::optional<std::uint64_t> seed;

    void addTargetOptions(CLI::App& app);
    void addMethodOptions(CLI::App& app);
};

// "--all-links": find links as a browser does, besides the anchor scan's own.
void addAllLinksFlag(CLI::App& app, bool& allLinks);

// "--protect links|text|links,text": the protection levels against parsing harvesters.
void addProtectOption(CLI::App& app, ProtectionLevels& protect);

// "--method decimal|hexadecimal|mixed" on any subcommand.
void addMethodOption(CLI::App& app, ScrambleMethod& method);

} // namespace veilpost::cli
