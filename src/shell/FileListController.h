#pragma once

#include "strings/StringTable.h"
#include "shell/MainWindowUi.h"

#include <QStringList>
#include <functional>

class QPoint;
class QWidget;

namespace veilpost {

class BusyState;
class Prompter;
class SettingsStore;

// Opens a file with the desktop's program for it.
using DocumentOpener = std::function<void(const QString& path)>;

// The file list lvwFiles: adding through the file dialog or by dropping files, removing,
// opening an entry, its count caption and the start commands that follow its size. Each entry
// holds one text, the full path of a page file.
class FileListController {
public:
    FileListController(QWidget& owner, const MainWindowUi& ui, SettingsStore& settings,
                       Prompter& prompter, const StringTable& strings, const BusyState& busy,
                       DocumentOpener opener);

    // File dialog (start folder "FilePath", several files), then appends the chosen web pages
    // at the end, in selection order, after switching the list's sorting off; stores the
    // folder in "FilePath". Cancelling changes nothing.
    void AddFiles();
    // Removes the selected entry; on an empty list warns "Nothing to remove in list!".
    void RemoveSelectedFile();
    // Removes every entry; on an empty list gives the same warning.
    void RemoveAllFiles();
    // Appends the web pages among dropped files as absolute paths, at their sorted place while
    // the list is sorted.
    void DropFiles(const QStringList& paths);
    // Opens the selected entry with the desktop's program, but only an existing web page, so a
    // file list from elsewhere cannot make the program launch anything else. Failures are
    // silent.
    void OpenSelectedEntry();

    // Enables cmdGo, mnuStart, cmdDescramble and mnuStartDescramble exactly while the list
    // holds an entry. Does nothing while busy: leaving the busy state calls it again.
    void UpdateStartCommands();
    // "Files to search [n]" on fraFilesToSearch.
    void UpdateCountCaption();

    // Replaces every entry by `paths`, kept in sorted order while the list is sorted.
    void replaceEntries(const QStringList& paths);
    [[nodiscard]] QStringList paths() const;
    [[nodiscard]] int count() const;

private:
    // Fits the column, refreshes the start commands and the count caption.
    void listChanged();
    void appendWebPages(const QStringList& paths);
    void warnNothingToRemove();

    QWidget& m_owner;
    const MainWindowUi& m_ui;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    const StringTable& m_strings;
    const BusyState& m_busy;
    DocumentOpener m_opener;
};

} // namespace veilpost
