/*
 * Adds, removes and opens entries of lvwFiles, and keeps the window's buttons and caption in step
 * with them. The widget itself is the store: count() and paths() read it directly, so there is no
 * second list to keep in step. The dialog and drops go through appendWebPages, which leaves out
 * paths that IsWebPageFile rejects, while replaceEntries takes its paths unfiltered. Removing and
 * dropping end in listChanged; after replaceEntries the caller has to refresh the column, commands
 * and caption.
 */
#include "shell/FileListController.h"

#include "page/WebPageFile.h"
#include "shell/BusyState.h"
#include "shell/Captions.h"
#include "shell/ErrorBox.h"
#include "shell/FileSelection.h"
#include "shell/ListViewSorting.h"
#include "shell/Prompter.h"
#include "shell/QtText.h"
#include "shell/ReportListView.h"
#include "shell/SettingsStore.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>

namespace veilpost {

FileListController::FileListController(QWidget& owner, const MainWindowUi& ui,
                                       SettingsStore& settings, Prompter& prompter,
                                       const StringTable& strings, const BusyState& busy,
                                       DocumentOpener opener)
    : m_owner(owner), m_ui(ui), m_settings(settings), m_prompter(prompter), m_strings(strings),
      m_busy(busy), m_opener(std::move(opener)) {
}

void FileListController::AddFiles() {
    try {
        FileDialogRequest request;
        request.title = qtText(m_strings.text(str::AddFiles));
        request.startFolder = m_settings.value(settings::FilePath);
        request.filter = qtText(m_strings.text(str::AllWebsites)) +
                         QStringLiteral(" (*.htm;*.html;*.mht;*.mhtml;*.asp)|*.htm;*.html;*.mht;"
                                        "*.mhtml|") +
                         qtText(m_strings.text(str::AllFiles)) + QStringLiteral(" (*.*)|*.*");
        request.defaultExtension = QStringLiteral("htm;html");
        const QString selection = m_prompter.openFiles(&m_owner, request);
        if (selection.isEmpty()) return;

        const QStringList paths = ParseSelectedFiles(selection);
        // This has to come before the append, because a sorted list would move the new rows out of
        // selection order.
        m_ui.lvwFiles->stopSorting();
        appendWebPages(paths);
        AdjustColumnWidth(*m_ui.lvwFiles, true, 1);
        UpdateStartCommands();
        // The folder comes from the first chosen path, even if that file was left out as no web
        // page.
        if (!paths.isEmpty())
            m_settings.setValue(settings::FilePath, QFileInfo(paths.first()).absolutePath());
        UpdateCountCaption();
    } catch (const std::exception& failure) {
        showStandardError(m_prompter, &m_owner, m_strings, failure);
    }
}

void FileListController::RemoveSelectedFile() {
    if (count() == 0) {
        warnNothingToRemove();
        return;
    }
    const QList<QTreeWidgetItem*> selected = m_ui.lvwFiles->selectedItems();
    // Deleting a tree item also takes it out of its tree, so count() is already one lower when
    // listChanged runs.
    if (!selected.isEmpty()) delete selected.first();
    listChanged();
}

void FileListController::RemoveAllFiles() {
    if (count() == 0) {
        warnNothingToRemove();
        return;
    }
    m_ui.lvwFiles->clear();
    listChanged();
}

void FileListController::DropFiles(const QStringList& paths) {
    QStringList absolute;
    for (const QString& path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    appendWebPages(absolute);
    listChanged();
}

void FileListController::OpenSelectedEntry() {
    const QList<QTreeWidgetItem*> selected = m_ui.lvwFiles->selectedItems();
    // An empty opener is caught here, since calling an empty std::function throws.
    if (selected.isEmpty() || !m_opener) return;
    const QString path = selected.first()->text(0);
    // Both tests are made at the moment of opening: the file may have gone since it was added, and
    // entries from replaceEntries were not checked for their type.
    if (!QFileInfo(path).isFile() || !IsWebPageFile(coreText(path))) return;
    m_opener(path);
}

void FileListController::UpdateStartCommands() {
    // The early return leaves the buttons as the busy state has set them.
    if (m_busy.isBusy()) return;
    const bool any = count() > 0;
    m_ui.cmdDescramble->setEnabled(any);
    m_ui.mnuStartDescramble->setEnabled(any);
    m_ui.cmdGo->setEnabled(any);
    m_ui.mnuStart->setEnabled(any);
}

void FileListController::UpdateCountCaption() {
    m_ui.fraFilesToSearch->setTitle(filesToSearchCaption(m_strings, count()));
}

void FileListController::replaceEntries(const QStringList& paths) {
    m_ui.lvwFiles->clear();
    for (const QString& path : paths)
        m_ui.lvwFiles->appendRow({path});
}

QStringList FileListController::paths() const {
    return m_ui.lvwFiles->columnTexts(0);
}

int FileListController::count() const {
    return m_ui.lvwFiles->topLevelItemCount();
}

void FileListController::listChanged() {
    AdjustColumnWidth(*m_ui.lvwFiles, true, 1);
    UpdateStartCommands();
    UpdateCountCaption();
}

void FileListController::appendWebPages(const QStringList& paths) {
    for (const QString& path : paths)
        if (IsWebPageFile(coreText(path))) m_ui.lvwFiles->appendRow({path});
}

void FileListController::warnNothingToRemove() {
    m_prompter.warn(&m_owner, qtText(m_strings.text(str::NoFilesAdded)),
                    qtText(m_strings.text(str::NothingToRemove)));
}

} // namespace veilpost
