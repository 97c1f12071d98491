/*
 * Puts the strings of the given table on the main window's menus, buttons, frames and tool tips,
 * and builds the two frame captions that end in a count. ApplyLanguage looks up a text by its id
 * and overwrites what the control showed, so it can run again with another table. The caption
 * functions touch no control and can be used alone to refresh a count.
 */
#include "shell/Captions.h"

#include "shell/QtText.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace veilpost {

// For 3 files the caption text is followed by " [3]"; an empty list gives " [0]" rather than a
// bare caption.
QString filesToSearchCaption(const StringTable& strings, int fileCount) {
    return qtText(strings.text(str::FilesToSearch)) + QStringLiteral(" [") +
           QString::number(fileCount) + u']';
}

QString replacementsCaption(const StringTable& strings, int rowCount) {
    return qtText(strings.text(str::TagsFoundInLastSearch)) + QStringLiteral(" [") +
           QString::number(rowCount) + u']';
}

void ApplyLanguage(QMainWindow& window, const MainWindowUi& ui, const StringTable& strings,
                   int fileCount) {
    const auto text = [&strings](int id) { return qtText(strings.text(id)); };

    // Replaces the whole title, so a call while BusyState is busy would drop the cancel hint.
    window.setWindowTitle(text(str::ProductTitle));
    ui.mnuFile->setTitle(text(str::FileMenu));
    ui.mnuAdd->setText(text(str::Add));
    ui.mnuAddFile->setText(text(str::Add));
    ui.cmdAddFile->setText(text(str::Add));
    ui.cmdRemove->setText(text(str::Remove));
    ui.mnuRemoveFile->setText(text(str::Remove));
    ui.mnuRemoveAll->setText(text(str::RemoveAll));
    ui.mnuRemoveAllFiles->setText(text(str::RemoveAll));
    ui.cmdRemoveAll->setText(text(str::RemoveAll));
    ui.mnuExit->setText(text(str::Exit));
    ui.mnuCopyAllToClipboard->setText(text(str::CopyAllRows));
    ui.mnuCopyToClipboard->setText(text(str::CopyRow));
    ui.mnuEncode->setTitle(text(str::Scramble));
    ui.mnuEncodeString->setText(text(str::ScrambleSingleString));
    ui.mnuHelp->setText(text(str::Help));
    ui.cmdHelp->setText(text(str::Help));
    ui.cmdAbout->setText(text(str::About));
    ui.mnuAbout->setText(text(str::About));
    ui.cmdExit->setText(text(str::Exit));
    // The count comes from the caller and is not read from the list widget, so it must be the
    // current number of entries.
    ui.fraFilesToSearch->setTitle(filesToSearchCaption(strings, fileCount));
    // Carries no row count, as none is passed in; replacementsCaption gives the counted form.
    ui.fraReplacements->setTitle(text(str::TagsFoundInLastSearch));
    ui.chkTestModeOnly->setText(text(str::TestMode));
    ui.cmdAddFile->setToolTip(text(str::AddFiles));
    ui.cmdRemove->setToolTip(text(str::RemoveSelectedFile));
    ui.cmdRemoveAll->setToolTip(text(str::RemoveAllListedFiles));
    ui.fraOptions->setTitle(text(str::ScrambleOptions));
    // The indexes match settings::ScrambleMethodKeys: 0 decimal, 1 hexadecimal, 2 mixed.
    ui.optScrambleMethod[0]->setText(text(str::Decimal));
    ui.optScrambleMethod[1]->setText(text(str::Hexdecimal));
    ui.optScrambleMethod[2]->setText(text(str::Mixed));
    ui.fraSearchFor->setTitle(text(str::ScrambleThisTags));
    // Index 2 is e-mail addresses and 1 is both, as in settings::SearchForKeys; button 0, the
    // URLs, keeps its caption.
    ui.optSearchFor[2]->setText(text(str::EmailAddresses));
    ui.optSearchFor[1]->setText(text(str::Both));
    ui.fraCurrentFile->setTitle(text(str::CurrentProcessingFile));
    ui.chkIncludeText->setText(text(str::IncludeText));
    ui.lblCurrentProcessedTag->setText(labelText(strings.text(str::CurrentProcessedTag)));
    ui.cmdGo->setText(text(str::Scramble));
    ui.cmdDescramble->setText(text(str::Descramble));
    ui.mnuStart->setText(text(str::Scramble));
    ui.mnuStartDescramble->setText(text(str::Descramble));
    ui.mnuDescramble->setText(text(str::DescrambleSingleString));
    ui.mnuDescrambleMenu->setTitle(text(str::Descramble));
    ui.mnuOptions->setText(text(str::Options));
    ui.mnuOpenFileList->setText(text(str::OpenFileListMenu));
    ui.mnuSaveFileList->setText(text(str::SaveFileListMenu));
}

} // namespace veilpost
