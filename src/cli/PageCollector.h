#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace veilpost::cli {

// What a folder walk does with the symbolic links it meets inside the folders.
enum class FolderLinks {
    Skip,   // a link to a page or a folder is passed over and listed (the default)
    Follow, // a link counts as the page or folder it leads to (--follow)
};

// An entry that a folder walk passed over, and why ("symbolic link").
struct SkippedEntry {
    std::string path;
    std::string reason;
};

// The pages found, and the entries passed over.
struct CollectedPages {
    std::vector<std::string> pages;
    std::vector<SkippedEntry> skipped;
};

// The pages to work on: a path naming a folder (or a link to one) gives every web page below it
// (htm, html, mht, mhtml in any letter case), sorted by path; any other path is taken as it is,
// so that a missing file is reported by the run. Inside the folders, symbolic links to pages and
// folders are skipped unless `links` is Follow; a link followed back into a folder the walk is
// already in is skipped as a loop. Folders that cannot be read are left out.
[[nodiscard]] CollectedPages collectPages(const std::vector<std::string>& paths, FolderLinks links);

// "--follow" on a subcommand that walks folders: sets `follow` to follow symbolic links there.
void addFollowFlag(CLI::App& app, bool& follow);

} // namespace veilpost::cli
