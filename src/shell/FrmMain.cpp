/*
 * Connects the main window's controls to the work behind them: the file list, the scramble and
 * descramble runs, the dialogs, the clipboard and closing. Load completes the window after
 * construction with options, texts, columns and a startup list. Loading and saving a list are
 * bracketed by SetBusy(false) and SetBusy(true), and their failures are shown after the window is
 * usable again. A run is bracketed by beginRun and endRun; closeEvent does not close the window
 * under a run but sets flags, and endRun then queues the real close.
 */
#include "shell/FrmMain.h"

#include "descramble/DescrambleRun.h"
#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/LastModifiedText.h"
#include "scramble/ScrambleRun.h"
#include "shell/Captions.h"
#include "shell/Clipboard.h"
#include "shell/ErrorBox.h"
#include "shell/FileAssociation.h"
#include "shell/FileListDialogs.h"
#include "shell/FrmAbout.h"
#include "shell/FrmDecode.h"
#include "shell/FrmEncode.h"
#include "shell/FrmOptions.h"
#include "shell/FrmReplacementDetails.h"
#include "shell/FrmSysInfo.h"
#include "shell/GuiRunHost.h"
#include "shell/ListViewSorting.h"
#include "shell/MainWindowLayout.h"
#include "shell/MainWindowMenus.h"
#include "shell/ManualLocation.h"
#include "shell/OptionSettings.h"
#include "shell/Prompter.h"
#include "shell/QtText.h"
#include "shell/ReplacementRows.h"
#include "shell/ReportListView.h"
#include "shell/SettingsStore.h"
#include "shell/ShellTexts.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <filesystem>

namespace veilpost {
namespace {

const QColor kDarkGreen(0, 128, 0);

// Layout and menus are built in one call so that m_ui is complete inside the constructor's
// initialiser list, where m_busy and m_files are given it. The layout comes first because the
// menus are added to the ui it returns.
MainWindowUi buildUi(QMainWindow& window) {
    MainWindowUi ui = buildMainWindowLayout(window);
    buildMainWindowMenus(window, ui);
    return ui;
}

// Converts each entry to UTF-8, keeping the order.
std::vector<std::string> toStdStrings(const QStringList& list) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& item : list)
        result.push_back(item.toStdString());
    return result;
}

// A pop-up menu at `at`; opened from the keyboard with its first entry ready for Enter.
void popUp(QMenu& menu, const QPoint& at, bool byKeyboard) {
    menu.popup(at);
    if (byKeyboard && !menu.actions().isEmpty()) menu.setActiveAction(menu.actions().first());
}

void colourBar(QProgressBar& bar, const QColor& colour) {
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Highlight, colour);
    bar.setPalette(palette);
}

} // namespace

// m_strings takes its language from m_deps, and m_busy and m_files are given m_ui and m_strings,
// so the members must be initialised in this order. The order of their declarations in the class
// decides that, not this list.
FrmMain::FrmMain(FrmMainDependencies dependencies, QWidget* parent)
    : QMainWindow(parent), m_deps(std::move(dependencies)), m_strings(m_deps.language),
      m_ui(buildUi(*this)), m_busy(*this, m_ui, m_strings),
      m_files(*this, m_ui, m_deps.settings, m_deps.prompter, m_strings, m_busy,
              m_deps.openDocument) {
    setObjectName(QStringLiteral("frmMain"));
    // A tool window of fixed purpose: no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(960, 640);
    connectCommands();
    connectLists();
}

FrmMain::~FrmMain() = default;

QString FrmMain::text(int id) const {
    return qtText(m_strings.text(id));
}

