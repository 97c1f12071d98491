/*
 * Saves pages as a file-list document, or prints the pages of one, through the two subcommands of
 * `list`. Saving collects the pages, makes their paths absolute and encrypts nothing itself: it
 * passes the cipher key on to SaveFileListDocument. Showing goes through appendFileListPages,
 * which uses the same key. Page names go to the output stream, while skipped entries, errors and
 * warnings go to the error stream, so the printed list can be piped on.
 */
#include "cli/Commands.h"
#include "cli/FileListPages.h"
#include "cli/PageCollector.h"
#include "cli/QuotedName.h"
#include "filelist/FileListDocument.h"
#include "filelist/LastModifiedText.h"
#include "filelist/XMLConfigurationError.h"
#include "strings/StringTable.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>

namespace veilpost::cli {

namespace {

// Taken by value, so the caller's text stays as it is; CR LF becomes two spaces, which keeps an
// error message on one line.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// Saves and shows file-list documents (.vpl), the lists the desktop program opens.
class ListCommand : public Command {
public:
    void addTo(CLI::App& app) override {
        m_app = app.add_subcommand("list", "Save or show a file-list document (.vpl)");
        // Exactly one subcommand has to be given, which is why run() can take anything but `save`
        // as `show`.
        m_app->require_subcommand(1);
        m_save = m_app->add_subcommand("save", "Save the pages (files or folders) as a file list");
        m_save->footer("Example: veilpost-cli list save site.vpl site/");
        m_save->add_option("LIST", m_listFile, "The file-list document to write")->required();
        m_save->add_option("PATH", m_paths, "Page files, or folders to search for them")
            ->required();
        addFollowFlag(*m_save, m_follow);
        m_show = m_app->add_subcommand("show", "Print the pages of a file list, one a line");
        m_show->footer("Example: veilpost-cli list show site.vpl");
        m_show->add_option("LIST", m_listFile, "The file-list document to read")->required();
    }
    [[nodiscard]] bool chosen() const override { return m_app->parsed(); }

    int run(CommandIo& io) override { return m_save->parsed() ? save(io) : show(io); }

private:
    int save(CommandIo& io) {
        // Full paths, as the desktop program's file list holds them: the list must name the
        // same files wherever it is opened from.
        CollectedPages collected =
            collectPages(m_paths, m_follow ? FolderLinks::Follow : FolderLinks::Skip);
        // Skipped entries are only reported: the list is still saved and the exit code stays
        // success, as long as at least one page is left.
        for (const SkippedEntry& entry : collected.skipped)
            io.err << "veilpost-cli: " << quotedName(entry.path) << ": skipped: " << entry.reason
                   << "\n";
        std::vector<std::string>& pages = collected.pages;
        // As in the desktop program, an empty list is never saved: over an old list it would
        // lose it.
        if (pages.empty()) {
            io.err << "veilpost-cli: " << quotedName(m_listFile) << ": "
                   << englishStrings().text(str::FileListEmpty) << "\n";
            return kExitFilesFailed;
        }
        for (std::string& page : pages) {
            std::error_code error;
            // Worked out from the text and the current folder alone: in /home/u, "site/../a.html"
            // becomes "/home/u/a.html". A path that cannot be made absolute is saved as it was
            // given.
            const std::filesystem::path absolute = std::filesystem::absolute(page, error);
            if (!error) page = absolute.lexically_normal().string();
        }
        try {
            SaveFileListDocument(m_listFile, pages, lastModifiedNow(), fileListCipherKey());
        } catch (const XMLConfigurationError& e) {
            io.err << "veilpost-cli: " << quotedName(m_listFile) << ": error " << e.number() << ": "
                   << oneLine(e.description()) << "\n";
            return kExitFilesFailed;
        }
        return kExitSuccess;
    }

    int show(CommandIo& io) {
        std::vector<std::string> pages;
        std::string error;
        // The whole list is loaded before the first name is printed, so a failed load leaves the
        // output stream empty.
        if (!appendFileListPages(m_listFile, pages, error)) {
            io.err << "veilpost-cli: " << quotedName(m_listFile) << ": " << error << "\n";
            return kExitFilesFailed;
        }
        // Empty entries stand for missing ones: they are counted rather than printed as blank
        // lines. A list of five entries with two empty prints three names and one warning, and
        // still exits with success.
        std::size_t missing = 0;
        for (const std::string& page : pages) {
            if (page.empty())
                ++missing;
            else
                io.out << quotedName(page) << "\n";
        }
        if (missing > 0)
            io.err << "veilpost-cli: " << quotedName(m_listFile) << ": " << missing
                   << (missing == 1 ? " entry is" : " entries are")
                   << " missing (the list's Count is larger than its entries)\n";
        return kExitSuccess;
    }

    // CLI11 owns the three subcommands, so these pointers hold only as long as the app given to
    // addTo; chosen() and run() need addTo to have been called.
    CLI::App* m_app = nullptr;
    CLI::App* m_save = nullptr;
    CLI::App* m_show = nullptr;
    // Bound to LIST of both subcommands, which cannot clash because only one of them is accepted.
    std::string m_listFile;
    std::vector<std::string> m_paths;
    bool m_follow = false;
};

} // namespace

std::unique_ptr<Command> makeListCommand() {
    return std::make_unique<ListCommand>();
}

} // namespace veilpost::cli
