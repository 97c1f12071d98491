#include "cli/PageCollector.h"

#include "page/WebPageFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace veilpost::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSymbolicLink = "symbolic link";
constexpr const char* kLoop = "symbolic link loop";

// A folder as the file system knows it, whatever path leads to it.
struct FolderId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

std::optional<FolderId> folderId(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

// One folder given as a PATH, walked with all its subfolders.
class FolderWalk {
public:
    FolderWalk(FolderLinks links, CollectedPages& found) : m_links(links), m_found(found) {}

    void enter(const fs::path& folder) {
        const std::optional<FolderId> id = folderId(folder);
        if (!id) return;
        // Only a followed link (or a bind mount) leads back into a folder the walk is in;
        // walking it again would never end.
        if (std::find(m_inside.begin(), m_inside.end(), *id) != m_inside.end()) {
            m_found.skipped.push_back({folder.string(), kLoop});
            return;
        }
        m_inside.push_back(*id);
        walk(folder);
        m_inside.pop_back();
    }

private:
    void walk(const fs::path& folder) {
        std::error_code error;
        for (auto it = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied,
                                              error);
             !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::path& path = it->path();
            const bool page = IsWebPageFile(path.filename().string());
            std::error_code statusError;
            if (!it->is_symlink(statusError)) {
                if (it->is_directory(statusError))
                    enter(path);
                else if (page)
                    m_found.pages.push_back(path.string());
                continue;
            }
            // A link is looked at through it only to tell a folder from anything else; a link
            // that leads nowhere counts as a page by its name, and the run says why it fails.
            const bool toFolder = fs::is_directory(path, statusError);
            if (m_links == FolderLinks::Skip) {
                if (toFolder || page) m_found.skipped.push_back({path.string(), kSymbolicLink});
            } else if (toFolder) {
                enter(path);
            } else if (page) {
                m_found.pages.push_back(path.string());
            }
        }
    }

    FolderLinks m_links;
    CollectedPages& m_found;
    std::vector<FolderId> m_inside; // the folders the walk is in, from the PATH down
};

} // namespace

void addFollowFlag(CLI::App& app, bool& follow) {
    app.add_flag("--follow", follow,
                 "Follow symbolic links inside folders; without it, links to pages and folders "
                 "are skipped and listed");
}

CollectedPages collectPages(const std::vector<std::string>& paths, FolderLinks links) {
    CollectedPages collected;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(path, error)) {
            collected.pages.push_back(path);
            continue;
        }
        CollectedPages found;
        FolderWalk(links, found).enter(path);
        std::sort(found.pages.begin(), found.pages.end());
        std::sort(found.skipped.begin(), found.skipped.end(),
                  [](const SkippedEntry& a, const SkippedEntry& b) { return a.path < b.path; });
        collected.pages.insert(collected.pages.end(), found.pages.begin(), found.pages.end());
        collected.skipped.insert(collected.skipped.end(), found.skipped.begin(),
                                 found.skipped.end());
    }
    return collected;
}

} // namespace veilpost::cli