void FrmMain::connectCommands() {
    const auto onClick = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    const auto onTrigger = [this](std::initializer_list<QAction*> actions, auto handler) {
        for (QAction* action : actions)
            connect(action, &QAction::triggered, this, handler);
    };

    // A button and its menu entries share one handler, so they cannot drift apart.
    const auto addFiles = [this] { m_files.AddFiles(); };
    onClick(m_ui.cmdAddFile, addFiles);
    onTrigger({m_ui.mnuAdd, m_ui.mnuAddFile}, addFiles);
    const auto removeSelected = [this] { m_files.RemoveSelectedFile(); };
    onClick(m_ui.cmdRemove, removeSelected);
    onTrigger({m_ui.mnuRemoveFile}, removeSelected);
    const auto removeAll = [this] { m_files.RemoveAllFiles(); };
    onClick(m_ui.cmdRemoveAll, removeAll);
    onTrigger({m_ui.mnuRemoveAll, m_ui.mnuRemoveAllFiles}, removeAll);

    onClick(m_ui.cmdGo, &FrmMain::RunScramble);
    onTrigger({m_ui.mnuStart}, &FrmMain::RunScramble);
    onClick(m_ui.cmdDescramble, &FrmMain::RunDescramble);
    onTrigger({m_ui.mnuStartDescramble}, &FrmMain::RunDescramble);
    onTrigger({m_ui.mnuEncodeString}, &FrmMain::ShowEncodeString);
    onTrigger({m_ui.mnuDescramble}, &FrmMain::ShowDescrambleString);
    onTrigger({m_ui.mnuOpenFileList}, &FrmMain::OpenFileList);
    onTrigger({m_ui.mnuSaveFileList}, &FrmMain::SaveFileList);
    onTrigger({m_ui.mnuOptions}, &FrmMain::ShowOptions);
    onClick(m_ui.cmdHelp, &FrmMain::ShowHelp);
    onTrigger({m_ui.mnuHelp}, &FrmMain::ShowHelp);
    onClick(m_ui.cmdAbout, &FrmMain::ShowAbout);
    onTrigger({m_ui.mnuAbout}, &FrmMain::ShowAbout);
    onTrigger({m_ui.mnuSysInfo}, &FrmMain::ShowSysInfo);
    onTrigger({m_ui.mnuCopyToClipboard}, &FrmMain::CopyToClipboard);
    onTrigger({m_ui.mnuCopyAllToClipboard}, &FrmMain::CopyAllToClipboard);
    onTrigger({m_ui.mnuDetails}, &FrmMain::ShowReplacementDetails);

    // Exiting by button, menu or shortcut goes through close(), so closeEvent asks its question
    // and saves the options in each case.
    onClick(m_ui.cmdExit, &QWidget::close);
    onTrigger({m_ui.mnuExit}, &QWidget::close);
    // Window managers close on Alt+F4 themselves; without one the window does.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
}

void FrmMain::connectLists() {
    ReportListView& files = *m_ui.lvwFiles;
    // The menu is the context object, so the connection also ends when the menu is destroyed.
    connect(
        &files, &ReportListView::popupRequested, m_ui.mnuFileWindow,
        [this](const QPoint& at, bool byKeyboard) { popUp(*m_ui.mnuFileWindow, at, byKeyboard); });
    connect(&files, &ReportListView::deletePressed, this, [this] { m_files.RemoveSelectedFile(); });
    connect(&files, &ReportListView::rowDoubleClicked, this,
            [this] { m_files.OpenSelectedEntry(); });
    connect(&files, &ReportListView::filesDropped, this,
            [this](const QStringList& paths) { m_files.DropFiles(paths); });

    ReportListView& replacements = *m_ui.lvwReplacements;
    connect(&replacements, &ReportListView::popupRequested, m_ui.mnuReplacementsWindow,
            [this](const QPoint& at, bool byKeyboard) {
                popUp(*m_ui.mnuReplacementsWindow, at, byKeyboard);
            });
    connect(&replacements, &ReportListView::enterPressed, this, &FrmMain::ShowReplacementDetails);
    connect(&replacements, &ReportListView::copyPressed, this, &FrmMain::CopyToClipboard);
    connect(&replacements, &ReportListView::rowDoubleClicked, this,
            &FrmMain::ShowReplacementDetails);

    // The list pointer is captured by value, because the loop variable no longer exists when a
    // header is clicked.
    for (ReportListView* list : {m_ui.lvwFiles, m_ui.lvwReplacements})
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { sortByHeader(*list, column); });
}

