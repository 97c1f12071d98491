#pragma once

#include "cli/PageCollector.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace veilpost::cli {

// Where a command that works on pages takes them from: its PATHs (pages, folders, "-"), a
// file-list document (--list), and whether folder walks follow symbolic links (--follow).
struct PageSources {
    std::vector<std::string> paths;
    std::string listFile;
    bool follow = false;

    // Declares PATH, --list and --follow on `app`, bound to these fields.
    void addTo(CLI::App& app);
};

// The pages of `sources`, taken the one way every command takes them: each PATH as
// collectPages takes it, then the entries of the file list that are web pages (htm, html, mht,
// mhtml). The entries passed over (symbolic links in folders, list entries that are no web
// pages) go to `skip` as they are met; entries that the list's Count promises but it does not
// hold are told once on `err`. Anything but kExitSuccess is the exit code of an error already
// told on `err`: no PATH given (usage), a file list that cannot be read.
[[nodiscard]] int collectCommandPages(const std::string& command, const PageSources& sources,
                                      std::ostream& err,
                                      const std::function<void(const SkippedEntry&)>& skip,
                                      std::vector<std::string>& pages);

} // namespace veilpost::cli
