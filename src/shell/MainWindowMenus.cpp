/*
 * Builds four menus on the menu bar and two separate pop-up menus, and stores them with their
 * actions in the MainWindowUi. All of them pass through the helpers menu and entry, which set the
 * object name; entries appear in the order in which they are created. Each action belongs to its
 * menu, and each menu to the bar or the window, so Qt deletes them together. Nothing here connects
 * the actions or opens the pop-ups.
 */
#include "shell/MainWindowMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace veilpost {
namespace {

// The action starts without a text; the default shortcut is an empty key sequence, which means
// none.
QAction* entry(QMenu& menu, const char* name, const QKeySequence& shortcut = {}) {
    auto* action = menu.addAction(QString());
    action->setObjectName(QLatin1String(name));
    // Qt's default shortcut context is the window, so the keys on the bar work while its menus are
    // closed. A key must stay unique there: of two enabled actions that share one, Qt triggers
    // neither.
    action->setShortcut(shortcut);
    return action;
}

QMenu* menu(QWidget& parent, const char* name, const QString& title = {}) {
    auto* created = new QMenu(title, &parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

} // namespace

void buildMainWindowMenus(QMainWindow& window, MainWindowUi& ui) {
    QMenuBar& bar = *window.menuBar();
    bar.setObjectName(QStringLiteral("menuBar"));

    ui.mnuFile = menu(bar, "mnuFile");
    ui.mnuAdd = entry(*ui.mnuFile, "mnuAdd", QKeySequence(Qt::CTRL | Qt::Key_A));
    ui.mnuRemoveAll = entry(*ui.mnuFile, "mnuRemoveAll", QKeySequence(Qt::CTRL | Qt::Key_R));
    ui.mnuFile->addSeparator();
    ui.mnuOpenFileList = entry(*ui.mnuFile, "mnuOpenFileList", QKeySequence(Qt::CTRL | Qt::Key_O));
    ui.mnuSaveFileList = entry(*ui.mnuFile, "mnuSaveFileList", QKeySequence(Qt::CTRL | Qt::Key_S));
    ui.mnuFile->addSeparator();
    ui.mnuOptions = entry(*ui.mnuFile, "mnuOptions", QKeySequence(Qt::CTRL | Qt::Key_W));
    ui.mnuFile->addSeparator();
    ui.mnuExit = entry(*ui.mnuFile, "mnuExit", QKeySequence(Qt::CTRL | Qt::Key_X));
    // Being a child of the bar does not yet put a menu on it; addMenu() does, and the order of
    // these calls is the order from left to right.
    bar.addMenu(ui.mnuFile);

    ui.mnuEncode = menu(bar, "mnuEncode");
    ui.mnuStart = entry(*ui.mnuEncode, "mnuStart");
    // Both start entries, this one and mnuStartDescramble, begin disabled; the entries for single
    // strings are available at once.
    ui.mnuStart->setEnabled(false);
    ui.mnuEncode->addSeparator();
    ui.mnuEncodeString =
        entry(*ui.mnuEncode, "mnuEncodeString", QKeySequence(Qt::CTRL | Qt::Key_E));
    bar.addMenu(ui.mnuEncode);

    ui.mnuDescrambleMenu = menu(bar, "mnuDescrambleMenu");
    ui.mnuStartDescramble = entry(*ui.mnuDescrambleMenu, "mnuStartDescramble");
    ui.mnuStartDescramble->setEnabled(false);
    ui.mnuDescrambleMenu->addSeparator();
    ui.mnuDescramble =
        entry(*ui.mnuDescrambleMenu, "mnuDescramble", QKeySequence(Qt::CTRL | Qt::Key_D));
    bar.addMenu(ui.mnuDescrambleMenu);

    // "&?", "SysInfo" and "Details" read the same in every language.
    ui.mnuAboutMenu = menu(bar, "mnuAboutMenu", QStringLiteral("&?"));
    ui.mnuHelp = entry(*ui.mnuAboutMenu, "mnuHelp", QKeySequence(Qt::Key_F1));
    ui.mnuAboutMenu->addSeparator();
    ui.mnuSysInfo = entry(*ui.mnuAboutMenu, "mnuSysInfo");
    ui.mnuSysInfo->setText(QStringLiteral("SysInfo"));
    ui.mnuAboutMenu->addSeparator();
    ui.mnuAbout = entry(*ui.mnuAboutMenu, "mnuAbout", QKeySequence(Qt::Key_F12));
    bar.addMenu(ui.mnuAboutMenu);

    // The two list menus belong to the window and are not added to the bar, so their title "File"
    // does not appear there beside that of mnuFile.
    ui.mnuFileWindow = menu(window, "mnuFileWindow", QStringLiteral("File"));
    ui.mnuAddFile = entry(*ui.mnuFileWindow, "mnuAddFile");
    ui.mnuRemoveFile = entry(*ui.mnuFileWindow, "mnuRemoveFile");
    ui.mnuRemoveAllFiles = entry(*ui.mnuFileWindow, "mnuRemoveAllFiles");

    ui.mnuReplacementsWindow = menu(window, "mnuReplacementsWindow", QStringLiteral("File"));
    ui.mnuCopyToClipboard = entry(*ui.mnuReplacementsWindow, "mnuCopyToClipboard");
    ui.mnuCopyAllToClipboard = entry(*ui.mnuReplacementsWindow, "mnuCopyAllToClipboard");
    ui.mnuReplacementsWindow->addSeparator();
    ui.mnuDetails = entry(*ui.mnuReplacementsWindow, "mnuDetails");
    ui.mnuDetails->setText(QStringLiteral("Details"));
}

} // namespace veilpost