void FrmMain::sortByHeader(ReportListView& list, int column) {
    MultiSortListView(column, list, kNumericAwareSort);
    AdjustColumnWidth(list, true, 1);
}

// The steps build on each other: the columns exist before their widths are fitted, and
// m_currentListFile is cleared before loadStartupList may set it. LoadFileList reports its own
// failures, so an unreadable startup list does not keep the file association from being
// registered.
void FrmMain::Load(const QString& argumentText) {
    try {
        UpdateStartCommands();
        restoreOptions(m_ui, m_deps.settings);
        ApplyLanguage(*this, m_ui, m_strings, m_files.count());
        createColumns();
        AdjustColumnWidth(*m_ui.lvwFiles, true, 1);
        AdjustColumnWidth(*m_ui.lvwReplacements, true, 1);
        colourBar(*m_ui.prgBar2, kDarkGreen);
        m_currentListFile.clear();
        loadStartupList(argumentText);
        registerFileAssociationOnce();
    } catch (const std::exception& failure) {
        showStandardError(m_deps.prompter, this, m_strings, failure);
    }
}

void FrmMain::createColumns() {
    m_ui.lvwFiles->setHeaderLabels({text(str::File)});
    // ShowReplacementDetails reads the columns by number, so the order file, old tag, new tag must
    // stay.
    m_ui.lvwReplacements->setHeaderLabels({text(str::File), text(str::OldTag), text(str::NewTag)});
}

// An argument takes precedence over the startup setting: when there is one, the configured list is
// not loaded, even if the argument is unusable.
void FrmMain::loadStartupList(const QString& argumentText) {
    if (!argumentText.isEmpty()) {
        // The whole argument is one path; only an existing "*.vpl" file, exact case, is opened.
        const QFileInfo file(argumentText);
        // suffix() is the part after the last dot, so "pages.old.vpl" is accepted and
        // "pages.vpl.bak" is not.
        if (file.isFile() && file.suffix() == QLatin1String(kFileListExtension.data()))
            LoadFileList(argumentText);
        return;
    }
    if (!m_deps.settings.isOn(settings::LoadOnStartup)) return;
    // This is set before the file is checked, so the open and save dialogs propose the name even
    // when the file is missing.
    m_currentListFile = m_deps.settings.value(settings::LoadOnStartupFile);
    if (QFileInfo(m_currentListFile).isFile())
        LoadFileList(m_currentListFile);
    else
        m_deps.prompter.warn(this, text(str::FileListNotFound), text(str::StartupFileNotFound));
}

void FrmMain::registerFileAssociationOnce() {
    // Any value other than "0" counts as done. The "1" is stored only after a successful
    // registration, so a failed one is tried again at the next start.
    if (m_deps.settings.value(settings::SetFileAssoc) != QLatin1String("0")) return;
    const QString program = QDir(m_deps.programFolder).filePath(QStringLiteral("veilpost"));
    if (!m_deps.fileAssociation.registerFileListType(program)) return;
    m_deps.settings.setValue(settings::SetFileAssoc, QStringLiteral("1"));
    m_deps.settings.sync();
}

