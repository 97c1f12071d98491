#pragma once

#include "shell/FileAssociation.h"

#include <QStringList>
#include <functional>

namespace veilpost {

// The file association on Linux desktops (freedesktop.org): a desktop entry
// applications/veilpost.desktop and a shared-mime-info type for "*.vpl" (case-sensitive) in the
// user's data folder, then the desktop's caches are refreshed and the program is made the
// type's default.
class DesktopFileAssociation : public FileAssociation {
public:
    // Runs a desktop tool; true when it succeeded.
    using ToolRunner = std::function<bool(const QString& program, const QStringList& arguments)>;

    static constexpr const char* kMimeType = "application/x-veilpost-file-list";
    static constexpr const char* kDesktopFileName = "veilpost.desktop";

    // Writes below `dataFolder` and runs the tools through `runTool`.
    DesktopFileAssociation(QString dataFolder, ToolRunner runTool);

    // $XDG_DATA_HOME, or ~/.local/share when it is not set.
    [[nodiscard]] static QString userDataFolder();
    // Runs an installed tool and waits for it: true when it exits with 0. A tool that is not
    // installed counts as done, since the files alone serve desktops without it.
    [[nodiscard]] static bool runInstalledTool(const QString& program,
                                               const QStringList& arguments);

    // Writes both files, then runs update-mime-database, update-desktop-database and
    // "xdg-mime default". When the program was installed with its own desktop entry (in the
    // data folder beside its bin folder), writes nothing and only makes that entry the type's
    // default: a copy in the user's folder would hide it and outlive its removal. False when a
    // file cannot be written or a tool fails.
    bool registerFileListType(const QString& programPath) override;

    // The desktop entry's Exec value: the program path quoted as desktop entries require,
    // then "%f", a single local file passed as one argument without quotation marks.
    [[nodiscard]] static QString execLine(const QString& programPath);
    [[nodiscard]] static QByteArray desktopEntry(const QString& programPath);
    [[nodiscard]] static QByteArray mimePackage();
    // The desktop entry an installation put beside the program, or "" when there is none.
    [[nodiscard]] static QString installedDesktopEntry(const QString& programPath);

private:
    QString m_dataFolder;
    ToolRunner m_runTool;
};

} // namespace veilpost
