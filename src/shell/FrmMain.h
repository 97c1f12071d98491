#pragma once

#include "scramble/LinkRewrite.h"
#include "shell/BusyState.h"
#include "shell/FileListController.h"
#include "shell/MainWindowUi.h"
#include "shell/UrlOpener.h"
#include "strings/StringTable.h"

#include <QMainWindow>
#include <QStringList>
#include <exception>

namespace veilpost {

class FileAssociation;
class Prompter;
class ReportListView;
class SettingsStore;

// What the main window works with; the program passes the real ones, tests their own.
struct FrmMainDependencies {
    SettingsStore& settings;
    Prompter& prompter;
    FileAssociation& fileAssociation;
    Language language = Language::English;
    QString programFolder;       // the folder of the program file
    DocumentOpener openDocument; // opens a file with the desktop's program for it
    // Shows the manual and the homepage in the browser.
    UrlOpener openUrl = openWithDesktop;
};

// The program's main window: the file list, the options, the replacement list, the progress
// frame and every command of the program. It is the only top-level window; everything else is
// a modal dialog of it.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(FrmMainDependencies dependencies, QWidget* parent = nullptr);
    ~FrmMain() override;

    // The start-up sequence: start commands, the saved options, captions, list columns, the bar
    // colour, then the file list named by `argumentText` (an existing "*.vpl" file, exact
    // case) or, without an argument, the configured start-up list, and at last the file
    // association when it has not been registered yet. A failure shows the error box and
    // skips the remaining steps.
    void Load(const QString& argumentText);

    // Replaces the file list by the entries of the file-list document at `path` (created empty
    // when missing), in the busy state; stores its folder in "SavePathTextFile". A failure
    // keeps the list as it was and shows the error box, which names the file and says that it
    // is no file list (or could not be read) before the reader's details.
    void LoadFileList(const QString& path);

    // `enabled` false enters the busy state, true leaves it and then sets the start commands
    // by the file count (see BusyState).
    void SetBusy(bool enabled);
    [[nodiscard]] bool isBusy() const { return m_busy.isBusy(); }
    // Enables the four start commands exactly while the file list holds an entry.
    void UpdateStartCommands();
    // "Tags found in last search [n]" with the rows lvwReplacements holds now.
    void UpdateReplacementsCaption();

    // A run tells the window that it works, so that a close request waits for its end.
    void beginRun();
    // The run has cleaned up. A close confirmed during the run happens now, from the event
    // loop, once the run's code has returned.
    void endRun();
    [[nodiscard]] bool isRunInProgress() const { return m_runInProgress; }
    // True once the user confirmed closing during the run: the run should stop at its next
    // poll, as for Escape.
    [[nodiscard]] bool runCancelRequested() const { return m_runCancelRequested; }

    [[nodiscard]] const MainWindowUi& ui() const { return m_ui; }
    [[nodiscard]] const StringTable& strings() const { return m_strings; }
    [[nodiscard]] Prompter& prompter() const { return m_deps.prompter; }
    [[nodiscard]] SettingsStore& settings() const { return m_deps.settings; }
    [[nodiscard]] FileListController& fileList() { return m_files; }

    // The entries of lvwFiles, top to bottom.
    [[nodiscard]] QStringList filePaths() const { return m_files.paths(); }
    // The selected scramble method's index + 1 (1 Decimal, 2 Hexdecimal, 3 Mixed); 0 when no
    // button is selected.
    [[nodiscard]] int scrambleMethodNumber() const;
    // The selected tag filter; None when no button is selected.
    [[nodiscard]] TagFilter tagFilter() const;
    [[nodiscard]] bool includeText() const;
    [[nodiscard]] bool testMode() const;

    // The path of the current file-list document ("" for none), proposed by the file-list
    // dialogs.
    [[nodiscard]] const QString& currentListFile() const { return m_currentListFile; }
    void setCurrentListFile(const QString& path) { m_currentListFile = path; }

    // Places the window in the middle of its screen's free area.
    void centreOnScreen();

    // The scramble and descramble runs over the file list, with this window as their host.
    void RunScramble();
    void RunDescramble();
    // The dialogs, file lists, help, about, system information and the replacement list's
    // clipboard commands.
    void ShowEncodeString();
    void ShowDescrambleString();
    void OpenFileList();
    void SaveFileList();
    void ShowOptions();
    void ShowHelp();
    void ShowAbout();
    void ShowSysInfo();
    void CopyToClipboard();
    void CopyAllToClipboard();
    void ShowReplacementDetails();

protected:
    // Every close request asks "Do you really want to exit?", during a run after saying that
    // the run stops and the pages written so far stay written. Yes saves the options and
    // closes; during a run it asks the run to stop and closes when the run has ended.
    void closeEvent(QCloseEvent* event) override;
    // Enter that no control takes starts the default command, cmdGo.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectCommands();
    void connectLists();
    void createColumns();
    void loadStartupList(const QString& argumentText);
    void registerFileAssociationOnce();
    // The sentence before the details of a failed LoadFileList of `path`.
    [[nodiscard]] QString fileListLoadLead(const QString& path) const;
    void showFileListError(const std::exception_ptr& failure, const QString& lead);
    void sortByHeader(ReportListView& list, int column);
    [[nodiscard]] QString text(int id) const;

    FrmMainDependencies m_deps;
    StringTable m_strings;
    MainWindowUi m_ui;
    BusyState m_busy;
    FileListController m_files;
    QString m_currentListFile;
    bool m_runInProgress = false;
    bool m_runCancelRequested = false;
    bool m_closeAfterRun = false; // confirmed during a run; closes when it ends
    bool m_closeConfirmed = false;
};

} // namespace veilpost