// Reads the document into a separate list first and then swaps the entries in one step. A failure
// is kept as an exception_ptr instead of being shown at once, so that the message appears after
// the busy state and the wait cursor have been undone.
void FrmMain::LoadFileList(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusy(false);
    std::exception_ptr failure;
    try {
        const std::string key =
            cipherKeyOrBuiltIn(coreText(m_deps.settings.value(settings::CipherKey)));
        QStringList entries;
        for (const std::string& entry :
             LoadFileListDocument(std::filesystem::path(coreText(path)), key))
            entries.append(qtText(entry));
        // Only a document read completely replaces the list; a file that is none keeps it.
        m_files.replaceEntries(entries);
        // The folder is remembered only once the list has loaded, so a failed attempt does not
        // change where the next dialog starts.
        m_deps.settings.setValue(settings::SavePathTextFile, QFileInfo(path).absolutePath());
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // This comes after the entries were replaced, because leaving the busy state sets the start
    // commands by the new count. The column width and the caption are refreshed here too, since
    // replaceEntries leaves them alone.
    SetBusy(true);
    AdjustColumnWidth(*m_ui.lvwFiles, true, 1);
    m_files.UpdateCountCaption();
    QApplication::restoreOverrideCursor();
    if (failure) showFileListError(failure, fileListLoadLead(path));
}

QString FrmMain::fileListLoadLead(const QString& path) const {
    // A file that opens but does not load holds something else than a file list; one that
    // does not even open (no permission, a folder, gone) says so instead.
    QFile file(path);
    // The file is opened only to see whether that works; the QFile closes it when the function
    // returns.
    const bool readable = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    return shellText(m_strings.language(),
                     readable ? ShellText::NotAFileList : ShellText::FileListUnreadable,
                     QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// An exception_ptr gives no direct access to its exception, so it is thrown again and caught to
// reach the message. The pointer must not be null, which both callers check.
void FrmMain::showFileListError(const std::exception_ptr& failure, const QString& lead) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        showStandardError(m_deps.prompter, this, m_strings, error, lead);
    }
}

void FrmMain::UpdateReplacementsCaption() {
    m_ui.fraReplacements->setTitle(
        replacementsCaption(m_strings, m_ui.lvwReplacements->topLevelItemCount()));
}

// The argument tells whether the window is usable: false enters the busy state, true leaves it. On
// leaving, m_busy has to change first, because UpdateStartCommands returns at once while it still
// reports busy.
void FrmMain::SetBusy(bool enabled) {
    m_busy.SetBusy(enabled);
    if (enabled)
        m_files.UpdateStartCommands();
    else
        UpdateReplacementsCaption(); // the busy state has emptied the list
}

void FrmMain::UpdateStartCommands() {
    m_files.UpdateStartCommands();
}

void FrmMain::beginRun() {
    m_runInProgress = true;
    // A cancel request belongs to one run and must not stop the next one before it starts.
    m_runCancelRequested = false;
}

void FrmMain::endRun() {
    m_runInProgress = false;
    m_runCancelRequested = false;
    if (!m_closeAfterRun) return;
    // Queued, so the window closes from the event loop and never under the run's code.
    QTimer::singleShot(0, this, [this] {
        // The options are saved here because closeEvent, once m_closeConfirmed is set, accepts at
        // once without saving.
        saveOptions(m_ui, m_deps.settings);
        m_closeConfirmed = true;
        close();
    });
}

// Without a run, a confirmed request saves the options and closes. During a run it is ignored for
// now: the flags ask the run to stop, endRun later queues close(), and that second event passes
// through the first test without another question.
void FrmMain::closeEvent(QCloseEvent* event) {
    if (m_closeConfirmed) {
        event->accept();
        return;
    }
    // Once confirmed during a run, further requests wait for the run like the first one.
    // During a run the question says what exiting does to it.
    const QString question = m_runInProgress
                                 ? shellText(m_strings.language(), ShellText::RunInProgressOnExit) +
                                       QStringLiteral("\r\n\r\n") + text(str::ReallyExit)
                                 : text(str::ReallyExit);
    // m_closeAfterRun is tested first, so the user is not asked again while the run is winding
    // down.
    if (m_closeAfterRun || !m_deps.prompter.ask(this, text(str::ExitProgram), question)) {
        event->ignore();
        return;
    }
    if (m_runInProgress) {
        m_closeAfterRun = true;
        m_runCancelRequested = true;
        event->ignore();
        return;
    }
    saveOptions(m_ui, m_deps.settings);
    m_closeConfirmed = true;
    event->accept();
}

// Return or Enter that reaches the window works as a click on cmdGo, so it takes the same path as
// the mouse. While cmdGo is disabled, the key goes on to the base class.
void FrmMain::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_ui.cmdGo->isEnabled()) {
        m_ui.cmdGo->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

int FrmMain::scrambleMethodNumber() const {
    // Button ids count from 0 and method numbers from 1; with no button selected, checkedId() is
    // -1 and the result is 0.
    return m_ui.optScrambleMethodGroup->checkedId() + 1;
}

TagFilter FrmMain::tagFilter() const {
    switch (m_ui.optSearchForGroup->checkedId()) {
    case 0:
        return TagFilter::Urls;
    case 1:
        return TagFilter::Both;
    case 2:
        return TagFilter::Email;
    // With no button selected, checkedId() is -1 and ends up here.
    default:
        return TagFilter::None;
    }
}

bool FrmMain::includeText() const {
    return m_ui.chkIncludeText->isChecked();
}

bool FrmMain::testMode() const {
    return m_ui.chkTestModeOnly->isChecked();
}

void FrmMain::centreOnScreen() {
    const QScreen* current = screen();
    if (current == nullptr) return;
    // The frame, title bar included, is centred in the part of the screen that panels leave free;
    // move() also positions the frame, so the two fit together.
    QRect frame = frameGeometry();
    frame.moveCenter(current->availableGeometry().center());
    move(frame.topLeft());
}

void FrmMain::RunScramble() {
    // A second start during a run is ignored, whichever control it comes from.
    if (isRunInProgress()) return;
    // The options are gathered once into a constant before the run starts, part from the window's
    // controls and part from the settings, so later changes to either do not alter this structure.
    const ScrambleRunOptions options{
        .links = {.filter = tagFilter(),
                  .method = scrambleMethodFromNumber(scrambleMethodNumber()),
                  .includeText = includeText(),
                  .allLinks = m_deps.settings.isOn(settings::AllLinks),
                  .allAddresses = m_deps.settings.isOn(settings::AllAddresses),
                  .protect = {.links = m_deps.settings.isOn(settings::ProtectLinks),
                              .text = m_deps.settings.isOn(settings::ProtectText)}},
        .writing = {.saveMode = SaveMode::AfterEveryChange, .testMode = testMode()}};
    ScrambleRandom random = ScrambleRandom::fromEntropy();
    // The host is asked to audit pages in test mode only.
    GuiRunHost host(*this, /*auditPages=*/testMode());
    // The namespace is needed, because inside the class the plain name means this method. The
    // paths are passed as a copy, separate from the list widget.
    veilpost::RunScramble(toStdStrings(filePaths()), options, host, m_strings, random);
}

void FrmMain::RunDescramble() {
    if (isRunInProgress()) return;
    // Descrambling takes no method, tag filter or random source; of the link settings, only
    // AllLinks is passed on.
    const DescrambleRunOptions options{
        .writing = {.saveMode = SaveMode::AfterEveryChange, .testMode = testMode()},
        .allLinks = m_deps.settings.isOn(settings::AllLinks)};
    GuiRunHost host(*this);
    veilpost::RunDescramble(toStdStrings(filePaths()), options, host, m_strings);
}
void FrmMain::ShowEncodeString() {
    // The dialog lives for this one call, as exec() returns when it is closed, so text and method
    // from an earlier opening are not carried over.
    FrmEncode dialog(m_strings, this);
    dialog.exec();
}

void FrmMain::ShowDescrambleString() {
    FrmDecode dialog(m_strings, this);
    dialog.exec();
}

void FrmMain::OpenFileList() {
    try {
        // An empty path means that the user cancelled; the list and the remembered name then stay
        // unchanged.
        const QString path = m_deps.prompter.openFile(
            this, fileListDialogRequest(m_strings, m_deps.settings, str::OpenFileList,
                                        m_currentListFile));
        if (path.isEmpty()) return;
        // This is remembered before loading, so the dialogs propose the chosen name again even if
        // loading fails.
        m_currentListFile = path;
        LoadFileList(path);
    } catch (const std::exception& failure) {
        showStandardError(m_deps.prompter, this, m_strings, failure);
    }
}

// Follows the same pattern as LoadFileList: enter the busy state, do the work, keep a failure,
// leave the busy state, then report. An empty list is refused before the dialog opens.
void FrmMain::SaveFileList() {
    if (m_files.count() == 0) {
        m_deps.prompter.warn(this, text(str::SaveFileList), text(str::FileListEmpty));
        return;
    }
    const QString path =
        m_deps.prompter.saveFile(this, fileListDialogRequest(m_strings, m_deps.settings,
                                                             str::SaveFileList, m_currentListFile));
    if (path.isEmpty()) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusy(false);
    std::exception_ptr failure;
    try {
        std::vector<std::string> entries;
        for (const QString& entry : filePaths())
            entries.push_back(coreText(entry));
        const QFileInfo file(path);
        const std::string key =
            cipherKeyOrBuiltIn(coreText(m_deps.settings.value(settings::CipherKey)));
        // The core replaces the old file only once the new document is complete.
        SaveFileListDocument(std::filesystem::path(coreText(file.absoluteFilePath())), entries,
                             lastModifiedNow(), key);
        // Reached only when saving has succeeded, so the next dialog starts in a folder that was
        // really written to.
        m_deps.settings.setValue(settings::SavePathTextFile, file.absolutePath());
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    SetBusy(true);
    QApplication::restoreOverrideCursor();
    if (failure)
        showFileListError(failure,
                          shellText(m_strings.language(), ShellText::FileListNotSaved,
                                    QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

void FrmMain::ShowOptions() {
    // Runs read the settings when they start, so whatever this dialog stores there applies from
    // the next run on.
    FrmOptions dialog(m_deps.settings, m_deps.prompter, m_strings, this);
    dialog.exec();
}

void FrmMain::ShowHelp() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString manual =
        findManual(m_deps.programFolder, m_strings.language(), platformManualFormat());
    // A missing opener counts as not started and leads to the same message, which names the
    // manual's path so that the user can open it by hand.
    const bool started = m_deps.openUrl && m_deps.openUrl(QUrl::fromLocalFile(manual));
    // The normal cursor is back before a message box can appear.
    QApplication::restoreOverrideCursor();
    if (!started)
        m_deps.prompter.stop(this, text(str::Error),
                             shellText(m_strings.language(), ShellText::BrowserMissingForManual,
                                       QDir::toNativeSeparators(manual)));
}

void FrmMain::ShowAbout() {
    FrmAbout dialog(m_strings, m_deps.prompter, m_deps.openUrl, this);
    dialog.exec();
}

void FrmMain::ShowSysInfo() {
    FrmSysInfo dialog(m_strings, this);
    dialog.exec();
}

void FrmMain::CopyToClipboard() {
    // Without a selected row the clipboard keeps its contents.
    if (const QTreeWidgetItem* row = selectedReplacementRow(*m_ui.lvwReplacements))
        putOnClipboard(replacementRowText(*row));
}

void FrmMain::CopyAllToClipboard() {
    // An empty list leaves the clipboard alone instead of replacing its contents with nothing.
    if (m_ui.lvwReplacements->topLevelItemCount() == 0) return;
    putOnClipboard(replacementListText(*m_ui.lvwReplacements));
}

void FrmMain::ShowReplacementDetails() {
    const QTreeWidgetItem* row = selectedReplacementRow(*m_ui.lvwReplacements);
    if (row == nullptr) return;
    FrmReplacementDetails dialog(m_strings, this);
    // The dialog is given the texts of columns 0 to 2, in the order createColumns sets up.
    dialog.setRow(row->text(0), row->text(1), row->text(2));
    dialog.exec();
}

} // namespace veilpost
