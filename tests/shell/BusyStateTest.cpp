/*
 * Checks what the window switches off while a run is in progress and how it comes back. The
 * argument of SetBusy says whether the controls are usable: false enters the busy state and true
 * leaves it. The tests look controls up by object name in three tables, because buttons, menus and
 * actions report their state in different ways. Entering must disable everything in the tables,
 * while leaving must give back individual states instead of enabling everything. The last test
 * sends real key presses to prove that shortcuts are blocked too.
 */
#include "WindowTest.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace veilpost::testing_support {
namespace {

// Everything the busy state switches, by name.
const std::vector<const char*> kSwitched = {"cmdGo",
                                            "cmdDescramble",
                                            "cmdExit",
                                            "cmdHelp",
                                            "cmdAbout",
                                            "cmdRemove",
                                            "cmdRemoveAll",
                                            "cmdAddFile",
                                            "mnuAbout",
                                            "mnuAdd",
                                            "mnuDescramble",
                                            "mnuOptions",
                                            "mnuOpenFileList",
                                            "mnuSaveFileList",
                                            "mnuAddFile",
                                            "mnuCopyAllToClipboard",
                                            "mnuCopyToClipboard",
                                            "lvwFiles",
                                            "lvwReplacements",
                                            "chkTestModeOnly",
                                            "optScrambleMethod0",
                                            "optScrambleMethod1",
                                            "optScrambleMethod2",
                                            "optSearchFor0",
                                            "optSearchFor1",
                                            "optSearchFor2",
                                            "chkIncludeText"};
// These are whole menus, so enabled() reads the state of the action that stands for them in the
// menu bar.
const std::vector<const char*> kMenus = {"mnuFile", "mnuEncode", "mnuDescrambleMenu",
                                         "mnuAboutMenu"};
// Entries that keep their own state, but must not start anything while busy either.
const std::vector<const char*> kOwnState = {
    "mnuStart", "mnuStartDescramble", "mnuEncodeString", "mnuRemoveAll",      "mnuExit",
    "mnuHelp",  "mnuSysInfo",         "mnuRemoveFile",   "mnuRemoveAllFiles", "mnuDetails"};

class BusyStateTest : public WindowTest {
protected:
    // A QMenu is also a QWidget, so it has to be tried before the widget cast. A name that matches
    // nothing gives a null object, which falls through the three casts to the failure, so a
    // renamed control cannot pass unnoticed as disabled.
    bool enabled(const char* name) {
        QObject* object = window().findChild<QObject*>(QLatin1String(name));
        if (auto* menu = qobject_cast<QMenu*>(object)) return menu->menuAction()->isEnabled();
        if (auto* action = qobject_cast<QAction*>(object)) return action->isEnabled();
        if (auto* widget = qobject_cast<QWidget*>(object)) return widget->isEnabled();
        ADD_FAILURE() << "no " << name;
        return false;
    }
    // The row goes straight into the list widget, so the start commands are refreshed by hand;
    // they depend on whether the list has files.
    void addFiles() {
        window().ui().lvwFiles->appendRow({"/site/a.htm"});
        window().UpdateStartCommands();
    }
};

TEST_F(BusyStateTest, EnteringDisablesTheCommandsListsAndOptions) {
    start();
    addFiles();
    // Gives the replacement list something to lose: entering the busy state must empty it.
    window().ui().lvwReplacements->appendRow({"a.htm", "mailto:a@example.org", "&#97;"});
    // False means "not usable", so this call enters the busy state.
    window().SetBusy(false);

    for (const char* name : kSwitched)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : kMenus)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : kOwnState)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(window().ui().lvwReplacements->topLevelItemCount(), 0);
    EXPECT_EQ(window().windowTitle(),
              "Quillfen Veilpost - Work in progress, press 'ESC' to cancel ...");
    EXPECT_TRUE(window().isBusy());
}

TEST_F(BusyStateTest, LeavingEnablesThemAgainAndGivesEveryEntryItsOwnState) {
    start({}, Language::German);
    addFiles();
    // Set before entering, so that the state to be restored is "disabled". Leaving by simply
    // enabling every entry would fail the check on mnuSysInfo below.
    window().ui().mnuSysInfo->setEnabled(false); // an entry with a state of its own
    window().SetBusy(false);
    window().SetBusy(false); // no nesting: the second call changes nothing
    // One leaving call has to undo both entering calls. If the second entry had saved the states
    // again, it would have recorded entries that were already disabled, and mnuStart would stay
    // off.
    window().SetBusy(true);

    for (const char* name : kSwitched)
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : kMenus)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("mnuSysInfo"));
    EXPECT_TRUE(enabled("mnuStart"));
    EXPECT_TRUE(enabled("mnuExit"));
    EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
    EXPECT_FALSE(window().isBusy());
}

// With no file listed there is nothing to start, so leaving must work out the start commands from
// the list, while cmdAddFile simply comes back.
TEST_F(BusyStateTest, LeavingWithAnEmptyListKeepsTheStartCommandsDisabled) {
    start();
    window().SetBusy(false);
    window().SetBusy(true);
    for (const char* name : {"cmdGo", "cmdDescramble", "mnuStart", "mnuStartDescramble"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("cmdAddFile"));
}

TEST_F(BusyStateTest, ShortcutsStartNothingWhileBusy) {
    start();
    window().show();
    window().activateWindow();
    // Qt delivers shortcuts only to the active window; without this wait the key presses could go
    // nowhere and the test would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    addFiles();

    window().SetBusy(false);
    // Ctrl+A would open the file dialog and Ctrl+X ask the exit question; F1, Ctrl+R and the
    // rest must not start anything either. The scripted prompter fails on any question.
    int triggered = 0;
    // Counts triggers of every action in the window, including those without a key in the list
    // below. The connections last as long as the actions and refer to the local counter, so no
    // action may be triggered once this body has ended.
    for (QAction* action : window().findChildren<QAction*>())
        QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    for (const QKeyCombination key :
         {Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S,
          Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_D,
          QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::Key_F12)})
        QTest::keyClick(&window(), key.key(), key.keyboardModifiers());
    QTest::keyClick(&window(), Qt::Key_Return); // the default button is disabled too
    EXPECT_EQ(triggered, 0);
    EXPECT_TRUE(prompter.shown.empty());
    // Still the one file from addFiles().
    EXPECT_EQ(window().filePaths().size(), 1);

    window().SetBusy(true);
    // The empty answer cancels the file dialog. That the dialog was asked for at all is the proof
    // that the shortcut works again.
    prompter.fileAnswers = {""};
    QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(prompter.dialogs.size(), 1u) << "Ctrl+A works again after the busy state";
}

} // namespace
} // namespace veilpost::testing_support
